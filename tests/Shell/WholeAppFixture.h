/*
 * A gtest fixture that builds the whole app in a 390 x 844 window through the tab coordinators,
 * with helpers to switch tabs, open a new form, dismiss screens and alerts, open a list row's menu
 * and find the visible widget of a type. SetUp puts the scheduler on its test clock, points PDF
 * output and verified file replacement at the temporary tree, seeds data unless a subclass
 * declines, then wires and starts the coordinators and shows the window. TearDown dismisses
 * alerts, drops the window, clears queued tasks, restores the real clock, closes database
 * connections and resets both roots. settle interleaves UI settling with clock steps so animations
 * and queued tasks finish between steps.
 */
#pragma once

// The whole app in a window as the tab coordinators build it, on a fresh
// tree, with a template of the common row kinds ("Visit": a mandatory
// "Form name", a counter, a switch, pickers, dates, text, capture rows, a
// picture row), a saved form of it ("Monday round"), two PDFs in its folder
// ("Monday round.pdf", and "Locked round.pdf" locked with "s3cret") and a
// stamp ("Approved"). Outside services are fakes; nothing leaves the
// machine. For the tests that walk the app's screens.
#include "AlertController.h"
#include "AnimationView.h"
#include "AppDelegate.h"
#include "AppPaths.h"
#include "BundleResource.h"
#include "AppWindow.h"
#include "DocumentsHandler.h"
#include "HostingViewController.h"
#include "IsolatedConfigFolders.h"
#include "KeyboardOwnership.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "PeloraButton.h"
#include "ObjectDatabase.h"
#include "PDFCreator.h"
#include "PDFModel.h"
#include "PDFSettingsViewController.h"
#include "PeloraARTextField.h"
#include "PeloraLocationTextView.h"
#include "PeloraScanningTextView.h"
#include "PeloraSelectMediaView.h"
#include "PeloraForm.h"
#include "PeloraFormEntity.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "PeloraFormTemplate.h"
#include "PeloraFormViewController.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"
#include "RecordingMediaPicker.h"
#include "RecordingURLOpener.h"
#include "RecordingWebView.h"
#include "ScopedSharedService.h"
#include "SignViewController.h"
#include "Stamp.h"
#include "StampLocalStore.h"
#include "TabBarController.h"
#include "TabCoordinator.h"
#include "TabCoordinatorDecorator.h"
#include "TabFourCoordinator.h"
#include "TabOneCoordinator.h"
#include "TabThreeCoordinator.h"
#include "TabTwoCoordinator.h"
#include "Tavrix/ListTableRow.h"
#include "Tavrix/ListTableView.h"
#include "TempRoot.h"
#include "UiTestSupport.h"
#include "VerifiedFileReplace.h"
#include "ZwSelectionController.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>

#include <functional>
#include <memory>


// Three rounds of settleUi followed by a clock step of the given length (0.4 s by default, 1.2 s
// in all), then one last settleUi to handle work queued by the final step.
inline void settle(double seconds = 0.4)
{
    for (int i = 0; i < 3; ++i) {
        settleUi();
        MainScheduler::advance(seconds);
    }
    settleUi();
}

class WholeApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainScheduler::useTestClock(true);
        PDFCreator::setDocumentsRoot(root.documents());
        VerifiedFileReplace::setTemporaryRoot(AppPaths::temporaries());
        // Seeding runs before the window and coordinators exist, so the tab screens find the
        // seeded records when they are first built.
        if (seeds())
            seed();
        window = std::make_unique<AppWindow>();
        decorator = std::make_shared<TabCoordinatorDecorator>(window.get());
        tabs->setCoordinator(decorator);
        tabs->startDecorator();
        tabs->start();
        window->resize(390, 844);
        window->show();
        QApplication::setActiveWindow(window.get());
        settle();
    }
    void TearDown() override
    {
        // Alerts are dismissed before the window is dropped so that none outlives it.
        for (AlertController *alert : AlertController::presentedAlerts())
            alert->dismissSelf();
        window.reset();
        settleUi();
        // Pending test tasks are cleared before the real clock returns, so nothing queued by this
        // test runs in the next one.
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
        // Database connections are closed only after the window and its screens are gone.
        ObjectDatabase::closeThreadConnections();
        // Empty strings undo the documents root and temporary root set in SetUp.
        PDFCreator::setDocumentsRoot(QString());
        VerifiedFileReplace::setTemporaryRoot(QString());
    }

    // Without: an app with nothing stored yet.
    virtual bool seeds() const { return true; }
    // A template of the common row kinds, a saved form of it, two PDFs of
    // it (one locked) and a stamp.
    void seed()
    {
        // Each row gives a title, the input type as stored in inputType, options for the pickers
        // and a mandatory flag; positions are numbered 0 to 11 in array order, and only "Form
        // name" is mandatory.
        const struct {
            const char *title;
            const char *kind;
            QStringList options;
            bool mandatory;
        } rows[] = {
            {"Form name", "Text box", {}, true},
            {"Visitors", "Counter button", {}, false},
            {"Escorted", "Toggle button", {}, false},
            {"Weather", "Options picker", {"Sunny", "Rain"}, false},
            {"Tools", "Multi options picker", {"Ladder", "Drill"}, false},
            {"Arrival", "Date picker", {}, false},
            {"Notes", "Multi line text", {}, false},
            {"Serial", "Scan barcode", {}, false},
            {"Label", "Scan text", {}, false},
            {"Place", "Location text", {}, false},
            {"Length", "AR measurement", {}, false},
            {"Photo", "Add image", {}, false},
        };
        const auto db = RealmDBHandler::shared().database();
        ASSERT_TRUE(db);
        // The write's result is expected to be false on success, as are the results of lockPDF and
        // save below.
        ASSERT_FALSE(db->write([&](WriteTransaction &t) {
            int position = 0;
            for (const auto &row : rows) {
                PeloraFormTemplate record;
                record.title = QString::fromUtf8(row.title);
                record.templateName = QStringLiteral("Visit");
                record.inputType = QString::fromUtf8(row.kind);
                record.options = row.options;
                record.isMandatory = row.mandatory ? QStringLiteral("Yes") : QStringLiteral("No");
                record.position = QString::number(position++);
                // The primary key is built from the row title and the template name "Visit".
                record.primaryId = RecordKeys::templateRowKey(*record.title, QStringLiteral("Visit"));
                t.add(record);
            }
            // The saved form "Visit_1" holds one filled row, a copy of the "Form name" template
            // row keyed by the form id and title, whose value "Monday round" matches the form's
            // name.
            PeloraFormEntity form;
            form.formId = QStringLiteral("Visit_1");
            form.formName = QStringLiteral("Monday round");
            form.template_ = QStringLiteral("Visit");
            PeloraFormTemplate copy;
            copy.primaryId = RecordKeys::rowKey(*form.formId, QStringLiteral("Form name"));
            copy.title = QStringLiteral("Form name");
            copy.inputType = QStringLiteral("Text box");
            copy.templateName = QStringLiteral("Visit");
            PeloraFormRowEntity filled;
            filled.primaryId = copy.primaryId;
            filled.checkedInValue = QStringLiteral("Monday round");
            filled.rowTemplate = copy;
            form.rowEntities.append(filled);
            t.add(form);
        }));
        // PDFs are kept under documents/PDF/<template name>; both are copies of the same fixture
        // file, and only the second is then locked.
        const QString folder = root.documents() + QStringLiteral("/PDF/Visit");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString fixture = QStringLiteral(PELORA_FIXTURES_DIR "/pdf/preview_text_and_photo.pdf");
        ASSERT_TRUE(QFile::copy(fixture, folder + QStringLiteral("/Monday round.pdf")));
        ASSERT_TRUE(QFile::copy(fixture, folder + QStringLiteral("/Locked round.pdf")));
        // lockPDF is given the file name and the template folder, not a full path.
        ASSERT_FALSE(DocumentsHandler::lockPDF(QStringLiteral("Locked round.pdf"), QStringLiteral("Visit"),
                                               QStringLiteral("s3cret")));
        Stamp stamp;
        stamp.stampName = QStringLiteral("Approved");
        stamp.stampAction = stamp.stampName;
        stamp.stampTheme = QStringLiteral("Green");
        ASSERT_FALSE(StampLocalStore().save(stamp));
    }

    TabBarController *bar() const { return decorator->tabBarController(); }
    // Casts the decorator's child at index to Tab; at() throws when the index is out of range, and
    // the cast gives null when the child is of another type.
    template <class Tab> std::shared_ptr<Tab> tab(int index) const
    {
        return std::dynamic_pointer_cast<Tab>(decorator->children.at(static_cast<size_t>(index)));
    }
    NavigationController *navigation(int index) const
    {
        // Casting to MainCoordinateClient lets this work for any tab's coordinator.
        return tab<MainCoordinateClient>(index)->coordinator()->navigationController();
    }
    void selectTab(int index)
    {
        // Settling after the switch lets the newly selected tab's screens appear before the test
        // goes on.
        bar()->setSelectedIndex(index);
        settle();
    }
    ViewController *top(int index) const { return navigation(index)->topViewController(); }
    // A new form of the stored "Visit" template, opened from the forms tab;
    // none when it did not open.
    PeloraFormViewController *openNewVisitForm()
    {
        // Opens the form with no sender; the new form is expected on top of the forms tab's
        // navigation, so casting that top screen tells whether it opened.
        tab<TabOneCoordinator>(0)->newForm(nullptr, QStringLiteral("Visit"));
        settle();
        return qobject_cast<PeloraFormViewController *>(top(0));
    }
    // Takes down every screen presented now, alerts too.
    void dismissAllPresented()
    {
        for (AlertController *alert : AlertController::presentedAlerts())
            alert->dismissSelf();
        // Only screens that are both presented and visible are dismissed; the list of children is
        // taken once, before any of them is dismissed.
        for (ViewController *screen : window->findChildren<ViewController *>())
            if (screen->isPresented() && screen->isVisible())
                screen->dismissSelf();
        settle();
    }
    // Takes down what the tab presents (a sheet, a dialog).
    void dismissPresented(int index)
    {
        // Both the tab's navigation controller and its top screen are checked, since either may be
        // the one presenting; a null top screen is skipped.
        for (ViewController *screen : {static_cast<ViewController *>(navigation(index)), top(index)})
            if (screen && screen->presentedViewController())
                screen->presentedViewController()->dismissSelf();
        settle();
    }
    void back(int index)
    {
        navigation(index)->popViewController();
        settle();
    }

    void dismissAlert()
    {
        // Presses the alert's escape action when it has one, otherwise its last action; with no
        // alert shown, this only settles.
        if (AlertController *alert = AlertController::presentedAlert())
            alert->pressAction(alert->escapeActionTitle().isEmpty() ? alert->actions().last().title
                                                                    : alert->escapeActionTitle());
        settle();
    }
    // Opens the row's menu as the menu key does and picks the entry.
    void rowMenu(Tavrix::ListTableView *list, int row, const QString &entry)
    {
        list->setFocus();
        list->scrollToRow(row);
        // The row's centre is mapped from viewport to list coordinates, then back to the viewport
        // for the event's position and to global for its global position; the event is sent to the
        // viewport with the Mouse reason.
        const QPoint at = list->viewport()->mapTo(list, list->rectForRow(row).center());
        QContextMenuEvent event(QContextMenuEvent::Mouse, list->viewport()->mapFrom(list, at),
                                list->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &event);
        settleUi();
        QMenu *menu = list->rowMenu();
        ASSERT_NE(menu, nullptr);
        // Entries are found by object name, "rowMenuAction:" followed by the entry text; trigger
        // runs the action directly, and then the menu is closed.
        QAction *action = menu->findChild<QAction *>(QStringLiteral("rowMenuAction:") + entry);
        ASSERT_NE(action, nullptr) << entry.toStdString();
        action->trigger();
        menu->close();
        settle();
    }
    template <class T> T *shown() const
    {
        // Returns the first widget of type T in findChildren order that is visible and not blocked
        // by KeyboardOwnership, or null when there is none.
        for (T *widget : window->findChildren<T *>())
            if (widget->isVisible() && !KeyboardOwnership::isBlocked(widget))
                return widget;
        return nullptr;
    }

    // The temporary root, the isolated config folders and the installed fakes are all built before
    // SetUp runs, and each ScopedSharedService keeps its fake installed for the fixture's
    // lifetime; the window and the decorator are created only in SetUp.
    TempRoot root;
    IsolatedConfigFolders config;
    std::shared_ptr<RecordingMediaPicker> picker = std::make_shared<RecordingMediaPicker>();
    ScopedSharedService<MediaPicker> pickerInstalled{picker};
    std::shared_ptr<RecordingURLOpener> opener = std::make_shared<RecordingURLOpener>();
    ScopedSharedService<ExternalURLOpener> openerInstalled{opener};
    ScopedRecordingWebViews webViews;
    std::unique_ptr<AppWindow> window;
    std::shared_ptr<TabCoordinatorDecorator> decorator;
    std::shared_ptr<TabCoordinator> tabs = std::make_shared<TabCoordinator>();
};


