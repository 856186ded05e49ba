/*
 * Drives a MultiPicker row through the app's real window: opening the ZwSelectionController list,
 * ticking with mouse or keyboard, searching, and closing with Done, Cancel or Escape. MultiStage
 * builds one row, puts its form in a ViewController that fills an AppWindow, and offers open,
 * press, tick, search and ticked. ticked reads checked states through the accessibility tree, so
 * it reports what a screen reader would. The tests show that ticks are written only on Done, as
 * the ticked items joined by commas in tick order, and that Cancel, Escape or closing the form
 * leave the stored value as it was.
 */
#include "AppWindow.h"
#include "PeloraLabel.h"
#include "PeloraMultiPicker.h"
#include "PickerTestSupport.h"
#include "ViewController.h"
#include "ZwSelectionController.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The app's window with a screen showing a form of one multiple-choice row.
struct MultiStage {
    // Members are initialised in declaration order, so window and screen exist before the
    // constructor body builds the form.
    std::unique_ptr<AppWindow> window = std::make_unique<AppWindow>();
    ViewController *screen = new ViewController;
    std::unique_ptr<PickerForm> f;
    PeloraMultiPicker *picker = nullptr;

    explicit MultiStage(const QStringList &options, std::optional<QString> value = std::nullopt,
                        std::optional<QString> isMandatory = std::nullopt)
    {
        auto row = PickerForm::row(PeloraRowInputTypes::MultiPicker, "Crops", options, value);
        // isMandatory is set even when it is nullopt.
        row->inputType()->setIsMandatory(isMandatory);
        f = std::make_unique<PickerForm>(PeloraForm::Rows{row}, screen);
        auto *fill = new QVBoxLayout(screen);
        fill->setContentsMargins(0, 0, 0, 0);
        // A zero-margin layout lets the form fill the screen, so the list's geometry can be
        // compared with the window's.
        fill->addWidget(f->form.get());
        window->setRootViewController(screen);
        window->show();
        settleUi();
        picker = f->control<PeloraMultiPicker>(0);
    }
    ~MultiStage()
    {
        // The form belongs to the test, not to the screen.
        if (f->form)
            f->form->setParent(nullptr);
        // The detached form is freed first, with f, and only then the window.
        f.reset();
        window.reset();
        settleUi();
    }

    ZwSelectionController *shownList() const
    {
        auto *list = window->findChild<ZwSelectionController *>();
        // A list that exists but is hidden counts as not shown, so tests can tell a closed list
        // from an open one.
        return list && list->isVisible() ? list : nullptr;
    }
    ZwSelectionController *open()
    {
        // Clicking the picker's title line is what opens the list.
        PickerForm::clickTitleLine(picker);
        settleUi();
        return shownList();
    }
    void press(const QString &button)
    {
        // Buttons are found by object name, such as doneButton, cancelButton or
        // searchCancelButton; a missing button fails the test with its name.
        auto *found = shownList() ? shownList()->findChild<QPushButton *>(button) : nullptr;
        ASSERT_NE(found, nullptr) << button.toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
        settleUi();
    }
    void tick(const QString &text)
    {
        // Fails the test with the item's text when clickItem does not report a click.
        ASSERT_TRUE(clickItem(shownList()->selectionTable(), text)) << text.toStdString();
    }
    void search(const QString &text)
    {
        // Clearing first lists everything again; typing then narrows it.
        QLineEdit *field = shownList()->searchBar();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        settleUi();
    }
    // The items a screen reader reads as checked: what the ticks show.
    QStringList ticked() const
    {
        QStringList texts;
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(shownList()->selectionTable());
        // If no accessibility interface exists, table is null and the loop returns an empty list.
        for (int i = 0; table && i < table->childCount(); ++i) {
            QAccessibleInterface *cell = table->child(i);
            // Only list items count; children with other roles are skipped.
            if (cell->role() == QAccessible::ListItem && cell->state().checked)
                texts.append(cell->text(QAccessible::Name));
        }
        return texts;
    }
};

} // namespace

TEST(MultiPicker, TickingCThenAStoresThemInThatOrder)
{
    MultiStage s({"A", "B", "C"});
    ASSERT_NE(s.picker, nullptr);
    // With nothing stored, the title line shows -Select-.
    EXPECT_EQ(s.picker->rowTitle()->text(), "-Select-");

    ZwSelectionController *list = s.open();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->geometry(), s.window->rect()); // over the whole window
    EXPECT_TRUE(s.f->form->isVisible());           // the form stays under it
    EXPECT_EQ(s.picker->chevronImage(), "up");
    EXPECT_EQ(listed(list->selectionTable()), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(list->searchBar()->placeholderText(), "Search");

    s.tick("C");
    s.tick("A");
    EXPECT_EQ(s.ticked(), (QStringList{"A", "C"}));
    // value(0) is row 0's stored value; it stays unset while items are only ticked.
    EXPECT_FALSE(s.f->value(0)); // nothing is written before Done
    s.press("doneButton");

    // C was ticked before A, so the stored text is C,A even though the list shows A before C.
    EXPECT_EQ(s.f->value(0), "C,A");
    EXPECT_EQ(s.picker->rowTitle()->text(), "C,A");
    // reported holds the single value the form passed on.
    EXPECT_EQ(s.f->reported, (QList<std::optional<QString>>{"C,A"}));
    EXPECT_EQ(s.shownList(), nullptr);
    EXPECT_FALSE(s.picker->isPickerOpen());
    EXPECT_EQ(s.picker->chevronImage(), "down");
}

TEST(MultiPicker, DoneWithNothingTickedStoresEmptyTextThatCountsAsEmpty)
{
    // Starts with A stored and the row marked mandatory with Yes; unticking the only tick leaves
    // nothing ticked.
    MultiStage s({"A", "B"}, "A", "Yes");
    int alerts = 0;
    s.f->form->showMandatoyAlert = [&alerts] { ++alerts; };
    s.open();
    s.tick("A");
    s.press("doneButton");

    // Done with no ticks stores an empty string, not nullopt, yet the form counts the mandatory
    // row as missing and calls showMandatoyAlert once.
    EXPECT_EQ(s.f->value(0), "");
    EXPECT_EQ(s.picker->rowTitle()->text(), "-Select");
    EXPECT_TRUE(s.f->form->hasMissingMandatoryRows());
    EXPECT_EQ(alerts, 1);
}

TEST(MultiPicker, ASavedValueIsTickedAndUntickingOneStoresTheRest)
{
    // The stored A,B is split at the comma, so A and B start ticked; unticking A leaves only B.
    MultiStage s({"A", "B", "C"}, "A,B");
    EXPECT_EQ(s.picker->rowTitle()->text(), "A,B");
    s.open();
    EXPECT_EQ(s.ticked(), (QStringList{"A", "B"}));
    s.tick("A");
    s.press("doneButton");
    EXPECT_EQ(s.f->value(0), "B");
}

TEST(MultiPicker, AStoredItemThatIsNoLongerAnOptionIsWrittenBackUnchanged)
{
    // Split at every ",", nothing trimmed: Done gives back what was stored.
    MultiStage s({"A", "B"}, "Z, A,A");
    s.open();
    // Z and " A" match no option, and the repeated A ticks one item.
    EXPECT_EQ(s.ticked(), (QStringList{"A"}));
    s.press("doneButton");
    // Because no tick changed, Done writes the stored text back exactly, with Z, the leading space
    // and the repeated A.
    EXPECT_EQ(s.f->value(0), "Z, A,A");
}

TEST(MultiPicker, SearchFiltersTheWholeListOnEveryKeystrokeAndKeepsTheTicks)
{
    MultiStage s({"Banana", "Mango", "Apple"});
    s.open();
    QLineEdit *field = s.shownList()->searchBar();
    QListWidget *table = s.shownList()->selectionTable();
    // Each keystroke filters the full option list, not the previous result, as the Backspace steps
    // below show.
    QTest::keyClicks(field, "an");
    EXPECT_EQ(listed(table), (QStringList{"Banana", "Mango"}));
    QTest::keyClick(field, Qt::Key_A);
    EXPECT_EQ(listed(table), (QStringList{"Banana"}));
    s.tick("Banana");
    // Deleting back to "an" brings back what "ana" hid.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(listed(table), (QStringList{"Banana", "Mango"}));
    // Typed on from there: "anx" holds nothing, "ang" Mango alone.
    QTest::keyClick(field, Qt::Key_X);
    EXPECT_EQ(listed(table), QStringList());
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_G);
    EXPECT_EQ(listed(table), (QStringList{"Mango"}));
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(listed(table), (QStringList{"Banana", "Mango", "Apple"}));
    // The Banana tick survived being filtered out and brought back.
    EXPECT_EQ(s.ticked(), (QStringList{"Banana"}));

    // Case is ignored; the search field's Cancel lists everything again.
    s.search("APP");
    EXPECT_EQ(listed(table), (QStringList{"Apple"}));
    s.tick("Apple");
    // The search field's cancel clears the text, takes away its focus and lists everything again;
    // the Apple tick made while filtered stays.
    s.press("searchCancelButton");
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(listed(table), (QStringList{"Banana", "Mango", "Apple"}));
    s.press("doneButton");
    // The order is tick order: Banana, then Apple.
    EXPECT_EQ(s.f->value(0), "Banana,Apple");
}

TEST(MultiPicker, SearchIgnoresCaseBothWays)
{
    // One case has a lower-case option found by an upper-case search; the other has a mixed-case
    // search finding a capitalised option.
    MultiStage s({"apple", "Pear"});
    s.open();
    s.search("APP");
    EXPECT_EQ(listed(s.shownList()->selectionTable()), (QStringList{"apple"}));
    s.search("pEA");
    EXPECT_EQ(listed(s.shownList()->selectionTable()), (QStringList{"Pear"}));
}

TEST(MultiPicker, CancelAndEscapeKeepTheValueAndGoBackToItsTicksAndTheNextOpeningStartsAFreshSearch)
{
    MultiStage s({"A", "B", "C"}, "A");
    s.open();
    s.tick("B");
    s.tick("A");
    // The search is left non-empty so the next opening can show that it starts cleared.
    s.search("c");
    s.press("cancelButton");
    EXPECT_EQ(s.shownList(), nullptr);
    EXPECT_EQ(s.f->value(0), "A");
    EXPECT_EQ(s.picker->rowTitle()->text(), "A");
    EXPECT_EQ(s.picker->chevronImage(), "down");
    // Cancel reports nothing to the form.
    EXPECT_TRUE(s.f->reported.isEmpty());

    // The ticks given up with Cancel are gone: Done writes the stored value.
    ZwSelectionController *list = s.open();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->searchBar()->text(), "");
    EXPECT_EQ(listed(list->selectionTable()), (QStringList{"A", "B", "C"}));
    // Only the stored A is ticked again; the B tick and the A untick were thrown away.
    EXPECT_EQ(s.ticked(), (QStringList{"A"}));
    s.tick("C");
    // Escape in the search field acts like Cancel and drops the C tick.
    QTest::keyClick(list->searchBar(), Qt::Key_Escape);
    settleUi();
    EXPECT_EQ(s.shownList(), nullptr);
    EXPECT_EQ(s.f->value(0), "A");

    s.open();
    EXPECT_EQ(s.ticked(), (QStringList{"A"}));
    s.press("doneButton");
    EXPECT_EQ(s.f->value(0), "A");
}

TEST(MultiPicker, TheListIsDrivenByTheKeyboard)
{
    MultiStage s({"A", "B", "C"});
    ZwSelectionController *list = s.open();
    ASSERT_NE(list, nullptr);
    QLineEdit *field = list->searchBar();
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Down); // on to the list, at its first item
    QListWidget *table = list->selectionTable();
    EXPECT_TRUE(table->hasFocus());
    // Down to B, Space ticks B, Up to A, Space ticks A, so B is ticked first.
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Space);
    QTest::keyClick(table, Qt::Key_Up);
    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_EQ(s.ticked(), (QStringList{"A", "B"}));
    // Space again unticks, a third time ticks: the same item every time.
    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_EQ(s.ticked(), (QStringList{"B"}));
    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_EQ(s.ticked(), (QStringList{"A", "B"}));
    // Return is Done.
    QTest::keyClick(table, Qt::Key_Return);
    settleUi();
    EXPECT_EQ(s.shownList(), nullptr);
    // A was unticked and ticked again after B, so it comes last: B,A.
    EXPECT_EQ(s.f->value(0), "B,A");
}

TEST(MultiPicker, ReturnAndEnterInTheSearchFieldAreDoneAndEscapeIsCancel)
{
    // Each case opens a fresh stage and ticks B with the keyboard, then presses the key in the
    // search field; Escape stores nothing, so the value stays nullopt.
    const struct {
        Qt::Key key;
        std::optional<QString> value;
    } cases[] = {{Qt::Key_Return, "B"}, {Qt::Key_Enter, "B"}, {Qt::Key_Escape, std::nullopt}};
    for (const auto &c : cases) {
        MultiStage s({"A", "B", "C"});
        ZwSelectionController *list = s.open();
        ASSERT_NE(list, nullptr);
        QTest::keyClick(list->searchBar(), Qt::Key_Down);
        QTest::keyClick(list->selectionTable(), Qt::Key_Down);
        QTest::keyClick(list->selectionTable(), Qt::Key_Space);
        // Focus is moved back so the key reaches the search field and not the list.
        list->searchBar()->setFocus();
        QTest::keyClick(list->searchBar(), c.key);
        settleUi();
        EXPECT_EQ(s.shownList(), nullptr) << c.key;
        EXPECT_EQ(s.f->value(0), c.value) << c.key;
    }
}

TEST(MultiPicker, ClosingTheFormTakesTheListDown)
{
    MultiStage s({"A"});
    s.open();
    ASSERT_NE(s.shownList(), nullptr);
    // Resetting the form while its list is open must leave no ZwSelectionController anywhere under
    // the window, not merely a hidden one.
    s.f->form.reset();
    settleUi();
    EXPECT_EQ(s.window->findChild<ZwSelectionController *>(), nullptr);
}
