#pragma once

#include "CoordinateableView.h"
#include "DashboardScreen.h"
#include "GridView.h"
#include "PDFCategoryCell.h"
#include "PDFDashboardViewModel.h"
#include "PeloraPDFDashboardCoordinatorDelegate.h"
#include "StoreSubscriber.h"

#include <QPointer>

#include <memory>

// The root screen of the PDF tab: one tile per PDF folder with its number of
// PDFs, and a "plus" button that asks for a new folder. The tiles are rebuilt
// at every appearance and as soon as a folder tile reports through the grid
// store that it deleted its folder.
class PeloraPDFDashboardViewController : public DashboardScreen,
                                         public StoreSubscriber,
                                         public CoordinateableView<PeloraPDFDashboardCoordinatorDelegate> {
    Q_OBJECT
public:
    using Grid = Tessary::Tessary<PDFCategoryCell, PeloraGridModel>;

    explicit PeloraPDFDashboardViewController(QWidget *parent = nullptr);
    ~PeloraPDFDashboardViewController() override;

    // Made on first use; the grid starts with it, later rebuilds go to the
    // grid only.
    std::shared_ptr<PDFDashboardViewModel> viewModel();
    void setViewModel(std::shared_ptr<PDFDashboardViewModel> viewModel) { m_viewModel = std::move(viewModel); }
    // Made on first use from viewModel.
    Grid *gridView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void embedGrid();
    void showNoPDFHint();
    // The "plus" button's action.
    void createFolder();

    void newState(const ReduxState &state) override;

private:
    void reloadTiles();
    void didSelectTile(const std::optional<PeloraGridModel> &tile);

    std::shared_ptr<PDFDashboardViewModel> m_viewModel;
    QPointer<Grid> m_gridView;
};
