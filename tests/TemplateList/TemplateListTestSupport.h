/*
 * Helpers for build-tab UI tests: they seed and read the template store, start the app's real
 * window on its build tab, and drive its screens with synthetic mouse and key input. Rows go in
 * through store() and come back through storedRows() and storedRowsOf(). App builds the window,
 * the tab coordinator and the decorator, and each action helper ends with App::settle(), so
 * pushes, pops and delayed tasks on the test clock have run before the test looks. BuildTabTest
 * switches MainScheduler to the test clock before any App exists, and its restart() rebuilds App
 * over the same TempRoot, so stored rows survive as they would across an app restart.
 */
#pragma once

#include "../Form/PickerTestSupport.h"
#include "AlertController.h"
#include "AppWindow.h"
#include "CardCell.h"
#include "ConsoleLog.h"
#include "CustomNavigationBar.h"
#include "FloatingButton.h"
#include "FormBuilderLocalStore.h"
#include "FormBuilderViewController.h"
#include "FormTemplateController.h"
#include "MainScheduler.h"
#include "NavigationBar.h"
#include "NavigationController.h"
#include "ObjectDatabase.h"
#include "PeloraBuilderText.h"
#include "PeloraButton.h"
#include "PeloraFormBuilder.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "PeloraPicker.h"
#include "PeloraPickerView.h"
#include "PeloraTemplateNameForm.h"
#include "PeloraTemplateVistrel.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"
#include "TabBarController.h"
#include "TabCoordinator.h"
#include "TabCoordinatorDecorator.h"
#include "TabTwoCoordinator.h"
#include "TemplateListCardCell.h"
#include "TemplateNameViewController.h"
#include "TempRoot.h"
#include "UiTestSupport.h"
#include "WriteTransaction.h"

#include "Tavrix/ListTableRow.h"
#include "Tavrix/ListTableView.h"
#include "Tavrix/SwipeActionButton.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include <memory>

namespace buildtab {

// Builds one template row with the same primary key the store uses for that title and template
// name, so the app can find and replace a seeded row as if it had written it. Options default to
// empty. Passing nullopt as inputType seeds a row without a kind.
inline PeloraFormTemplate templateRow(const QString &title, const QString &templateName,
                                      std::optional<QString> inputType = QStringLiteral("Text box"),
                                      const QString &mandatory = QStringLiteral("No"), const QStringList &options = {})
{
    PeloraFormTemplate row;
    row.title = title;
    row.templateName = templateName;
    row.inputType = std::move(inputType);
    row.isMandatory = mandatory;
    row.options = options;
    row.primaryId = RecordKeys::templateRowKey(title, templateName);
    return row;
}

inline void store(const QList<PeloraFormTemplate> &rows)
{
    // ASSERT_ macros in a void helper only return from the helper: the calling test goes on but is
    // marked failed. The write must return a false result for the assertion to pass.
    const std::shared_ptr<ObjectDatabase> db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    ASSERT_FALSE(db->write([&](WriteTransaction &t) { t.add(rows); }));
}

inline QList<PeloraFormTemplate> storedRows()
{
    // A failed fetch reads as no rows, so a test cannot tell a store error from an empty store.
    return FormBuilderLocalStore().fetchAll().value_or(QList<PeloraFormTemplate>());
}

// The stored rows of one template, in stored order.
inline QList<PeloraFormTemplate> storedRowsOf(const QString &templateName)
{
    QList<PeloraFormTemplate> rows;
    // Each call filters the whole store. The order is whatever fetchAll returns.
    for (const PeloraFormTemplate &row : storedRows()) {
        if (row.templateName == templateName)
            rows.append(row);
    }
    return rows;
}

inline QStringList titlesOf(const QList<PeloraFormTemplate> &rows)
{
    QStringList titles;
    for (const PeloraFormTemplate &row : rows)
        titles.append(row.title.value_or(QStringLiteral("<none>")));
    return titles;
}

// The alert on screen: its title and message, after pressing "OK".
struct Alert {
    QString title;
    QString message;
};
inline std::optional<Alert> dismissAlert()
{
    // The title and message are copied before "OK" is pressed, because the press dismisses the
    // alert. Without an alert nothing is pressed and nullopt comes back.
    AlertController *alert = AlertController::presentedAlert();
    if (!alert)
        return std::nullopt;
    const Alert shown{alert->alertTitle(), alert->message()};
    alert->pressAction(QStringLiteral("OK"));
    settleUi();
    return shown;
}

// The app's own window with its tab bar, on the build tab, as a person
// sees it at phone size. A second instance over the same root is a restart.
class App {
public:
    // The tab is selected only after the coordinators are started and the window is shown, active
    // and settled. Tab index 2 is the decorator child that buildTab() reads.
    App()
    {
        window.resize(390, 844);
        tabs->setCoordinator(decorator);
        tabs->startDecorator();
        tabs->start();
        window.show();
        QApplication::setActiveWindow(&window);
        settleUi();
        decorator->tabBarController()->setSelectedIndex(2);
        settle();
    }
    ~App() { settleUi(); }

    std::shared_ptr<TabTwoCoordinator> buildTab() const
    {
        // Null when child 2 is not a TabTwoCoordinator. The decorator must hold at least three
        // children.
        return std::dynamic_pointer_cast<TabTwoCoordinator>(decorator->children.at(2));
    }
    NavigationController *navigation() const { return buildTab()->coordinator()->navigationController(); }
    size_t children() const { return buildTab()->coordinator()->childCoordinators().size(); }
    PeloraTemplateVistrel *templateList() const
    {
        // The template list is the root of the build tab's navigation stack. value(0) gives null
        // on an empty stack, and qobject_cast gives null for any other screen type.
        return qobject_cast<PeloraTemplateVistrel *>(navigation()->viewControllers().value(0));
    }
    // Null when the top screen is not a T.
    template <class T> T *top() const { return qobject_cast<T *>(navigation()->topViewController()); }
    TemplateNameViewController *nameDialog() const
    {
        return qobject_cast<TemplateNameViewController *>(navigation()->presentedViewController());
    }

    // Lets shown rows, pushes and presentations happen (and fade-ins end).
    static void settle()
    {
        settleUi();
        MainScheduler::advance(0.35);
        // What those steps set going: a pop, then the rows read as the
        // screen below comes back, shown on the next turn.
        for (int i = 0; i < 2; ++i) {
            settleUi();
            MainScheduler::advance(0);
        }
        // The final pass handles the events that the last round of zero-time tasks posted.
        settleUi();
    }

    QAbstractButton *barButton(const QString &objectName) const
    {
        return navigation()->navigationBar()->findChild<QAbstractButton *>(objectName);
    }
    void clickBarButton(const QString &objectName) const
    {
        QAbstractButton *button = barButton(objectName);
        // The object name goes into the failure message, so a missing or hidden button can be
        // identified.
        ASSERT_NE(button, nullptr) << objectName.toStdString();
        ASSERT_TRUE(button->isVisible()) << objectName.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    void tapBack() const
    {
        QTest::mouseClick(navigation()->navigationBar()->backButton(), Qt::LeftButton);
        settle();
    }

    AppWindow window;
    // The window is declared first, so it exists before the decorator takes its address. Members
    // are destroyed in reverse order, which releases tabs and decorator before the window; the
    // destructor's settleUi runs before all of them.
    std::shared_ptr<TabCoordinatorDecorator> decorator = std::make_shared<TabCoordinatorDecorator>(&window);
    std::shared_ptr<TabCoordinator> tabs = std::make_shared<TabCoordinator>();
};

inline void tapFloatingButton(ViewController *screen)
{
    // The button is found by object name anywhere under the screen, and it must be visible, so the
    // click matches what a person could press.
    auto *button = screen->findChild<FloatingButton *>(QStringLiteral("floatingButton"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    App::settle();
}

inline Tavrix::ListTableView *tableOf(ViewController *screen)
{
    // Null when the screen has no "tavrixList" child.
    auto *list = screen->findChild<Tavrix::VistrelBase *>(QStringLiteral("tavrixList"));
    return list ? list->listTableView() : nullptr;
}

// The titles of the cards in view, in order.
inline QStringList cardTitles(ViewController *screen)
{
    QStringList titles;
    Tavrix::ListTableView *table = tableOf(screen);
    if (!table)
        return titles;
    // Only rows in view are read. A row without a cell or a title label adds an empty string, so
    // positions still line up with the visible rows.
    for (int row : table->visibleRows()) {
        QWidget *cell = table->cellForRow({0, row});
        auto *label = cell ? cell->findChild<QLabel *>(QStringLiteral("titleLabel")) : nullptr;
        titles.append(label ? label->text() : QString());
    }
    return titles;
}

inline void tapCard(ViewController *screen, int index)
{
    Tavrix::ListTableRow *row = tableOf(screen)->rowView(index);
    ASSERT_NE(row, nullptr);
    // The click lands on the row's centre, in row coordinates.
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    App::settle();
}

// A swipe to the left on the card, then its "Delete".
inline void swipeDelete(ViewController *screen, int index)
{
    Tavrix::ListTableRow *row = tableOf(screen)->rowView(index);
    ASSERT_NE(row, nullptr);
    // The press starts 20 px inside the right edge at half height. Two moves of 125 px carry it
    // 250 px left before release, which is expected to open the swipe actions so that the
    // "swipeAction:Delete" button exists.
    const QPoint start(row->width() - 20, row->height() / 2);
    QTest::mousePress(row, Qt::LeftButton, {}, start);
    QTest::mouseMove(row, start + QPoint(-125, 0));
    QTest::mouseMove(row, start + QPoint(-250, 0));
    QTest::mouseRelease(row, Qt::LeftButton, {}, start + QPoint(-250, 0));
    auto *button = row->findChild<Tavrix::SwipeActionButton *>(QStringLiteral("swipeAction:Delete"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    App::settle();
}

// Presses on a card, drags it and drops it in the upper half of card `to`.
// Returns how many drags started (none where dragging is off).
inline int dragCard(ViewController *screen, int from, int to)
{
    Tavrix::ListTableView *table = tableOf(screen);
    int started = 0;
    // Drop point: 40 px right of and 6 px below the top-left corner of card `to`, which is inside
    // its upper half.
    const QPoint target = table->rectForRow(to).topLeft() + QPoint(40, 6);
    // The executor replaces a blocking drag loop. It sends enter, move and drop to the viewport at
    // the target at once and reports a move. Each call counts one started drag.
    table->setDragExecutor([&](QDrag *drag) {
        ++started;
        const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
        QDragEnterEvent enter(target, actions, drag->mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(table->viewport(), &enter);
        QDragMoveEvent move(target, actions, drag->mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(table->viewport(), &move);
        QDropEvent drop(QPointF(target), actions, drag->mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(table->viewport(), &drop);
        return Qt::MoveAction;
    });
    Tavrix::ListTableRow *row = table->rowView(from);
    const QPoint start = row->rect().center();
    QTest::mousePress(row, Qt::LeftButton, {}, start);
    // A 30 px move toward the target starts the drag: up when `to` is above `from`, down
    // otherwise.
    QTest::mouseMove(row, start + QPoint(0, to < from ? -30 : 30));
    QTest::mouseRelease(row, Qt::LeftButton, {}, start + QPoint(0, to < from ? -30 : 30));
    // The executor captures `started` and `target` by reference, so it is cleared before they go
    // out of scope.
    table->setDragExecutor({});
    App::settle();
    return started;
}

// The name dialog: clicks into the field and types the name, then "Next".
inline void enterTemplateName(TemplateNameViewController *dialog, const QString &name, int presses = 1)
{
    // The name is the first row of the dialog's form.
    auto *field = qobject_cast<PeloraBuilderText *>(dialog->form()->formRows().at(0)->rowInputView()->control());
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    // Selecting and deleting first replaces any name already in the field instead of appending to
    // it.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, name);
    // With presses above 1, every click is sent before any test time passes.
    for (int i = 0; i < presses; ++i)
        QTest::mouseClick(dialog->form()->submitButton(), Qt::LeftButton);
    // The button reports its press when its shrink (0.15 s) ends; the dialog
    // checks the name 0.35 s after that.
    MainScheduler::advance(0.15);
    // settle() then advances another 0.35 s, which covers the dialog's check: 0.15 + 0.35 = 0.5 s
    // of test time in all.
    App::settle();
}

// The row builder: title, kind and "Save", as a person fills it in.
inline void addBuilderRow(FormBuilderViewController *builder, const QString &title, const QString &kind)
{
    auto *field = qobject_cast<PeloraBuilderText *>(builder->form()->formRows().at(0)->rowInputView()->control());
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, title);
    // Row 2 is the kind picker. Its list is opened only when it is closed, so that the item can be
    // clicked.
    auto *picker = qobject_cast<PeloraPicker *>(builder->form()->formRows().at(2)->rowInputView()->control());
    ASSERT_NE(picker, nullptr);
    if (!picker->isPickerOpen())
        PickerForm::clickTitleLine(picker);
    ASSERT_TRUE(clickItem(picker->pickerView(), kind)) << kind.toStdString();
    QTest::mouseClick(builder->form()->submitButton(), Qt::LeftButton);
    App::settle();
}

// A fixture with a fresh root and the test clock.
class BuildTabTest : public ::testing::Test {
protected:
    // The test clock is on before start() builds App, so every delay the app schedules waits for
    // MainScheduler::advance.
    void SetUp() override { MainScheduler::useTestClock(true); }
    void TearDown() override
    {
        // The app is destroyed before the tasks are cleared and the test clock is dropped, so
        // nothing it scheduled runs later on the real clock. Thread connections close before root
        // is destroyed.
        app.reset();
        settleUi();
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
        ObjectDatabase::closeThreadConnections();
    }
    App &start()
    {
        app = std::make_unique<App>();
        return *app;
    }
    void restart()
    {
        // These are the same steps as teardown, but the test clock and TempRoot stay, so the new
        // App reads what the old one stored.
        app.reset();
        settleUi();
        MainScheduler::clearTestTasks();
        start();
    }

    // Declared before app, so it outlives it: members are destroyed in reverse order.
    TempRoot root;
    std::unique_ptr<App> app;
};

} // namespace buildtab
