// The main road by keys alone at the phone sizes the window is tried at:
// from the landing screen to a new template, a filled and saved form, and
// its PDF. After every key the focus is on something in view, and nothing
// a person made goes without a question; the keys are counted.
#include "DocumentPreviewViewController.h"
#include "FormBuilderViewController.h"
#include "KeyboardAppFixture.h"
#include "PeloraDatePickerView.h"
#include "PeloraFormEntity.h"
#include "PeloraFormViewController.h"
#include "PeloraPickerRow.h"
#include "PeloraPickerView.h"
#include "SignViewController.h"
#include "Tavrix/ListTableView.h"
#include "TemplateNameViewController.h"

#include <cstdio>

using namespace keyboard;

namespace {

class KeyboardMainRoad : public KeyboardApp, public ::testing::WithParamInterface<QSize> {
protected:
    void TearDown() override
    {
        afterKey() = nullptr;
        KeyboardApp::TearDown();
    }
    template <typename R> static int stored()
    {
        return static_cast<int>(RealmDBHandler::shared().database()->count<R>().value_or(0));
    }
};

std::string sizeName(const ::testing::TestParamInfo<QSize> &info)
{
    return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
}

} // namespace

INSTANTIATE_TEST_SUITE_P(KeyboardSizes, KeyboardMainRoad, ::testing::Values(QSize(320, 480), QSize(390, 844)),
                         sizeName);

TEST_P(KeyboardMainRoad, NoKeyGivesTheFocusToSomethingOutOfViewOrLosesWork)
{
    ASSERT_NO_FATAL_FAILURE(start(GetParam()));
    keysPressed() = 0;
    // Checked after every key: the focus in view, and no stored template row
    // or form gone (nothing on this road is deleted).
    QStringList outOfView;
    int rows = 0;
    int forms = 0;
    afterKey() = [&](const QString &key) {
        if (const ::testing::AssertionResult seen = focusInView(); !seen)
            outOfView.append(key + QStringLiteral(": ") + QString::fromStdString(seen.message()));
        EXPECT_GE(stored<PeloraFormTemplate>(), rows) << "a template row went with " << key.toStdString();
        EXPECT_GE(stored<PeloraFormEntity>(), forms) << "a form went with " << key.toStdString();
        rows = stored<PeloraFormTemplate>();
        forms = stored<PeloraFormEntity>();
    };

    ASSERT_NO_FATAL_FAILURE(enterTabs());

    // A new template named by typing and Return.
    ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Build Forms")), QStringLiteral("tab bar")));
    ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Add")), QStringLiteral("templates")));
    ASSERT_NE(shown<TemplateNameViewController>(), nullptr);
    type(QStringLiteral("Visit"));
    press(Qt::Key_Return);

    // Two rows: a text box and a date picker, the kind chosen in the opened
    // list by typing its first letter, then Return.
    const struct {
        const char *title;
        const char *typed;
    } templateRows[] = {{"Inspector", ""}, {"Arrival", "D"}};
    for (const auto &row : templateRows) {
        ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Add")), QStringLiteral("rows of Visit")));
        ASSERT_NE(shown<FormBuilderViewController>(), nullptr) << row.title;
        type(QString::fromLatin1(row.title));
        ASSERT_TRUE(tabTo(isA<PeloraPickerRow>())) << row.title;
        press(Qt::Key_Return);
        ASSERT_TRUE(tabTo(isA<PeloraPickerView>(), 1)) << row.title;
        type(QString::fromLatin1(row.typed));
        press(Qt::Key_Return);
        ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Save")), QStringLiteral("row details")));
        ASSERT_EQ(shown<FormBuilderViewController>(), nullptr) << row.title;
    }
    press(Qt::Key_Escape);

    // The form of Visit: a name typed, a date picked in the calendar.
    ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Pelora Forms")), QStringLiteral("tab bar")));
    ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Visit, 0")), QStringLiteral("dashboard")));
    ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Add")), QStringLiteral("forms of Visit")));
    ASSERT_NE(shown<PeloraFormViewController>(), nullptr);
    type(QStringLiteral("Ada"));
    ASSERT_TRUE(tabTo(isA<PeloraPickerRow>()));
    press(Qt::Key_Return);
    ASSERT_TRUE(tabTo(isA<PeloraDatePickerView>(), 1) || tabTo([](QWidget *w) {
        return w->parentWidget() && w->parentWidget()->inherits("QCalendarWidget");
    }, 1));
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Save")), QStringLiteral("form")));
    ASSERT_EQ(stored<PeloraFormEntity>(), 1);

    // Opened again from its list, its PDF made.
    ASSERT_TRUE(tabTo(isA<Tavrix::ListTableView>(), 40, true));
    press(Qt::Key_Return);
    ASSERT_NE(shown<PeloraFormViewController>(), nullptr);
    ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Export PDF")), QStringLiteral("form")));
    ASSERT_NE(shown<SignViewController>(), nullptr);
    ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Generate PDF")), QStringLiteral("signature")));
    auto *sign = shown<SignViewController>();
    ASSERT_TRUE(QTest::qWaitFor([sign] { return !sign->isGenerating(); }, 30000));
    settle();
    ASSERT_NE(shown<DocumentPreviewViewController>(), nullptr) << "the PDF is shown";
    const int road = keysPressed();
    std::printf("[ keys     ] the main road at %dx%d: %d keys\n", GetParam().width(), GetParam().height(), road);

    EXPECT_EQ(outOfView, QStringList()) << outOfView.join("\n").toStdString();

    // Off the road: the PDF left by Esc, and Delete on the saved form only asks.
    press(Qt::Key_Escape);
    ASSERT_EQ(shown<DocumentPreviewViewController>(), nullptr);
    for (int i = 0; i < 3 && !shown<Tavrix::ListTableView>(); ++i)
        press(Qt::Key_Escape);
    ASSERT_TRUE(tabTo(isA<Tavrix::ListTableView>(), 40, true));
    press(Qt::Key_Delete);
    ASSERT_NE(AlertController::presentedAlert(), nullptr) << "Delete took the form without asking";
    press(Qt::Key_Escape);
    EXPECT_EQ(stored<PeloraFormEntity>(), 1);
}
