/*
 * Shared setup for the form-screen tests: helpers that import the fixture template and read back
 * what the app's database holds, recorders that stand in for the child coordinator and the tab's
 * delegate, input helpers that click and type as a person would, and a fixture that shows a
 * navigation stack in a window with the test clock on. Each screen made by the fixture's open()
 * gets the fixture's coordinator and delegate, so its reports land in their lists for the test to
 * check. Every input helper ends with settleUi before it returns.
 */
#pragma once

#include "AlertController.h"
#include "AppWindow.h"
#include "ConsoleLog.h"
#include "CoordinatorClient.h"
#include "MainScheduler.h"
#include "NavigationBar.h"
#include "NavigationController.h"
#include "ObjectDatabase.h"
#include "PeloraButton.h"
#include "PeloraFomViewCoordinatorDelegate.h"
#include "PeloraForm.h"
#include "PeloraFormEntity.h"
#include "PeloraFormEntityLocalStore.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "PeloraFormViewController.h"
#include "PeloraLabel.h"
#include "PeloraPicker.h"
#include "PeloraPickerView.h"
#include "PeloraSimpleTextField.h"
#include "RawSql.h"
#include "RealmDBHandler.h"
#include "TempRoot.h"
#include "TemplateJSONParser.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

namespace formscreen {

// The fixture template: "Site visit" with a text row, two option rows (the
// first mandatory) and a time row.
inline const QString kTemplate = QStringLiteral("Site visit");

// The argument is a bare file name joined onto the templates folder under PELORA_FIXTURES_DIR, so
// another fixture in that folder can be imported by name.
inline void importFixtureTemplate(const QString &file = QStringLiteral("site_visit.json"))
{
    TemplateJSONParser().parse(QUrl::fromLocalFile(QStringLiteral(PELORA_FIXTURES_DIR "/templates/") + file));
}

inline std::shared_ptr<ObjectDatabase> database()
{
    return RealmDBHandler::shared().database();
}

inline QList<PeloraFormEntity> storedForms()
{
    // A failed read comes back as an empty list, so a test cannot tell it from a database with no
    // forms.
    return database()->objects<PeloraFormEntity>().value_or(QList<PeloraFormEntity>());
}

inline std::optional<PeloraFormEntity> storedForm(const QString &formId)
{
    return PeloraFormEntityLocalStore().fetch(formId, database());
}

// The stored values of a form, by row title.
inline QMap<QString, std::optional<QString>> storedValues(const PeloraFormEntity &form)
{
    QMap<QString, std::optional<QString>> values;
    // Rows without a row template or title all land under the empty key, and insert keeps only the
    // last value for a repeated key, so two rows titled alike show as one entry.
    for (const PeloraFormRowEntity &row : form.rowEntities)
        values.insert(row.rowTemplate && row.rowTemplate->title ? *row.rowTemplate->title : QString(),
                      row.checkedInValue);
    // An unfilled row keeps its entry with nullopt, and value() on an absent key also gives
    // nullopt, so tests check size() to tell the two apart.
    return values;
}

// Runs SQL on the app's database file, as another program would.
inline void rawSql(const QString &sql)
{
    ::rawSql(database()->filePath(), sql);
}

// A child coordinator that only notes what is asked of it.
class RecordingCoordinatorClient : public CoordinatorClient {
public:
    QStringList calls;
    // Runs at each dismiss and pop, before it is noted.
    std::function<void(const QString &)> onCall;

    void startAsRoot() override { note("startAsRoot"); }
    void push() override { note("push"); }
    void present() override { note("present"); }
    void dismiss() override { note("dismiss"); }
    void pop() override { note("pop"); }

private:
    // onCall runs before the append, so inside it calls does not yet hold the call being made.
    void note(const QString &call)
    {
        if (onCall)
            onCall(call);
        calls.append(call);
    }
};

// The form screen's reports, as the forms tab would get them.
class RecordingFormDelegate : public PeloraFomViewCoordinatorDelegate {
public:
    // One report; fields a report does not carry stay empty, and the shared_ptr copy keeps the
    // reported coordinator alive for later comparison.
    struct Call {
        QString name;
        std::shared_ptr<CoordinatorClient> coordinator;
        std::optional<QString> formName;
        std::optional<QList<PDFModel>> models;
        std::optional<QString> templateName;
    };
    QList<Call> calls;

    QStringList names() const
    {
        QStringList list;
        for (const Call &call : calls)
            list.append(call.name);
        return list;
    }

    void showPDF(const std::shared_ptr<CoordinatorClient> &coordinator, const std::optional<QString> &formName,
                 const std::optional<QList<PDFModel>> &pdfModels, const std::optional<QString> &templateName) override
    {
        calls.append({QStringLiteral("showPDF"), coordinator, formName, pdfModels, templateName});
    }
    void formScreenClosed(const std::shared_ptr<CoordinatorClient> &coordinator) override
    {
        calls.append({QStringLiteral("formScreenClosed"), coordinator, {}, {}, {}});
    }
    void formDeleted(const std::shared_ptr<CoordinatorClient> &coordinator) override
    {
        calls.append({QStringLiteral("formDeleted"), coordinator, {}, {}, {}});
    }
};

// What a person does on the screen.
inline void tap(QWidget *widget)
{
    // An ASSERT failing here returns from this helper only, not from the calling test.
    ASSERT_NE(widget, nullptr);
    // A hidden widget would still take the synthetic click, so this keeps tests from pressing what
    // a person could not see; the object name says which one failed.
    ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settleUi();
}

// A form button: it shrinks for 0.15 s before it acts.
inline void pressFormButton(PeloraButton *button)
{
    tap(button);
    // The button acts only once its 0.15 s shrink has run out on the test clock; without this
    // advance the press would not have acted yet.
    MainScheduler::advance(0.15);
    settleUi();
}

inline PeloraFormRow *formRow(PeloraFormViewController *screen, int index)
{
    // QList::value gives nullptr for an index out of range, and a screen without a form gives
    // nullptr too, so callers get null rather than a crash.
    return screen->form() ? screen->form()->formRows().value(index) : nullptr;
}

inline PeloraPicker *picker(PeloraFormViewController *screen, int index)
{
    PeloraFormRow *row = formRow(screen, index);
    return row ? dynamic_cast<PeloraPicker *>(row->rowInputView()->control()) : nullptr;
}

inline PeloraSimpleTextField *textField(PeloraFormViewController *screen, int index)
{
    PeloraFormRow *row = formRow(screen, index);
    return row ? dynamic_cast<PeloraSimpleTextField *>(row->rowInputView()->control()) : nullptr;
}

// Clicks into the field and types.
inline void type(PeloraSimpleTextField *field, const QString &text)
{
    ASSERT_NE(field, nullptr);
    // keyClicks adds at the cursor: a field holding "Ada" given " King" reads "Ada King", as the
    // reopening test expects.
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    QTest::keyClicks(field, text);
    settleUi();
}

// Opens the option row and clicks the option.
inline void pick(PeloraPicker *row, const QString &option)
{
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 3, 22));
    settleUi();
    QListWidget *list = row->pickerView();
    const QList<QListWidgetItem *> found = list->findItems(option, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << option.toStdString();
    // Scrolled first so the item's rectangle lies inside the viewport; a click on an item out of
    // view would miss it.
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    settleUi();
    // Closed again by its title line.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 3, 22));
    settleUi();
}

inline QToolButton *barButton(NavigationController *navigation, const QString &objectName)
{
    return navigation->navigationBar()->findChild<QToolButton *>(objectName);
}

// A navigation stack in a window, with the test clock running.
class FormScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test clock goes on before any screen exists, so delays the screens schedule through
        // MainScheduler wait for advance().
        MainScheduler::useTestClock(true);
        window = std::make_unique<AppWindow>();
        window->resize(390, 844);
        // A plain ViewController sits at the bottom of the stack, so stack().size() is 1 once a
        // form screen has left.
        navigation = new NavigationController(new ViewController);
        window->setRootViewController(navigation);
        window->show();
        settleUi();
    }
    void TearDown() override
    {
        // The window goes first so the screens are gone before their pending tasks are cleared and
        // the clock is turned off; clearing keeps a leftover task from running in a later test.
        window.reset();
        settleUi();
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
        ObjectDatabase::closeThreadConnections();
    }

    // Pushes a form screen for a new form of templateName, or the saved formId.
    PeloraFormViewController *open(const std::optional<QString> &templateName,
                                   const std::optional<QString> &formId = std::nullopt)
    {
        auto *screen = new PeloraFormViewController;
        // Template, id, coordinator and delegate are all set before the push, so the screen has
        // them when it is shown; with only an id the screen finds the template from the stored
        // form.
        screen->setFormTemplate(templateName);
        screen->setFormId(formId);
        screen->setCoordinator(coordinator);
        screen->setCoordinatorDelegate(delegate);
        navigation->pushViewController(screen);
        settleUi();
        return screen;
    }

    QList<ViewController *> stack() const { return navigation->viewControllers(); }

    TempRoot root;
    ConsoleLog::Capture console;
    // One coordinator and delegate per test, given to every screen open() creates, so tests
    // compare a report's coordinator with this one.
    std::shared_ptr<RecordingCoordinatorClient> coordinator = std::make_shared<RecordingCoordinatorClient>();
    std::shared_ptr<RecordingFormDelegate> delegate = std::make_shared<RecordingFormDelegate>();
    std::unique_ptr<AppWindow> window;
    NavigationController *navigation = nullptr;
};

} // namespace formscreen
