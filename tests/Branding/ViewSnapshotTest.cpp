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

namespace {

// Where a picture is darker than mid-grey (the ink of dark text), row by row.
QList<bool> darkInk(const QImage &picture, const QRect &area)
{
    QList<bool> ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink.append(qGray(picture.pixel(x, y)) < 128);
    return ink;
}

int differences(const QList<bool> &a, const QList<bool> &b)
{
    int count = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count + static_cast<int>(std::abs(a.size() - b.size()));
}

// The text drawn alone, in that font and colour, where the block draws it.
QImage drawnAlone(const QSize &size, const QRect &line, const QFont &font, const QColor &colour, const QString &text)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(colour);
    p.setFont(font);
    p.drawText(line, int(Qt::AlignVCenter | Qt::AlignLeft) | Qt::TextSingleLine, text);
    return picture;
}

QFont sized(int pixels, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

// What every PDF prints: each line of the letterhead and of a stamp in its
// own size and weight, a stamp's text in black, the letterhead's in its
// theme's colour. Drawn by the block and drawn alone, the text is the same.
TEST(ViewSnapshot, EachLineIsDrawnInItsOwnFontAndTheTextInItsColour)
{
    const QString text = QStringLiteral("Weighted 12");
    CurrentValueSubject<Themeable> stampTheme{Themeable::yellow()};
    CurrentValueSubject<Themeable> letterheadTheme{Themeable::txtBlue()};
    CurrentValueSubject<QString> lines[4] = {CurrentValueSubject<QString>(text), CurrentValueSubject<QString>(text),
                                             CurrentValueSubject<QString>(text), CurrentValueSubject<QString>(text)};
    StampUI stamp(stampTheme, lines[0], lines[1], lines[2], lines[3]);
    CompanyViewUI letterhead(letterheadTheme, lines[0], lines[1], lines[2], lines[3]);
    const struct {
        const char *block;
        TextBlockView *view;
        QList<QFont> fonts;
        QColor text;
    } blocks[] = {
        {"stamp",
         &stamp,
         {sized(20, QFont::Bold), sized(15, QFont::Medium), sized(15, QFont::Light), sized(15, QFont::Light)},
         Qt::black},
        {"letterhead",
         &letterhead,
         {sized(24, QFont::Bold), sized(22, QFont::Medium), sized(22, QFont::Light), sized(22, QFont::Light)},
         Themeable::txtBlue().gradientStart},
    };
    for (const auto &b : blocks) {
        b.view->resize(350, 180);
        const QImage picture = ViewSnapshot::snapshot(*b.view).convertToFormat(QImage::Format_ARGB32);
        const QList<QRect> rects = b.view->lineRects();
        ASSERT_EQ(rects.size(), 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(QStringLiteral("%1, line %2").arg(b.block).arg(i + 1).toStdString());
            // The font asked for, and the text drawn in it (a face the desktop
            // lacks, a light one, is drawn in the nearest one it has).
            EXPECT_EQ(b.view->fontOfLine(i).pixelSize(), b.fonts.at(i).pixelSize());
            EXPECT_EQ(b.view->fontOfLine(i).weight(), b.fonts.at(i).weight());
            const QImage alone = drawnAlone(picture.size(), rects.at(i), b.fonts.at(i), b.text, text);
            const QList<bool> drawn = darkInk(picture, rects.at(i));
            ASSERT_GT(drawn.count(true), 20) << "the line has ink";
            // The card under a stamp shades: a few edge pixels fall either side.
            EXPECT_LE(differences(drawn, darkInk(alone, rects.at(i))), 12);
        }
        // The darkest ink is the text's colour.
        QColor darkest = Qt::white;
        for (int y = rects.first().top(); y <= rects.last().bottom(); ++y)
            for (int x = rects.first().left(); x < rects.first().right(); ++x)
                if (qGray(picture.pixel(x, y)) < qGray(darkest.rgb()))
                    darkest = picture.pixelColor(x, y);
        EXPECT_LE(std::abs(darkest.red() - b.text.red()) + std::abs(darkest.green() - b.text.green()) +
                      std::abs(darkest.blue() - b.text.blue()),
                  30)
            << b.block << ": " << darkest.name().toStdString();
    }
}
