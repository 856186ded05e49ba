#pragma once

// The PDF tab as the app starts it, in a window, on a temporary tree, with
// the desktop services replaced by recording fakes; and what a person does
// on it: tap a tile, type, swipe a row, press a button or an alert action.
#include "AlertController.h"
#include "AlertDriving.h"
#include "AppPaths.h"
#include "AppWindow.h"
#include "CustomNavigationBar.h"
#include "ListDriving.h"
#include "MainCoordinatorDecorator.h"
#include "MainScheduler.h"
#include "NameDialogViewController.h"
#include "NavigationBar.h"
#include "NavigationController.h"
#include "ObjectDatabase.h"
#include "PDFListUIModel.h"
#include "PDFVistrel.h"
#include "PeloraButton.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "PeloraPDFDashboardViewController.h"
#include "PeloraTemplateNameForm.h"
#include "RecordingDocumentPresenter.h"
#include "RecordingFilePicker.h"
#include "RecordingMailComposer.h"
#include "ScopedSharedService.h"
#include "SwipeGesture.h"
#include "TabThreeCoordinator.h"
#include "TempRoot.h"
#include "UiTestSupport.h"

#include "Tavrix/ListTableRow.h"
#include "Tavrix/ListTableView.h"
#include "Tavrix/SwipeActionButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QToolButton>

namespace pdftab {

// A real PDF of `pages` pages, each saying its number.
inline QByteArray pdfBytes(int pages = 1)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(200, 200, QStringLiteral("Page %1").arg(i + 1));
    }
    painter.end();
    return data;
}

inline QString pdfRoot()
{
    return AppPaths::documents() + QStringLiteral("/PDF");
}

inline QString filePath(const QString &folder, const QString &name)
{
    return pdfRoot() + QLatin1Char('/') + folder + QLatin1Char('/') + name;
}

inline QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &data)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(data);
}

// PDFs of a folder of the tree.
inline void makeFolder(const QString &folder, const QStringList &names = {})
{
    ASSERT_TRUE(QDir().mkpath(pdfRoot() + QLatin1Char('/') + folder));
    for (const QString &name : names)
        writeFile(filePath(folder, name), pdfBytes());
}

// The names in a folder, sorted.
inline QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(pdfRoot() + QLatin1Char('/') + folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

// What a person does in a one-value dialog.
struct Dialog {
    static QLineEdit *field(NameDialogViewController *dialog, int row)
    {
        const QList<PeloraFormRow *> rows = dialog->form()->formRows();
        if (row >= rows.size())
            return nullptr;
        return qobject_cast<QLineEdit *>(rows.at(row)->rowInputView()->control());
    }
    static void type(NameDialogViewController *dialog, int row, const QString &text)
    {
        QLineEdit *edit = field(dialog, row);
        ASSERT_NE(edit, nullptr) << "row " << row << " has no text field";
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    static void erase(NameDialogViewController *dialog, int row)
    {
        QLineEdit *edit = field(dialog, row);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    // The button's action runs as its shrink ends.
    static void press(NameDialogViewController *dialog)
    {
        QTest::mouseClick(dialog->form()->submitButton(), Qt::LeftButton);
        MainScheduler::advance(0.15);
        settleUi();
    }
};

inline void advance(double seconds)
{
    MainScheduler::advance(seconds);
    settleUi();
}

// The PDF tab started in a window, with the file picker, the mail composer
// and the preview recording.
class PDFTabFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainScheduler::useTestClock(true);
        QDir().mkpath(pdfRoot());
    }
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
        window->setRootViewController(navigation());
        window->show();
        QApplication::setActiveWindow(window.get());
        settleUi();
    }
    NavigationController *navigation() const { return tab->coordinator()->navigationController(); }
    PeloraPDFDashboardViewController *dashboard() const
    {
        return qobject_cast<PeloraPDFDashboardViewController *>(navigation()->viewControllers().value(0));
    }
    PDFVistrel *list() const { return qobject_cast<PDFVistrel *>(navigation()->topViewController()); }
    template <class Dialog> Dialog *presented() const
    {
        settleUi();
        return window->findChild<Dialog *>(QString(), Qt::FindChildrenRecursively);
    }

    // The tile of the folder (tiles are sorted by name), tapped; the list
    // shows its rows on the next turn of the main loop.
    void openFolder(int tile)
    {
        QTest::mouseClick(dashboard()->gridView()->cellAt(tile), Qt::LeftButton);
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
            names.append(row->name.value_or(QStringLiteral("<none>")));
        return names;
    }
    Tavrix::ListTableView *table() const { return list()->listView()->listTableView(); }
    int rowOf(const QString &name) const { return static_cast<int>(shownNames().indexOf(name)); }

    // A press on the row, a drag to the left, the release, and the button.
    void swipe(const QString &name, const QString &action)
    {
        const int index = rowOf(name);
        ASSERT_GE(index, 0) << name.toStdString() << " is not shown";
        swipeRow(index, action);
    }
    void swipeRow(int index, const QString &action)
    {
        table()->scrollToRow(index);
        settleUi();
        Tavrix::ListTableRow *row = table()->rowView(index);
        ASSERT_NE(row, nullptr);
        Tavrix::SwipeActionButton *button = swipeOpen(row, action);
        ASSERT_NE(button, nullptr) << action.toStdString() << " is not offered for row " << index;
        QTest::mouseClick(button, Qt::LeftButton);
        settleUi();
    }
    // The shown row of that name lying in that folder, or -1.
    int rowIn(const QString &name, const QString &folder) const
    {
        const QStringList names = shownNames();
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i) == name && PDFListUIModel::folderOf(list()->rowAt({0, i})) == folder)
                return i;
        }
        return -1;
    }
    void tapRow(const QString &name) { tapRowAt(rowOf(name)); }
    void tapRowAt(int index) { tapListRow(table(), index); }
    void search(const QString &text) { typeInSearch(list()->searchField(), text); }
    QToolButton *barButton(const QString &objectName) const
    {
        return navigation()->navigationBar()->findChild<QToolButton *>(objectName);
    }

    TempRoot root;
    std::shared_ptr<RecordingFilePicker> picker = std::make_shared<RecordingFilePicker>();
    ScopedSharedService<FilePicker> pickerInstalled{picker};
    std::shared_ptr<RecordingMailComposer> mail = std::make_shared<RecordingMailComposer>();
    ScopedSharedService<MailComposer> mailInstalled{mail};
    std::shared_ptr<RecordingDocumentPresenter> preview = std::make_shared<RecordingDocumentPresenter>();
    ScopedSharedService<DocumentPresenter> previewInstalled{preview};
    std::shared_ptr<TabThreeCoordinator> tab = std::make_shared<TabThreeCoordinator>();
    std::unique_ptr<AppWindow> window = std::make_unique<AppWindow>();
};

} // namespace pdftab
