/*
 * Shows the PDF folders as a grid of tiles, with a plus button to add a folder; taps and the plus
 * go to the coordinator delegate. The grid is rebuilt from a fresh view model on each appearance
 * and on each new state of the shared store. The screen subscribes to that store once its view
 * loads and leaves it when it is destroyed.
 */
#include "PeloraPDFDashboardViewController.h"

#include "Color.h"
#include "Constants.h"
#include "LocalizationTable.h"
#include "GridViewReducer.h"
#include "ImageAssets.h"

PeloraPDFDashboardViewController::PeloraPDFDashboardViewController(QWidget *parent) : DashboardScreen(parent)
{
    setObjectName(QStringLiteral("PeloraPDFDashboardViewController"));
}

PeloraPDFDashboardViewController::~PeloraPDFDashboardViewController()
{
    // Unsubscribing here keeps the store from holding a pointer to a deleted screen.
    if (const auto store = GridViewReducer::shared().store())
        store->unsubscribe(this);
}

std::shared_ptr<PDFDashboardViewModel> PeloraPDFDashboardViewController::viewModel()
{
    if (!m_viewModel)
        m_viewModel = std::make_shared<PDFDashboardViewModel>();
    return m_viewModel;
}

PeloraPDFDashboardViewController::Grid *PeloraPDFDashboardViewController::gridView()
{
    if (!m_gridView)
        m_gridView = new Grid(viewModel(), this);
    return m_gridView;
}

void PeloraPDFDashboardViewController::viewDidLoad()
{
    setUpView(Constants::NavBar::pdfsTitle());
    embedGrid();
    QPointer<PeloraPDFDashboardViewController> self = this;
    gridView()->selectedCallback = [self](const std::optional<PeloraGridModel> &tile) {
        if (self)
            self->didSelectTile(tile);
    };
    BarButtonItem plus;
    plus.icon = ImageAssets::tintedIcon(QStringLiteral("plus"), appBlueColor(), QSize(24, 24));
    plus.objectName = QStringLiteral("plusButton");
    plus.accessibilityLabel = localizedString(QStringLiteral("Add"));
    // The button captures a guarded pointer, so a press after the screen is gone does nothing.
    plus.action = [self] {
        if (self)
            self->createFolder();
    };
    navigationItem().rightItems = {plus};
    navigationItemChanged();
    // The subscription happens only when a store exists; without one, the tiles still reload on
    // each appearance.
    if (const auto store = GridViewReducer::shared().store())
        store->subscribe(this);
}

void PeloraPDFDashboardViewController::viewWillAppear(bool)
{
    fadeIn();
    reloadTiles();
    if (viewModel()->pdfCount() == 0)
        showNoPDFHint();
}

void PeloraPDFDashboardViewController::reloadTiles()
{
    // Each call builds a new model, so folders added or deleted elsewhere show up.
    gridView()->setViewModel(std::make_shared<PDFDashboardViewModel>());
    gridView()->reloadGrid();
}

void PeloraPDFDashboardViewController::embedGrid()
{
    embed(gridView());
}

void PeloraPDFDashboardViewController::showNoPDFHint()
{
    showHintLater();
}

void PeloraPDFDashboardViewController::createFolder()
{
    if (const auto delegate = coordinatorDelegate())
        delegate->createFolder(coordinator());
}

void PeloraPDFDashboardViewController::newState(const ReduxState &)
{
    // A folder tile deleted its folder: the state itself says nothing more.
    reloadTiles();
}

void PeloraPDFDashboardViewController::didSelectTile(const std::optional<PeloraGridModel> &tile)
{
    printTile(tile);
    const auto delegate = coordinatorDelegate();
    if (!delegate)
        return;
    // A missing tile asks for no folder; otherwise the tile's templateName is passed as the folder
    // name.
    delegate->showPDFList(coordinator(), tile ? tile->templateName : std::nullopt);
}
