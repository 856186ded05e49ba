#include "DashboardScreen.h"

#include "ConsoleLog.h"
#include "Constants.h"
#include "GridViewBase.h"
#include "MainScheduler.h"
#include "Toast.h"
#include "ViewAnimator.h"

#include <QMargins>
#include <QPalette>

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
    // The grid's top and bottom offsets, measured from the window's edges as
    // on a phone; the bars take their share of them.
    const int top = static_cast<int>(std::lround(Constants::NavBar::contentTopOffset()));
    const int bottom = static_cast<int>(std::lround(-Constants::FloatingButton::bottomOffset()));
    pinToContent(grid, QMargins(0, top, 0, bottom));
}

void DashboardScreen::fadeIn()
{
    ViewAnimator::fadeIn(this, 0.75, 0.3);
}

void DashboardScreen::showHintLater()
{
    // Dropped when the screen goes first. A hint still up from an earlier
    // appearance is replaced, not stacked on.
    MainScheduler::after(1.0, this, [this] {
        Toast::show(this, Constants::Hint::goToBuildForms(), Constants::Hint::displayDuration());
    });
}

void DashboardScreen::printTile(const std::optional<PeloraGridModel> &tile)
{
    if (!tile) {
        ConsoleLog::debug(QStringLiteral("nil"));
        return;
    }
    const auto field = [](const std::optional<QString> &value) {
        return value ? QLatin1Char('"') + *value + QLatin1Char('"') : QStringLiteral("nil");
    };
    ConsoleLog::debug(
        QStringLiteral("PeloraGridModel(identifier: %1, name: %2, templateName: %3, count: %4)")
            .arg(field(tile->identifier), field(tile->name), field(tile->templateName), field(tile->count)));
}
