/*
 * Checks that widgets keep readable text under a dark desktop palette. Covered are the bars, tab
 * titles, a field and label, the in-view bar, a category tile, toast, busy overlay, popover and
 * both alert styles. The fixture swaps in the dark palette in SetUp. TearDown drops the window
 * first, then restores the palette, reinstalls UiAppearance and turns the test clock off.
 * expectReadable grabs the whole window once and measures drawnContrast over each widget's
 * rectangle mapped into window coordinates. Each text carries its own required ratio.
 */
#include "AlertController.h"
#include "AppWindow.h"
#include "BusyOverlay.h"
#include "CategoryCell.h"
#include "Color.h"
#include "CustomNavigationBar.h"
#include "DrawnContrast.h"
#include "MainScheduler.h"
#include "NavigationBar.h"
#include "NavigationController.h"
#include "PopoverMenu.h"
#include "TabBar.h"
#include "TabBarController.h"
#include "Toast.h"
#include "UiAppearance.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// What a dark desktop theme hands every application: light text on dark
// surfaces.
QPalette darkDesktopPalette()
{
    // The same colours are set for the Active, Inactive and Disabled groups, so a widget in any
    // state is drawn with dark surfaces and light text.
    QPalette p;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Window, QColor(35, 35, 38));
        p.setColor(g, QPalette::WindowText, QColor(235, 235, 235));
        p.setColor(g, QPalette::Base, QColor(25, 25, 28));
        p.setColor(g, QPalette::Text, QColor(235, 235, 235));
        p.setColor(g, QPalette::Button, QColor(50, 50, 55));
        p.setColor(g, QPalette::ButtonText, QColor(240, 240, 240));
        p.setColor(g, QPalette::ToolTipBase, QColor(50, 50, 55));
        p.setColor(g, QPalette::ToolTipText, QColor(240, 240, 240));
        p.setColor(g, QPalette::Highlight, QColor(60, 90, 160));
        p.setColor(g, QPalette::HighlightedText, Qt::white);
    }
    return p;
}

QRect inWindow(const QWidget *w)
{
    // Gives the widget's rectangle in the coordinates of its top-level window, which is the image
    // expectReadable grabs. A widget at (20, 100) inside a screen placed 50 pixels down yields a
    // rectangle starting at (20, 150) with the widget's size.
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

struct Text {
    QString what;
    // Held by QPointer so a widget destroyed before the check reads as null and fails the
    // assertion instead of being dereferenced.
    QPointer<QWidget> widget;
    double needed; // 4.5 for body text, 3 for the secondary grey of the tab bar
};

class DarkDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Turned on before any widget is built, and turned off again as the last step of TearDown.
        MainScheduler::useTestClock(true);
        saved = QApplication::palette();
        QApplication::setPalette(darkDesktopPalette());
    }
    void TearDown() override
    {
        // The window and its widgets go, and pending events settle, before the saved palette and
        // appearance are put back.
        window.reset();
        settleUi();
        QApplication::setPalette(saved);
        UiAppearance::install();
        MainScheduler::useTestClock(false);
    }
    void expectReadable(const QList<Text> &texts)
    {
        settleUi();
        // Converted once to RGB32 so every contrast measurement reads pixels in one known format.
        const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const Text &t : texts) {
            SCOPED_TRACE(t.what.toStdString());
            // A missing or hidden widget stops the check, since its rectangle would measure
            // whatever is drawn beneath it.
            ASSERT_TRUE(t.widget);
            ASSERT_TRUE(t.widget->isVisible());
            EXPECT_GE(drawnContrast(shot, inWindow(t.widget)), t.needed);
        }
    }
    QPalette saved;
    std::unique_ptr<AppWindow> window;
};

} // namespace

TEST_F(DarkDesktop, BarsAlertsSheetsToastsOverlaysPopoversAndTilesKeepTheirLightReadableLook)
{
    window = std::make_unique<AppWindow>();
    window->setTintColor(appBlueColor());
    auto *screen = new ViewController;
    screen->setTitle("Details");
    auto *field = new QLineEdit("Typed text", screen);
    field->setGeometry(20, 100, 200, 30);
    auto *plain = new QLabel("A plain label", screen);
    plain->setGeometry(20, 140, 200, 30);
    auto *inView = new CustomNavigationBar(screen);
    inView->setGeometry(0, 180, 390, 50);
    inView->setTitleText(QString("Rename"));
    auto *tile = new CategoryCell(screen);
    tile->setGeometry(20, 240, 171, 136);
    tile->configure(
        PeloraGridModel{QStringLiteral("PeloraGridModel"), std::nullopt, QString("Inspection"), QString("3")});
    auto *nav = new NavigationController(new ViewController);
    nav->setTitle("Forms");
    auto *tabs = new TabBarController;
    auto *other = new NavigationController(new ViewController);
    other->setTitle("PDFs");
    tabs->setViewControllers({nav, other});
    window->setRootViewController(tabs);
    window->show();
    settleUi();
    // Pushed only after the tabs are shown and settled, so the bar shows a back button for
    // `screen` as well as a title.
    nav->pushViewController(screen); // with a back button
    settleUi();

    expectReadable({
        {"navigation bar title", nav->navigationBar()->titleLabel(), 4.5},
        {"navigation bar back button", nav->navigationBar()->backButton(), 4.5},
        {"selected tab title", tabs->tabBar()->button(0), 4.5},
        {"other tab title", tabs->tabBar()->button(1), 3.0},
        {"text field", field, 4.5},
        {"plain label", plain, 4.5},
        {"in-view bar title", inView->title(), 4.5},
        {"in-view bar Cancel", inView->backButton(), 4.5},
        {"tile name", tile->lblCategory.data(), 4.5},
        {"tile count", tile->lblCount.data(), 4.5},
    });

    Toast *toast = Toast::show(screen, "Go to 'Build Forms' to create a new form template", 7.0);
    expectReadable({{"toast", toast, 4.5}});

    // Each overlay or popover is checked in its own grab and removed before the next one, so later
    // shots don't contain it.
    BusyOverlay *busy = BusyOverlay::show(screen, "Generating PDF...");
    expectReadable({{"busy overlay message", busy->findChild<QLabel *>(), 4.5}});
    BusyOverlay::hide(screen);

    PopoverMenu menu;
    auto *content = new QWidget;
    auto *items = new QVBoxLayout(content);
    auto *share = new QPushButton("Share", content);
    items->addWidget(share);
    // Anchored to the in-view bar's back button, which is already on screen.
    menu.show(content, inView->backButton());
    expectReadable({{"popover item", share, 4.5}});
    menu.dismiss();

    // Both styles go through the same checks. Each alert is dismissed with Cancel and the UI
    // settled before the next style is presented.
    for (auto style : {AlertController::Style::Alert, AlertController::Style::ActionSheet}) {
        auto *alert = new AlertController("Confirm delete", "Delete this form for good?", style);
        alert->addAction("Delete", AlertAction::Style::Destructive);
        alert->addAction("Cancel", AlertAction::Style::Cancel);
        screen->present(alert);
        settleUi();
        const QString kind = style == AlertController::Style::Alert ? "alert " : "action sheet ";
        expectReadable({
            {kind + "title", alert->findChild<QLabel *>("alertTitle"), 4.5},
            {kind + "message", alert->findChild<QLabel *>("alertMessage"), 4.5},
            {kind + "Cancel", alert->findChild<QPushButton *>("alertAction:Cancel"), 4.5},
            {kind + "Delete", alert->findChild<QPushButton *>("alertAction:Delete"), 3.0},
        });
        alert->pressAction("Cancel");
        settleUi();
    }
}
