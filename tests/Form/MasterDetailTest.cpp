/*
 * Tests the MasterDetail and MasterDetailSimple row controls: that the factory makes each one with
 * the row's model, what each line shows, and how a tap or Return is reported. Rows are built and
 * shown with the InputTest helpers. A MasterDetail line passes its text to the form's
 * navigationCallBack, while the simple line reports nothing; neither writes a value into its
 * model. The fixture supplies InputControlTest's test clock.
 */
#include "InputTestSupport.h"
#include "PeloraFormRowInputFactory.h"
#include "PeloraHStackView.h"
#include "PeloraLabel.h"
#include "PeloraMasterDetailSimpleView.h"
#include "PeloraMasterDetailView.h"

using namespace InputTest;

namespace {

class MasterDetailTest : public InputControlTest {};

} // namespace

TEST_F(MasterDetailTest, TheFactoryMakesBothLinesWithTheRowsModel)
{
    // inputType is the row's input model, and the factory must hand it back unchanged as the
    // control's template.
    const auto detail = row(PeloraRowInputTypes::MasterDetail)->inputType();
    const auto simple = row(PeloraRowInputTypes::MasterDetailSimple)->inputType();
    const auto a = PeloraFormRowInputFactory().make(detail);
    const auto b = PeloraFormRowInputFactory().make(simple);
    ASSERT_NE(dynamic_cast<PeloraMasterDetailView *>(a.get()), nullptr);
    ASSERT_NE(dynamic_cast<PeloraMasterDetailSimpleView *>(b.get()), nullptr);
    EXPECT_EQ(a->inputTemplate(), detail);
    EXPECT_EQ(b->inputTemplate(), simple);
}

TEST_F(MasterDetailTest, TheLineShowsThePlaceholderOrStamps)
{
    // The fourth argument is the placeholder; rows without one show Stamps instead.
    auto form = showForm({row(PeloraRowInputTypes::MasterDetail, std::nullopt, std::nullopt, "E-mail settings"),
                          row(PeloraRowInputTypes::MasterDetail),
                          row(PeloraRowInputTypes::MasterDetailSimple, std::nullopt, std::nullopt, "Version 3.4.2"),
                          row(PeloraRowInputTypes::MasterDetailSimple)});
    auto *named = control<PeloraMasterDetailView>(*form, 0);
    auto *unnamed = control<PeloraMasterDetailView>(*form, 1);
    auto *simpleNamed = control<PeloraMasterDetailSimpleView>(*form, 2);
    auto *simpleUnnamed = control<PeloraMasterDetailSimpleView>(*form, 3);
    ASSERT_TRUE(named && unnamed && simpleNamed && simpleUnnamed);
    EXPECT_EQ(named->rowTitle()->text(), "E-mail settings");
    EXPECT_EQ(unnamed->rowTitle()->text(), "Stamps");
    EXPECT_EQ(simpleNamed->rowTitle()->text(), "Version 3.4.2");
    EXPECT_EQ(simpleUnnamed->rowTitle()->text(), "Stamps");
    // The chevron only on the line that leads somewhere.
    EXPECT_TRUE(named->chevron()->isVisible());
    EXPECT_EQ(named->chevron()->width(), 25);
    EXPECT_FALSE(named->chevron()->pixmap().isNull());
    EXPECT_EQ(simpleNamed->findChild<QLabel *>("chevron"), nullptr);
    for (QWidget *line : {static_cast<QWidget *>(named), static_cast<QWidget *>(simpleNamed)})
        EXPECT_GE(line->height(), 44);
}

TEST_F(MasterDetailTest, ATapReportsTheLinesTextThroughTheForm)
{
    auto form = showForm({row(PeloraRowInputTypes::MasterDetail, std::nullopt, std::nullopt, "Letterhead"),
                          row(PeloraRowInputTypes::MasterDetailSimple, std::nullopt, std::nullopt, "Version")});
    QStringList opened;
    // Nobody listening: only the log.
    click(control<PeloraMasterDetailView>(*form, 0));
    form->navigationCallBack = [&](const QString &title) { opened << title; };
    click(control<PeloraMasterDetailView>(*form, 0));
    click(control<PeloraMasterDetailSimpleView>(*form, 1));
    // Only the MasterDetail line's title arrives; the simple line's tap adds nothing.
    EXPECT_EQ(opened, QStringList{"Letterhead"});
}

TEST_F(MasterDetailTest, ReturnOpensTheLineReachedWithTab)
{
    auto form = showForm({row(PeloraRowInputTypes::MasterDetail, std::nullopt, std::nullopt, "Stamp list")});
    QStringList opened;
    form->navigationCallBack = [&](const QString &title) { opened << title; };
    auto *line = control<PeloraMasterDetailView>(*form, 0);
    // Focus arrives the way it does for keyboard users, and Return then acts like a tap.
    line->setFocus(Qt::TabFocusReason);
    settleUi();
    ASSERT_TRUE(line->hasFocus());
    key(line, Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{"Stamp list"});
}

TEST_F(MasterDetailTest, TheLinesNeverWriteAValue)
{
    const auto detail = row(PeloraRowInputTypes::MasterDetail);
    const auto simple = row(PeloraRowInputTypes::MasterDetailSimple);
    auto form = showForm({detail, simple});
    click(control<PeloraMasterDetailView>(*form, 0));
    click(control<PeloraMasterDetailSimpleView>(*form, 1));
    // After the taps, the stored value is still unset rather than empty.
    EXPECT_FALSE(detail->inputType()->checkedInValue().has_value());
    EXPECT_FALSE(simple->inputType()->checkedInValue().has_value());
}

TEST_F(MasterDetailTest, ATapWithoutListenerOnlyLogs)
{
    // A line without a model: rowTapped then reports Stamps, the same text an unnamed line shows.
    PeloraMasterDetailView line(nullptr);
    line.resize(300, 44);
    line.rowTapped(); // no callback: nothing happens
    // heard starts with a value the callback must overwrite, so a call that passed nothing through
    // would leave none.
    std::optional<QString> heard = QStringLiteral("none");
    line.navigationCallBack = [&](const std::optional<QString> &text) { heard = text; };
    line.rowTapped();
    EXPECT_EQ(heard, "Stamps");
}
