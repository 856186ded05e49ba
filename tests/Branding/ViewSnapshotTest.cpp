// A view drawn into the 350 x 180 picture the editors store.
#include "ViewSnapshot.h"
#include "CompanyViewUI.h"
#include "StampUI.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>

namespace {

// Paints a 40 x 20 red box at its top-left and nothing else.
class SmallBox : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(0, 0, 40, 20, Qt::red); }
};

struct Bound {
    CurrentValueSubject<Themeable> theme{Themeable::red()};
    CurrentValueSubject<QString> lines[4] = {CurrentValueSubject<QString>(QStringLiteral("Approved")),
                                             CurrentValueSubject<QString>(QStringLiteral("Jane")),
                                             CurrentValueSubject<QString>(), CurrentValueSubject<QString>()};
};

} // namespace

TEST(ViewSnapshot, ASmallViewGivesTheWholePictureTransparentWhereItDrawsNothing)
{
    SmallBox box;
    box.resize(40, 20);
    const QImage picture = ViewSnapshot::snapshot(box);
    EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(350, 180));
    EXPECT_TRUE(picture.hasAlphaChannel());
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(200, 100).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(349, 179).alpha(), 0);
    // Two calls on equal views: equal pictures.
    SmallBox other;
    EXPECT_EQ(ViewSnapshot::snapshot(other), picture);
}

TEST(ViewSnapshot, TheBlocksFillTheirCardTenPointsInAndLeaveTheMarginsClear)
{
    Bound bound;
    StampUI stamp(bound.theme, bound.lines[0], bound.lines[1], bound.lines[2], bound.lines[3]);
    CompanyViewUI letterhead(bound.theme, bound.lines[0], bound.lines[1], bound.lines[2], bound.lines[3]);
    for (QWidget *block : {static_cast<QWidget *>(&stamp), static_cast<QWidget *>(&letterhead)}) {
        SCOPED_TRACE(block->objectName().toStdString());
        const QImage picture = ViewSnapshot::snapshot(*block);
        ASSERT_EQ(picture.size(), QSize(350, 180));
        EXPECT_EQ(picture.pixelColor(4, 90).alpha(), 0);
        EXPECT_EQ(picture.pixelColor(11, 1).alpha(), 255); // the card from the very top
        EXPECT_EQ(picture.pixelColor(338, 178).alpha(), 255);
        // Empty lines still take their place: four lines centred on the card.
        auto *view = static_cast<TextBlockView *>(block);
        const QList<QRect> lines = view->lineRects();
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines.at(0).top() - 5 + lines.at(3).bottom() + 1 + 5, 180);
    }
    EXPECT_EQ(ViewSnapshot::snapshot(letterhead).pixelColor(11, 1), QColor(Qt::white));
}
