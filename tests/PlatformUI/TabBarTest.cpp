#include "TabBar.h"
#include "ElidedToolButton.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>

namespace {

QIcon solidIcon()
{
    QPixmap square(28, 28);
    square.fill(Qt::black);
    return QIcon(square);
}

int firstDrawnRow(const QToolButton *button)
{
    const QImage image = button->icon().pixmap(button->iconSize()).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 128)
                return y;
    return -1;
}

} // namespace

TEST(TabBar, ImageInsetsMoveTheImageButNotTheTitle)
{
    TabBar bar;
    TabBarItem plain{"Forms", solidIcon(), solidIcon(), {}};
    TabBarItem lowered{"PDFs", solidIcon(), solidIcon(), QMargins(0, 3, 0, -3)};
    bar.setItems({plain, lowered});
    // Every tab keeps the same image area, so the titles stay on one line.
    EXPECT_EQ(bar.button(0)->iconSize(), bar.button(1)->iconSize());
    EXPECT_EQ(bar.button(0)->styleSheet(), bar.button(1)->styleSheet());
    EXPECT_EQ(firstDrawnRow(bar.button(1)) - firstDrawnRow(bar.button(0)), 3);

    bar.setItems({plain, plain});
    EXPECT_EQ(bar.button(0)->iconSize(), QSize(28, 28));
}

TEST(TabBar, TitlesShowWholeWhileTheyFitThenEachTabGetsWhatItsTitleNeedsElseTheSameShare)
{
    TabBar bar;
    QList<TabBarItem> items;
    for (const char *title : {" Pelora Forms", "PDFs", "Build Forms", "Settings", "Demo"})
        items.append(TabBarItem{title, solidIcon(), solidIcon(), {}});
    bar.setItems(items);
    bar.show();
    const auto button = [&](int i) { return static_cast<ElidedToolButton *>(bar.button(i)); };
    int needed = 0;
    for (int i = 0; i < 5; ++i)
        needed += button(i)->sizeHint().width();

    bar.resize(needed + 10, TabBar::barHeight);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(button(i)->isElided()) << i;

    // Narrower than the buttons' padded sizes but wide enough for every
    // title itself (the narrowest window, 320): all whole, the long ones
    // wider than the short ones.
    int titles = 0;
    for (int i = 0; i < 5; ++i) {
        const int title = QFontMetrics(button(i)->font()).horizontalAdvance(button(i)->text());
        titles += std::max(title, button(i)->iconSize().width()) + 4;
    }
    ASSERT_LT(titles + 2, needed);
    bar.resize(titles + 2, TabBar::barHeight);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(button(i)->isElided()) << i << ": " << button(i)->displayedText().toStdString();
    EXPECT_GT(button(0)->width(), button(1)->width());

    // Narrower than the titles themselves: the same share each.
    bar.resize(titles * 3 / 4, TabBar::barHeight);
    for (int i = 1; i < 5; ++i)
        EXPECT_NEAR(button(i)->width(), button(0)->width(), 1) << i;
    EXPECT_TRUE(button(0)->isElided());
    EXPECT_EQ(button(0)->toolTip(), " Pelora Forms");
    EXPECT_FALSE(button(1)->isElided()); // a short title is not cut for a long one
    EXPECT_FALSE(button(4)->isElided());
}
