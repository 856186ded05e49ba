#pragma once

// The settings editors as a person meets them: in the app's window, each
// editor in a hosting screen pushed on a navigation stack (as the settings
// tab opens it), on a temporary tree; and what a person does on them.
#include "AlertController.h"
#include "AlertDriving.h"
#include "AppWindow.h"
#include "BrandingEditorView.h"
#include "BrandingSaveButton.h"
#include "CompanyViewRow.h"
#include "HostingViewController.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "ObjectDatabase.h"
#include "TempRoot.h"
#include "ThemeSwatchButton.h"
#include "UiTestSupport.h"
#include "ViewController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

namespace branding {

// Replaces what the row's field holds with text, key by key.
inline void typeInto(CompanyViewRow *row, const QString &text)
{
    QLineEdit *field = row->textField();
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

inline void click(QAbstractButton *button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    settleUi();
}

inline ThemeSwatchButton *swatch(QWidget *editor, const QString &themeName)
{
    return editor->findChild<ThemeSwatchButton *>(themeName + QStringLiteral("Swatch"));
}

// A window with a navigation stack whose root is a plain screen (the
// settings menu's place), on a temporary tree, with the test clock.
class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainScheduler::useTestClock(true);
        navigation = new NavigationController(new ViewController);
        window->resize(AppWindow::defaultWidth, AppWindow::defaultHeight);
        window->setRootViewController(navigation);
        window->show();
        QApplication::setActiveWindow(window.get());
        settleUi();
    }
    void TearDown() override
    {
        window.reset();
        settleUi();
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
        ObjectDatabase::closeThreadConnections();
    }

    // Pushes a screen hosting the editor, from the screen on top, as the
    // settings tab does; the editor has read its record when this returns.
    template <class Editor> Editor *push(Editor *editor)
    {
        EXPECT_NE(BrandingEditorView::push(top(), editor), nullptr);
        settleUi();
        return editor;
    }
    ViewController *top() const { return navigation->topViewController(); }
    bool isShown(BrandingEditorView *editor) const
    {
        auto *host = qobject_cast<HostingViewController *>(top());
        return host && host->rootView() == editor;
    }
    void back()
    {
        navigation->popViewController();
        settleUi();
    }
    void save(BrandingEditorView *editor) { click(editor->saveButton()); }

    TempRoot root;
    std::unique_ptr<AppWindow> window = std::make_unique<AppWindow>();
    NavigationController *navigation = nullptr;
};

} // namespace branding
