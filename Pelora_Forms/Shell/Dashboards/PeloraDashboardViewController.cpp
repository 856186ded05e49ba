#include "PeloraDashboardViewController.h"

#include "AdConfiguration.h"
#include "AdProvider.h"
#include "ConsoleLog.h"

PeloraDashboardViewController::PeloraDashboardViewController(QWidget *parent)
    : DashboardScreen(parent), m_appOpenAd(AdProvider::shared()->makeAppOpenAd(AdConfiguration::adUnitIdentifier()))
{
    setObjectName(QStringLiteral("PeloraDashboardViewController"));
}

PeloraDashboardViewController::~PeloraDashboardViewController() = default;

std::shared_ptr<DashboardViewModel> PeloraDashboardViewController::viewModel()
{
    if (!m_viewModel) {
        m_viewModel = std::make_shared<DashboardViewModel>();
        m_viewModelShown = false;
    }
    return m_viewModel;
}

PeloraDashboardViewController::Grid *PeloraDashboardViewController::gridView()
{
    if (!m_gridView)
        m_gridView = new Grid(viewModel(), this);
    return m_gridView;
}

void PeloraDashboardViewController::viewDidLoad()
{
    // Not localised: the same in every language.
    setUpView(QStringLiteral("My Forms"));
    embedGrid();
    QPointer<PeloraDashboardViewController> self = this;
    gridView()->selectedCallback = [self](const std::optional<PeloraGridModel> &tile) {
        if (self)
            self->didSelectTile(tile);
    };
    if (m_appOpenAd) {
        m_appOpenAd->setDelegate(this);
        m_appOpenAd->setRevenueDelegate(this);
        m_appOpenAd->loadAd();
    }
}

void PeloraDashboardViewController::viewWillAppear(bool)
{
    fadeIn();
    // Counts and templates change on other tabs: read again at every
    // appearance, once. Over a large store each read costs a scan, so the
    // first appearance takes the model the grid was made with, and the hint
    // goes by the tiles just read.
    if (m_viewModelShown)
        m_viewModel = std::make_shared<DashboardViewModel>();
    m_viewModelShown = true;
    gridView()->setViewModel(viewModel());
    gridView()->reloadGrid();
    if (viewModel()->templateTileCount() == 0)
        showNoTemplateHint();
}

void PeloraDashboardViewController::embedGrid()
{
    embed(gridView());
}

void PeloraDashboardViewController::showNoTemplateHint()
{
    showHintLater();
}

void PeloraDashboardViewController::didSelectTile(const std::optional<PeloraGridModel> &tile)
{
    printTile(tile);
    const auto delegate = coordinatorDelegate();
    if (!delegate)
        return;
    // The tile of every form asks for no template; a template's tile for its
    // own, whatever title it bears.
    delegate->showFormList(coordinator(), tile && !tile->isAllForms() ? tile->templateName : std::nullopt);
}

void PeloraDashboardViewController::didLoad(FullScreenAd &ad)
{
    ConsoleLog::debug(QStringLiteral("didLoad"));
    if (ad.isReady())
        ad.showAd();
}

void PeloraDashboardViewController::didFailToLoadAd(const QString &, const QString &)
{
    ConsoleLog::debug(QStringLiteral("didFailToLoadAd"));
}

void PeloraDashboardViewController::didDisplay(FullScreenAd &)
{
    ConsoleLog::debug(QStringLiteral("didDisplay"));
}

void PeloraDashboardViewController::didHide(FullScreenAd &)
{
    ConsoleLog::debug(QStringLiteral("didHide"));
}

void PeloraDashboardViewController::didClick(FullScreenAd &)
{
    ConsoleLog::debug(QStringLiteral("didClick"));
}

void PeloraDashboardViewController::didFailToDisplay(FullScreenAd &, const QString &)
{
    ConsoleLog::debug(QStringLiteral("didFailToDisplay"));
}

void PeloraDashboardViewController::didExpand(FullScreenAd &)
{
    ConsoleLog::debug(QStringLiteral("didExpand"));
}

void PeloraDashboardViewController::didCollapse(FullScreenAd &)
{
    ConsoleLog::debug(QStringLiteral("didCollapse"));
}

void PeloraDashboardViewController::didPayRevenue(FullScreenAd &)
{
    ConsoleLog::debug(QStringLiteral("didPayRevenue"));
}
