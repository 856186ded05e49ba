#pragma once

#include "AdDelegate.h"
#include "AdRevenueDelegate.h"
#include "AppOpenAd.h"
#include "CategoryCell.h"
#include "CoordinateableView.h"
#include "DashboardScreen.h"
#include "DashboardViewModel.h"
#include "GridView.h"
#include "PeloraDashboardCoordinatorDelegate.h"

#include <QPointer>

#include <memory>

// The root screen of the forms tab: a tile for all saved forms, then one per
// template, each with its number of saved forms; a tap asks the tab for that
// template's forms. It also owns the app-open advertisement, loaded once.
class PeloraDashboardViewController : public DashboardScreen,
                                      public CoordinateableView<PeloraDashboardCoordinatorDelegate>,
                                      public AdDelegate,
                                      public AdRevenueDelegate {
    Q_OBJECT
public:
    using Grid = Tessary::Tessary<CategoryCell, PeloraGridModel>;

    explicit PeloraDashboardViewController(QWidget *parent = nullptr);
    ~PeloraDashboardViewController() override;

    AppOpenAd *appOpenAd() const { return m_appOpenAd.get(); }

    // Made on first use; the grid starts with it, each later appearance
    // reads a new one and hands it to the grid.
    std::shared_ptr<DashboardViewModel> viewModel();
    void setViewModel(std::shared_ptr<DashboardViewModel> viewModel)
    {
        m_viewModel = std::move(viewModel);
        m_viewModelShown = false;
    }
    // Made on first use from viewModel.
    Grid *gridView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void embedGrid();
    void showNoTemplateHint();

    // Each callback is written to the console; a loaded ad is shown at once.
    void didLoad(FullScreenAd &ad) override;
    void didFailToLoadAd(const QString &adUnitIdentifier, const QString &error) override;
    void didDisplay(FullScreenAd &ad) override;
    void didHide(FullScreenAd &ad) override;
    void didClick(FullScreenAd &ad) override;
    void didFailToDisplay(FullScreenAd &ad, const QString &error) override;
    void didExpand(FullScreenAd &ad) override;
    void didCollapse(FullScreenAd &ad) override;
    void didPayRevenue(FullScreenAd &ad) override;

private:
    void didSelectTile(const std::optional<PeloraGridModel> &tile);

    std::unique_ptr<AppOpenAd> m_appOpenAd;
    std::shared_ptr<DashboardViewModel> m_viewModel;
    // Whether an appearance has shown m_viewModel already.
    bool m_viewModelShown = false;
    QPointer<Grid> m_gridView;
};
