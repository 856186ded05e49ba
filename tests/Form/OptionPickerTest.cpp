/*
 * Tests the single-choice picker row and the factory for all four picker kinds. A closed picker
 * shows one title line with a down chevron. Clicking the title line or pressing Space opens an
 * option list below it; clicking again or pressing Return closes it. PickerForm wraps a shown
 * form: value(i) reads row i's stored value, and reported lists every value the form reported
 * while the test ran. These two let a test tell writing a choice apart from only showing it.
 */
#include "PeloraFormRowInputFactory.h"
#include "PeloraLabel.h"
#include "PeloraPicker.h"
#include "PeloraPickerView.h"
#include "PeloraScrollView.h"
#include "PickerTestSupport.h"

#include <gtest/gtest.h>

#include <QScrollBar>

namespace {

// The three options most rows here offer; "Alpha" is the first option an empty row takes when it
// is first opened.
const QStringList abc{"Alpha", "Bravo", "Charlie"};

// Builds one Picker row titled "Shift". By default it has the three options and no stored value.
PeloraForm::Rows oneRow(std::optional<QStringList> options = abc, std::optional<QString> value = std::nullopt)
{
    return {PickerForm::row(PeloraRowInputTypes::Picker, "Shift", std::move(options), std::move(value))};
}

} // namespace

TEST(OptionPicker, FirstOpeningOfAnEmptyRowWritesTheFirstOptionAndASecondClickCloses)
{
    PickerForm f(oneRow());
    auto *picker = f.control<PeloraPicker>(0);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->rowTitle()->text(), "-Select-");
    EXPECT_EQ(picker->chevronImage(), "down");
    EXPECT_EQ(picker->height(), 44);
    EXPECT_FALSE(f.value(0));

    PickerForm::clickTitleLine(picker);
    EXPECT_TRUE(picker->isPickerOpen());
    EXPECT_EQ(picker->chevronImage(), "up");
    ASSERT_TRUE(picker->pickerView()->isVisible());
    EXPECT_EQ(listed(picker->pickerView()), abc);
    EXPECT_EQ(picker->pickerView()->currentRow(), 0);
    // Opening an empty row writes its first option at once and reports it once, before anything is
    // picked.
    EXPECT_EQ(f.value(0), "Alpha");
    EXPECT_EQ(picker->rowTitle()->text(), "Alpha");
    EXPECT_EQ(f.reported, (QList<std::optional<QString>>{"Alpha"}));
    // The row grows by the list, below its title line.
    EXPECT_GE(picker->height(), 44 + picker->pickerView()->height());
    EXPECT_GE(picker->pickerView()->geometry().top(), 44);

    PickerForm::clickTitleLine(picker);
    EXPECT_FALSE(picker->isPickerOpen());
    EXPECT_EQ(picker->chevronImage(), "down");
    EXPECT_FALSE(picker->pickerView()->isVisible());
    EXPECT_EQ(picker->height(), 44);
    EXPECT_EQ(f.value(0), "Alpha");
    // The second click only closes the list: the value stays "Alpha" and nothing more is reported.
    EXPECT_EQ(f.reported.size(), 1);
}

TEST(OptionPicker, ASavedChoiceSurvivesOpeningAndClosing)
{
    struct Case {
        const char *name;
        QString stored;
        int shownRow;
    };
    const Case cases[] = {
        {"one of the options", "Bravo", 1},
        {"no longer among the options", "Delta", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PickerForm f(oneRow(abc, c.stored));
        auto *picker = f.control<PeloraPicker>(0);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->rowTitle()->text(), c.stored);

        PickerForm::clickTitleLine(picker);
        EXPECT_EQ(picker->pickerView()->currentRow(), c.shownRow);
        PickerForm::clickTitleLine(picker);
        PickerForm::clickTitleLine(picker);
        PickerForm::clickTitleLine(picker);

        EXPECT_EQ(f.value(0), c.stored);
        EXPECT_EQ(picker->rowTitle()->text(), c.stored);
        // Two opens and two closes of a row that already has a value write and report nothing.
        EXPECT_TRUE(f.reported.isEmpty());
    }
}

TEST(OptionPicker, PickingWritesAndShowsTheOptionAndReopeningKeepsIt)
{
    PickerForm f(oneRow());
    auto *picker = f.control<PeloraPicker>(0);
    PickerForm::clickTitleLine(picker);
    ASSERT_TRUE(clickItem(picker->pickerView(), "Charlie"));
    EXPECT_EQ(f.value(0), "Charlie");
    EXPECT_EQ(picker->rowTitle()->text(), "Charlie");
    // Picking writes, shows and reports the option at once, yet the list stays open.
    EXPECT_TRUE(picker->isPickerOpen()); // the list stays until the row is clicked again

    PickerForm::clickTitleLine(picker);
    PickerForm::clickTitleLine(picker);
    EXPECT_EQ(picker->pickerView()->currentRow(), 2);
    EXPECT_EQ(f.value(0), "Charlie");
    // "Alpha" comes from the first opening and "Charlie" from the pick; reopening highlights row 2
    // and reports nothing new.
    EXPECT_EQ(f.reported, (QList<std::optional<QString>>{"Alpha", "Charlie"}));
}

TEST(OptionPicker, TheKeyboardOpensTheRowAndMovesThroughTheOptions)
{
    PickerForm f(oneRow());
    auto *picker = f.control<PeloraPicker>(0);
    picker->setFocus(Qt::TabFocusReason);
    QTest::keyClick(picker, Qt::Key_Space);
    settleUi();
    EXPECT_TRUE(picker->isPickerOpen());
    EXPECT_EQ(f.value(0), "Alpha");

    picker->pickerView()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(picker->pickerView(), Qt::Key_Down);
    // Each Down key moves the highlight and writes the option, from row 0 through 1 to 2, which is
    // "Charlie".
    QTest::keyClick(picker->pickerView(), Qt::Key_Down);
    EXPECT_EQ(f.value(0), "Charlie");
    EXPECT_EQ(picker->rowTitle()->text(), "Charlie");

    picker->setFocus(Qt::OtherFocusReason);
    // Return on the focused picker itself closes the list.
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_FALSE(picker->isPickerOpen());
}

TEST(OptionPicker, TitleShowsTheStoredTextInGreyAndAnEmptyListWritesNothing)
{
    struct Case {
        const char *name;
        std::optional<QString> stored;
        QString shown;
    };
    const Case cases[] = {
        {"no value", std::nullopt, "-Select-"},
        {"empty value", QString(""), ""},
        {"a value", QString("Bravo"), "Bravo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PickerForm f(oneRow(abc, c.stored));
        auto *picker = f.control<PeloraPicker>(0);
        EXPECT_EQ(picker->rowTitle()->text(), c.shown);
        // The title color is the same in all three cases, whether it shows the prompt or a value.
        EXPECT_EQ(picker->rowTitle()->palette().color(QPalette::WindowText), PeloraPicker::titleColor());
    }

    PickerForm empty(oneRow(QStringList()));
    auto *picker = empty.control<PeloraPicker>(0);
    ASSERT_NE(picker, nullptr);
    PickerForm::clickTitleLine(picker);
    EXPECT_TRUE(picker->isPickerOpen());
    EXPECT_EQ(picker->pickerView()->count(), 0);
    // With no options there is no first option to write, so opening leaves the value absent and
    // the prompt in place.
    EXPECT_FALSE(empty.value(0));
    EXPECT_EQ(picker->rowTitle()->text(), "-Select-");
}

TEST(OptionPicker, OpeningNearTheBottomScrollsTheListIntoView)
{
    PeloraForm::Rows rows;
    for (int i = 0; i < 12; ++i)
        rows.append(PickerForm::row(PeloraRowInputTypes::Picker, QStringLiteral("Row %1").arg(i), abc));
    PickerForm f(rows);
    // Twelve rows in a 500-pixel-high form make it scroll; the last row is first brought just into
    // view with no margin.
    f.form->resize(390, 500);
    settleUi();
    auto *picker = f.control<PeloraPicker>(11);
    f.form->ensureWidgetVisible(picker, 0, 0);
    settleUi();
    const int before = f.form->verticalScrollBar()->value();

    PickerForm::clickTitleLine(picker);
    settleUi();
    const QRect shown(picker->mapTo(f.form->viewport(), QPoint(0, 0)), picker->size());
    EXPECT_GT(f.form->verticalScrollBar()->value(), before);
    // Opening must scroll further so that the whole grown row, list included, fits inside the
    // viewport.
    EXPECT_TRUE(f.form->viewport()->rect().contains(shown)) << shown.top() << " " << shown.bottom();
}

TEST(PickerFactory, EachPickerKindGetsItsControlMadeWithTheRowsOwnModel)
{
    struct Case {
        PeloraRowInputTypes kind;
        const char *objectName;
    };
    const Case cases[] = {{PeloraRowInputTypes::Picker, "peloraPicker"},
                          {PeloraRowInputTypes::MultiPicker, "peloraMultiPicker"},
                          {PeloraRowInputTypes::DatePicker, "peloraDatePicker"},
                          {PeloraRowInputTypes::TimePicker, "peloraTimePicker"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.objectName);
        // Each kind gets a fresh model, so EXPECT_EQ on inputTemplate checks that the control
        // holds that very model object.
        const auto model = std::make_shared<PeloraFormRowInputModel>(c.kind, QStringList{"A"});
        const std::unique_ptr<PeloraInputUI> control = PeloraFormRowInputFactory().make(model);
        auto *view = dynamic_cast<QWidget *>(control.get());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->objectName(), c.objectName);
        EXPECT_EQ(control->inputTemplate(), model);
        EXPECT_GE(view->minimumSizeHint().height(), 44);
        // The size hint must give at least a 44-pixel row and fit within 120 pixels of width.
        EXPECT_LE(view->minimumSizeHint().width(), 120);
    }
}
