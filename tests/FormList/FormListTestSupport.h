#pragma once

// Saved forms and templates as the app stores them, and the forms tab as the
// app starts it, in a window, with the workbook preview recording; and what
// a person does on the forms list: tap a tile or a row, type a search, swipe
// a row, press a button or an alert action.
#include "AlertController.h"
#include "AlertDriving.h"
#include "AppPaths.h"
#include "AppWindow.h"
#include "ConsoleLog.h"
#include "Constants.h"
#include "FilledForms.h"
#include "FloatingButton.h"
#include "ListDriving.h"
#include "MainCoordinatorDecorator.h"
#include "MainScheduler.h"
#include "NavigationBar.h"
#include "NavigationController.h"
#include "ObjectDatabase.h"
#include "PeloraDashboardViewController.h"
#include "PeloraFormEntity.h"
#include "PeloraFormEntityLocalStore.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "PeloraFormTemplate.h"
#include "PeloraFormVistrel.h"
#include "PeloraPicker.h"
#include "PeloraPickerView.h"
#include "PeloraTemplateNameForm.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"
#include "RecordingDocumentPresenter.h"
#include "ScopedSharedService.h"
#include "SelectTemplateViewController.h"
#include "SwipeGesture.h"
#include "TabOneCoordinator.h"
#include "TempRoot.h"
#include "UiTestSupport.h"

#include "Tavrix/ListTableRow.h"
#include "Tavrix/ListTableView.h"
#include "Tavrix/SwipeActionButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <optional>

namespace formlist {

// One row of a stored form: its title, value and pictures (an "Add image"
// row when it has pictures).
struct RowValue {
    QString title;
    std::optional<QString> value;
    QList<QByteArray> pictures = {};
};
using Values = QList<RowValue>;

inline std::shared_ptr<ObjectDatabase> database()
{
    return RealmDBHandler::shared().database();
}

// A template of these row titles, each a text box.
inline void storeTemplate(const QString &templateName, const QStringList &titles = {QStringLiteral("Form name")})
{
    ASSERT_FALSE(database()->write([&](WriteTransaction &t) {
        for (const QString &title : titles) {
            PeloraFormTemplate row;
            row.title = title;
            row.templateName = templateName;
            row.inputType = QStringLiteral("Text box");
            row.isMandatory = QStringLiteral("No");
            row.primaryId = RecordKeys::templateRowKey(title, templateName);
            t.add(row);
        }
    }));
}

// A saved form with a text row per value (title, value).
inline void storeForm(const QString &formId, const std::optional<QString> &formName,
                      const std::optional<QString> &templateName, const Values &values = {})
{
    PeloraFormEntity form;
    form.formId = formId;
    form.formName = formName;
    form.template_ = templateName;
    for (const RowValue &value : values) {
        PeloraFormTemplate copy;
        copy.primaryId = RecordKeys::rowKey(formId, value.title);
        copy.title = value.title;
        copy.inputType = value.pictures.isEmpty() ? QStringLiteral("Text box") : QStringLiteral("Add image");
        copy.imageAttachments = value.pictures;
        copy.templateName = templateName;
        PeloraFormRowEntity row;
        row.primaryId = copy.primaryId;
        row.checkedInValue = value.value;
        row.rowTemplate = copy;
        form.rowEntities.append(row);
    }
    const std::shared_ptr<ObjectDatabase> db = database();
    ASSERT_TRUE(db);
    ASSERT_EQ(FilledForms::save(*db, form), std::nullopt);
}

inline std::optional<PeloraFormEntity> storedForm(const QString &formId)
{
    return PeloraFormEntityLocalStore().fetch(formId, database());
}

inline QList<PeloraFormEntity> storedForms()
{
    return database()->objects<PeloraFormEntity>().value_or(QList<PeloraFormEntity>());
}

inline void advance(double seconds)
{
    MainScheduler::advance(seconds);
    settleUi();
}

// The template picker's one choice row.
inline PeloraPicker *choiceRow(SelectTemplateViewController *picker)
{
    const QList<PeloraFormRow *> rows = picker ? picker->form()->formRows() : QList<PeloraFormRow *>();
    return rows.isEmpty() ? nullptr : dynamic_cast<PeloraPicker *>(rows.first()->rowInputView()->control());
}

// Opens an option row, clicks the option and closes the row again.
inline void chooseOption(PeloraPicker *row, const QString &option)
{
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 3, 22));
    settleUi();
    PeloraPickerView *list = row->pickerView();
    const QList<QListWidgetItem *> found = list->findItems(option, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << option.toStdString();
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    settleUi();
}

inline void chooseTemplate(SelectTemplateViewController *picker, const QString &option)
{
    chooseOption(choiceRow(picker), option);
}

// The forms tab started in a window on a temporary root, the test clock
// running and the workbook preview recording.
class FormsTabFixture : public ::testing::Test {
protected:
    void SetUp() override { MainScheduler::useTestClock(true); }
    void TearDown() override
    {
        window.reset();
        settleUi();
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
        ObjectDatabase::closeThreadConnections();
    }

    void start()
    {
        tab->setCoordinator(std::make_shared<MainCoordinatorDecorator>());
        tab->start();
        window->resize(390, 844);
        window->setRootViewController(navigation());
        window->show();
        QApplication::setActiveWindow(window.get());
        settleUi();
    }
    NavigationController *navigation() const { return tab->coordinator()->navigationController(); }
    PeloraDashboardViewController *dashboard() const
    {
        return qobject_cast<PeloraDashboardViewController *>(navigation()->viewControllers().value(0));
    }
    PeloraFormVistrel *list() const { return qobject_cast<PeloraFormVistrel *>(navigation()->topViewController()); }
    std::size_t children() const { return tab->coordinator()->childCoordinators().size(); }

    // The tile (0 is "All Forms", then the templates sorted), tapped; the
    // list shows its rows on the next turn of the main loop.
    void openTile(int tile)
    {
        QWidget *cell = dashboard()->gridView()->cellAt(tile);
        ASSERT_NE(cell, nullptr) << "no tile " << tile;
        QTest::mouseClick(cell, Qt::LeftButton);
        settleUi();
        advance(0);
    }
    // Pushes the list of a template (none: all forms) as the tab does.
    void openList(const std::optional<QString> &templateName)
    {
        tab->showFormList(nullptr, templateName);
        settleUi();
        advance(0);
    }
    // The names on the cards in the list now.
    QStringList shownNames() const
    {
        QStringList names;
        const auto &rows = list()->listView()->data();
        if (!rows)
            return names;
        for (const Tavrix::ListUIModelPtr &row : *rows)
            names.append(row->formName.value_or(QStringLiteral("<none>")));
        return names;
    }
    QStringList shownIds() const
    {
        QStringList ids;
        const auto &rows = list()->listView()->data();
        if (!rows)
            return ids;
        for (const Tavrix::ListUIModelPtr &row : *rows)
            ids.append(row->name.value_or(QStringLiteral("<none>")));
        return ids;
    }
    Tavrix::ListTableView *table() const { return list()->listView()->listTableView(); }

    // A press on the row, a drag to the left, the release, and the button.
    void swipe(const QString &name, const QString &action)
    {
        const int index = static_cast<int>(shownNames().indexOf(name));
        ASSERT_GE(index, 0) << name.toStdString() << " is not shown";
        table()->scrollToRow(index);
        settleUi();
        Tavrix::ListTableRow *row = table()->rowView(index);
        ASSERT_NE(row, nullptr);
        Tavrix::SwipeActionButton *button = swipeOpen(row, action);
        ASSERT_NE(button, nullptr) << action.toStdString() << " is not offered for " << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settleUi();
    }
    void tapRow(const QString &name)
    {
        const int index = static_cast<int>(shownNames().indexOf(name));
        ASSERT_GE(index, 0) << name.toStdString() << " is not shown";
        tapListRow(table(), index);
    }
    void search(const QString &text) { typeInSearch(list()->searchField(), text); }
    QToolButton *barButton(const QString &objectName) const
    {
        return navigation()->navigationBar()->findChild<QToolButton *>(objectName);
    }
    void tapBarButton(const QString &objectName)
    {
        QToolButton *button = barButton(objectName);
        ASSERT_NE(button, nullptr) << objectName.toStdString();
        ASSERT_TRUE(button->isVisible()) << objectName.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settleUi();
    }
    // The floating "+": it shrinks for 0.1 s before it acts.
    void tapPlus()
    {
        FloatingButton *plus = list()->floatingButton();
        ASSERT_TRUE(plus->isVisible());
        QTest::mouseClick(plus, Qt::LeftButton);
        advance(0.1);
    }
    void back()
    {
        navigation()->popViewController();
        settleUi();
        advance(0);
    }

    TempRoot root;
    ConsoleLog::Capture console;
    std::shared_ptr<RecordingDocumentPresenter> preview = std::make_shared<RecordingDocumentPresenter>();
    ScopedSharedService<DocumentPresenter> previewInstalled{preview};
    std::shared_ptr<TabOneCoordinator> tab = std::make_shared<TabOneCoordinator>();
    std::unique_ptr<AppWindow> window = std::make_unique<AppWindow>();
};

} // namespace formlist
