#pragma once

#include "PeloraGridModel.h"
#include "ViewController.h"

#include <QPointer>
#include <QString>

#include <optional>

namespace Tessary {
class GridViewBase;
}

// What the two dashboards share: a white screen with an embedded grid
// between the bars, the fade-in on each appearance and the delayed
// empty-state hint.
class DashboardScreen : public ViewController {
    Q_OBJECT
public:
    ~DashboardScreen() override;

protected:
    explicit DashboardScreen(QWidget *parent = nullptr);

    void setUpView(const QString &title);
    // Adds the grid as a child screen and keeps it between the top and bottom
    // offsets of the content.
    void embed(Tessary::GridViewBase *grid);
    // From 0.75 to full opacity over 0.3 s.
    void fadeIn();
    // The "Go to 'Build Forms'" toast, 1.0 s from now, for the hint duration.
    void showHintLater();
    // Writes a tapped tile to the console.
    static void printTile(const std::optional<PeloraGridModel> &tile);

private:
    QPointer<Tessary::GridViewBase> m_grid;
};
