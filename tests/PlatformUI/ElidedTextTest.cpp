/*
 * Checks text that is cut with an ellipsis when its widget is too narrow: a label in one line and
 * in several, a push button, and a navigation bar title shown with a localised back button. Each
 * widget keeps its full text in text() and shows the cut form through displayedText() or
 * displayedLines(). The full text goes into the tooltip only while the text is cut.
 */
#include "AppWindow.h"
#include "ElidedLabel.h"
#include "ElidedPushButton.h"
#include "NavigationBar.h"
#include "NavigationController.h"
#include "UiAppearance.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QToolButton>

namespace {

const QChar ellipsis(0x2026);
// Sixty characters, as the first test asserts, which is too long for the widths used here.
const QString sixty = QStringLiteral("Quarterly fire safety inspection of the north warehouse roof");

} // namespace

TEST(ElidedLabel, ALongTextEndsInAnEllipsisWithTheFullTextAsTooltipUntilItFits)
{
    ASSERT_EQ(sixty.size(), 60);
    ElidedLabel label;
    label.resize(160, 40);
    label.show();
    label.setText(sixty);
    EXPECT_EQ(label.text(), sixty); // the full text stays readable
    EXPECT_TRUE(label.isElided());
    EXPECT_TRUE(label.displayedText().endsWith(ellipsis));
    EXPECT_LE(QFontMetrics(label.font()).horizontalAdvance(label.displayedText()), 160);
    EXPECT_EQ(label.toolTip(), sixty);

    // Ten pixels wider than the full text, it fits, and the tooltip set for the cut text is taken
    // away again.
    label.resize(QFontMetrics(label.font()).horizontalAdvance(sixty) + 10, 40);
    EXPECT_FALSE(label.isElided());
    EXPECT_EQ(label.displayedText(), sixty);
    EXPECT_TRUE(label.toolTip().isEmpty());

    // Set through the base class, as code holding a QLabel does: the next
    // paint catches up.
    label.resize(100, 40);
    // QLabel::setText is not virtual, so this call bypasses ElidedLabel's own setText; the grab
    // forces the paint that updates the tooltip.
    static_cast<QLabel &>(label).setText(sixty + " and yard");
    label.grab();
    EXPECT_EQ(label.toolTip(), sixty + " and yard");
}

TEST(ElidedLabel, WrapsIntoItsLinesAndCutsTheLastOneOnly)
{
    struct Case {
        const char *what;
        QString text;
        int lines;
        bool cut;
    };
    // Every case allows two lines at 140 pixels. The 80-letter word has no break point, so it must
    // be cut too.
    const Case cases[] = {
        {"short", "Invoices", 2, false},
        {"two lines", "Vehicle damage report", 2, false},
        {"too long for two", sixty, 2, true},
        {"one unbroken word", QString(80, QLatin1Char('W')), 2, true},
        {"line breaks kept", "Site\nvisit", 2, false},
        {"empty", "", 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ElidedLabel label;
        QFont font = label.font();
        font.setPixelSize(17);
        label.setFont(font);
        label.setMaximumLineCount(c.lines);
        label.resize(140, 60);
        label.setText(c.text);
        const QStringList shown = label.displayedLines();
        EXPECT_LE(shown.size(), c.lines);
        EXPECT_EQ(label.isElided(), c.cut);
        // The isEmpty guard is there for the empty text, which may show no lines at all.
        EXPECT_EQ(!shown.isEmpty() && shown.last().endsWith(ellipsis), c.cut);
        for (const QString &line : shown)
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), 140) << line.toStdString();
        EXPECT_EQ(label.toolTip(), c.cut ? c.text : QString());
    }
}

TEST(ElidedLabel, ATooltipSetByItsOwnerIsLeftAlone)
{
    ElidedLabel label;
    label.resize(60, 30);
    label.setToolTip("Tap to open");
    // The text is long enough to be cut, yet the owner's tooltip stays.
    label.setText(sixty);
    EXPECT_EQ(label.toolTip(), "Tap to open");
}

TEST(ElidedPushButton, ANarrowButtonCutsItsTitleButKeepsItWhole)
{
    ElidedPushButton button("Cancel changes and go back");
    button.resize(button.sizeHint());
    button.show();
    EXPECT_FALSE(button.isElided());
    EXPECT_TRUE(button.toolTip().isEmpty());
    button.resize(button.sizeHint().width() / 2, button.sizeHint().height());
    EXPECT_TRUE(button.displayedText().endsWith(ellipsis));
    EXPECT_EQ(button.text(), "Cancel changes and go back");
    EXPECT_EQ(button.toolTip(), "Cancel changes and go back");
    // A smaller minimum size hint lets layouts shrink the button below its full title.
    EXPECT_LT(button.minimumSizeHint().width(), button.sizeHint().width());
}

TEST(NavigationBar, ALongTitleIsElidedWithItsTooltipAndBackIsLocalised)
{
    // Only the key Back is translated; every other key comes back unchanged.
    UiAppearance::setTextLocalizer([](const QString &key) { return key == "Back" ? QString("Zurück") : key; });
    AppWindow window;
    auto *root = new ViewController;
    root->setTitle("Forms");
    auto *pushed = new ViewController;
    pushed->setTitle(sixty);
    auto *nav = new NavigationController(root);
    window.setRootViewController(nav);
    window.show();
    nav->pushViewController(pushed);
    settleUi();
    auto *title = qobject_cast<ElidedLabel *>(nav->navigationBar()->titleLabel());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), sixty);
    EXPECT_TRUE(title->displayedText().endsWith(ellipsis));
    EXPECT_EQ(title->toolTip(), sixty);
    // Cut at its end only: the start of the title is what shows.
    EXPECT_TRUE(sixty.startsWith(title->displayedText().chopped(1)));
    EXPECT_EQ(nav->navigationBar()->backButton()->text(), QString::fromUtf8("\u2039 Zurück"));
    // The back button is never wider than a third of the bar; the title
    // never runs under it.
    EXPECT_LE(nav->navigationBar()->backButton()->width(), window.width() / 3);
    EXPECT_GE(title->x(), nav->navigationBar()->backButton()->geometry().right());
    // Resets the localiser so later tests see untranslated text.
    UiAppearance::setTextLocalizer({});
}
