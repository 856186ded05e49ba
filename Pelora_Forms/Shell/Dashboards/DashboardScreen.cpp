#include "DashboardScreen.h"

#include "ConsoleLog.h"
#include "Constants.h"
#include "GridViewBase.h"
#include "MainScheduler.h"
#include "Toast.h"
#include "ViewAnimator.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

DashboardScreen::DashboardScreen(QWidget *parent) : ViewController(parent) {}

DashboardScreen::~DashboardScreen() = default;

void DashboardScreen::setUpView(const QString &title)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    setTitle(title);
}

void DashboardScreen::embed(Tessary::GridViewBase *grid)
{
    m_grid = grid;
    addChildViewController(grid);
    grid->show();
    layoutGrid();
}

void DashboardScreen::layoutGrid()
{
    if (!m_grid)
        return;
    // The offsets are measured from the window's edges, as on a phone, where
    // a screen runs under its bars; here the bars sit outside the screen, so
    // only what they leave of the offsets is inset.
    const QWidget *window = this->window();
    const int top = window == this ? 0 : mapTo(window, QPoint(0, 0)).y();
    const int below = window == this ? 0 : window->height() - (top + height());
    const int topInset = std::max(0, static_cast<int>(std::lround(Constants::NavBar::contentTopOffset())) - top);
    const int bottomInset =
        std::max(0, static_cast<int>(std::lround(-Constants::FloatingButton::bottomOffset())) - below);
    m_grid->setGeometry(0, topInset, width(), std::max(0, height() - topInset - bottomInset));
}

void DashboardScreen::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutGrid();
}

void DashboardScreen::showEvent(QShowEvent *event)
{
    ViewController::showEvent(event);
    layoutGrid();
}

void DashboardScreen::fadeIn()
{
    ViewAnimator::fadeIn(this, 0.75, 0.3);
}

void DashboardScreen::showHintLater()
{
    // Dropped when the screen goes first.
    MainScheduler::after(1.0, this, [this] {
        Toast::show(this, Constants::Hint::goToBuildForms(), Constants::Hint::displayDuration());
    });
}

void DashboardScreen::printTile(const std::optional<PeloraGridModel> &tile)
{
    if (!tile) {
        ConsoleLog::print(QStringLiteral("nil"));
        return;
    }
    const auto field = [](const std::optional<QString> &value) {
        return value ? QLatin1Char('"') + *value + QLatin1Char('"') : QStringLiteral("nil");
    };
    ConsoleLog::print(
        QStringLiteral("PeloraGridModel(identifier: %1, name: %2, templateName: %3, count: %4)")
            .arg(field(tile->identifier), field(tile->name), field(tile->templateName), field(tile->count)));
}
