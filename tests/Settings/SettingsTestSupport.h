/*
 * Builds a fixture in which the whole app window runs with its tab coordinator, the test clock is
 * on, and tab index 3, the settings tab, is selected. Members are constructed in declaration
 * order, so the temporary root, the config folders and the fake media picker, link opener and web
 * views are all in place before SetUp builds the window. Helpers reach the settings tab's
 * navigation stack through the decorator's fourth child and find menu rows by header title or
 * placeholder label. They act the way a user would: scroll into view, click, then settle the UI
 * and the clock.
 */
#pragma once

// A person at the settings tab: the app's five tabs in the window, the
// settings tab selected, fake media picker, web views and link opener
// installed, the test clock on, and no deployment setting of this machine
// leaking in.
#include "AlertController.h"
#include "AppWindow.h"
#include "ConsoleLog.h"
#include "Constants.h"
#include "IsolatedConfigFolders.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "ObjectDatabase.h"
#include "PDFCreator.h"
#include "PDFSettingsLocalStore.h"
#include "PDFSettingsViewController.h"
#include "PeloraButton.h"
#include "PeloraForm.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "RawSql.h"
#include "RealmDBHandler.h"
#include "RecordingMediaPicker.h"
#include "RecordingURLOpener.h"
#include "RecordingWebView.h"
#include "ScopedSharedService.h"
#include "TabBarController.h"
#include "TabCoordinator.h"
#include "TabCoordinatorDecorator.h"
#include "TabFourCoordinator.h"
#include "TempRoot.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace settingstest {

// Runs sql on the app's database file, as another program would.
inline void rawSql(const QString &sql)
{
    ::rawSql(RealmDBHandler::shared().database()->filePath(), sql);
}

// Reads through a fresh PDFSettingsLocalStore each call and returns whatever its fetch yields, an
// empty optional included.
inline std::optional<PDFSettings> storedSettings()
{
    return PDFSettingsLocalStore().fetch();
}

class SettingsTabTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The clock is switched first so that timers started while the tabs start only fire when a
        // test calls advance.
        MainScheduler::useTestClock(true);
        PDFCreator::setDocumentsRoot(root.documents());
        // The addresses file is written before the window exists, so it is on disk before any
        // screen is built.
        writeWebPages();
        window = std::make_unique<AppWindow>();
        decorator = std::make_shared<TabCoordinatorDecorator>(window.get());
        tabs->setCoordinator(decorator);
        tabs->startDecorator();
        tabs->start();
        window->resize(390, 844);
        window->show();
        settle();
        // Index 3 is the settings tab (settingsTab reads the decorator's child 3); each switch is
        // followed by settle so the new screen has appeared.
        bar()->setSelectedIndex(3);
        settle();
    }
    void TearDown() override
    {
        // The window goes first and settleUi runs its deferred deletions; pending scheduler tasks
        // are then dropped before the test clock is turned off, and database connections are
        // closed last.
        window.reset();
        settleUi();
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
        ObjectDatabase::closeThreadConnections();
    }

    // Lets screen changes happen and fade-ins end.
    static void settle()
    {
        settleUi();
        // The first settleUi runs queued events, advance fires test-clock timers due within 0.35 s
        // such as fade-ins, and the second settleUi handles what those timers posted.
        MainScheduler::advance(0.35);
        settleUi();
    }

    // The installation's web addresses, all allowed ones.
    void writeWebPages(const QJsonObject &addresses = defaultAddresses())
    {
        // Truncate makes a shorter file fully replace a longer one; a failed ASSERT_TRUE returns
        // only from this helper.
        QDir().mkpath(root.applicationSupport());
        QFile file(root.applicationSupport() + QStringLiteral("/WebPages.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(addresses).toJson());
    }
    static QJsonObject defaultAddresses()
    {
        return QJsonObject{{"contactPage", "https://support.pelora.test/contact"},
                           {"privacyPolicy", "https://support.pelora.test/privacy"},
                           {"terms", "https://support.pelora.test/terms"},
                           {"storePage", "https://store.pelora.test/app/peloraforms"},
                           {"chat", "https://chat.pelora.test/send?phone=1"}};
    }

    TabBarController *bar() const { return decorator->tabBarController(); }
    std::shared_ptr<TabFourCoordinator> settingsTab() const
    {
        // at(3) throws if the decorator has fewer than four children, and the cast yields null if
        // child 3 is not a TabFourCoordinator.
        return std::dynamic_pointer_cast<TabFourCoordinator>(decorator->children.at(3));
    }
    NavigationController *navigation() const { return settingsTab()->coordinator()->navigationController(); }
    size_t childCount() const { return settingsTab()->coordinator()->childCoordinators().size(); }
    PDFSettingsViewController *menu() const
    {
        // value(0) gives null on an empty stack, and qobject_cast gives null if the bottom screen
        // is not the settings menu.
        return qobject_cast<PDFSettingsViewController *>(navigation()->viewControllers().value(0));
    }
    // Leaves the tab and comes back: one more appearance of the menu.
    void reappear()
    {
        bar()->setSelectedIndex(0);
        settle();
        bar()->setSelectedIndex(3);
        settle();
    }
    void goBack()
    {
        navigation()->popViewController();
        settle();
    }

    // The menu's row whose title or label is text.
    PeloraFormRow *row(const QString &text) const
    {
        PeloraForm *form = menu()->form();
        if (!form)
            return nullptr;
        const QList<PeloraFormRow *> rows = form->formRows();
        const auto &models = form->peloraRows();
        // Views and row models are walked in step, bounded by the shorter list, and the first row
        // whose header title or placeholder label equals text exactly wins.
        for (int i = 0; i < rows.size() && i < models.size(); ++i) {
            const auto header = models[i]->rowHeader();
            const auto input = models[i]->inputType();
            if ((header && header->title() == text) || (input && input->rowplaceHolderLabel() == text))
                return rows[i];
        }
        return nullptr;
    }
    template <class Control> Control *control(const QString &text) const
    {
        PeloraFormRow *found = row(text);
        // Null when no row matches or its control is not a Control.
        return found ? qobject_cast<Control *>(found->rowInputView()->control()) : nullptr;
    }
    // Scrolls the row into view and clicks it, as a person taps a row.
    void tap(const QString &text)
    {
        PeloraFormRow *found = row(text);
        ASSERT_NE(found, nullptr) << text.toStdString();
        QWidget *target = found->rowInputView()->control();
        ASSERT_NE(target, nullptr) << text.toStdString();
        // Scrolls the form so the click lands on a visible part of the control.
        menu()->form()->ensureWidgetVisible(target);
        settleUi();
        QTest::mouseClick(target, Qt::LeftButton);
        settle();
    }
    void pressSaveSettings()
    {
        PeloraButton *save = menu()->form()->submitButton();
        menu()->form()->ensureWidgetVisible(save);
        settleUi();
        QTest::mouseClick(save, Qt::LeftButton);
        // The button acts after its press animation.
        MainScheduler::advance(0.2);
        settle();
    }

    // root and config are declared first so the folders exist before the services below and the
    // window are created.
    TempRoot root;
    IsolatedConfigFolders config;
    std::shared_ptr<RecordingMediaPicker> picker = std::make_shared<RecordingMediaPicker>();
    // Each ScopedSharedService installs its recorder while the fixture lives; tests read picker
    // and opener to see what was asked.
    ScopedSharedService<MediaPicker> pickerInstalled{picker};
    std::shared_ptr<RecordingURLOpener> opener = std::make_shared<RecordingURLOpener>();
    ScopedSharedService<ExternalURLOpener> openerInstalled{opener};
    ScopedRecordingWebViews webViews;
    std::unique_ptr<AppWindow> window;
    std::shared_ptr<TabCoordinatorDecorator> decorator;
    // tabs is created with the fixture, and SetUp only attaches the decorator and starts it.
    std::shared_ptr<TabCoordinator> tabs = std::make_shared<TabCoordinator>();
};

} // namespace settingstest
