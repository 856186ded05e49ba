#pragma once

#include "Cancellable.h"
#include "CoordinateableView.h"
#include "ExcelManager.h"
#include "FloatingButton.h"
#include "ListCardCell.h"
#include "PeloraFormListCoordinatorDelegate.h"
#include "ViewController.h"
#include "Viewable.h"

#include "Tavrix/IndexPath.h"
#include "Tavrix/Model/ListUIModel.h"
#include "Tavrix/Vistrel.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class PeloraFormListViewModel;
class QLineEdit;
class UpdateNameViewController;

// The filled forms of one template (or, without one, of every template), a
// card each with its fill progress, newest first, under a search field that
// filters them by name. A tap opens the form; "+" (the floating button, and
// the bar's "plus" on the list of all forms) starts a new one; a row's swipe
// offers Delete, Copy and Rename; the bar's "excel" writes the template's
// forms into a workbook and shows it. The rows are read afresh each time the
// screen comes into view, and the search stays applied to the rows read
// after an action. Other screens are opened by the forms tab, to which the
// screen reports its intents.
class PeloraFormVistrel : public ViewController,
                          public CoordinateableView<PeloraFormListCoordinatorDelegate>,
                          public Viewable {
    Q_OBJECT
public:
    using List = Tavrix::Vistrel<ListCardCell>;
    using Rows = QList<Tavrix::ListUIModelPtr>;

    explicit PeloraFormVistrel(QWidget *parent = nullptr);
    ~PeloraFormVistrel() override;

    // The template whose forms are listed; none lists every form. Set
    // before the screen loads.
    std::optional<QString> templateName() const { return m_templateName; }
    void setTemplateName(const std::optional<QString> &templateName) { m_templateName = templateName; }

    std::optional<Cancellable> cancellable;
    // The rows of the last read, unfiltered: what the search filters.
    Rows originalDataCopy;
    // The rename dialog last opened.
    QPointer<UpdateNameViewController> updateNameVC;
    // The workbook last written; removed when the screen leaves.
    QString excelPath;

    // Made on first use; the list is loaded at once.
    List *listView();
    QLineEdit *searchField();
    FloatingButton *floatingButton();
    std::shared_ptr<PeloraFormListViewModel> formListViewModel() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool removingFromParent) override;

    // A new view model for this appearance, subscribed, and a first read.
    void setUpViewModel() override;
    void bindViewModel();
    // Shows a read's rows, filtered by the search text there is.
    void applyRows(const Rows &rows);
    // The search: the rows of the last read whose name holds the text.
    void updateSearchResults();
    // The rows whose formName holds text, ignoring case; the id is not searched.
    static Rows filtered(const Rows &rows, const QString &text);

    // "+": a new form of the template, or the template picker first.
    void createNewForm();
    // The bar's "excel": the template's forms in a workbook, then shown.
    void writeToExcel();
    // The export running now, if any (a finished future otherwise).
    QFuture<ExcelManager::Result> excelExport() const { return m_excelExport; }
    void presentRename(const Tavrix::IndexPath &indexPath);

    // The row shown at the index path now (after a search, among the
    // filtered rows); null when there is none.
    Tavrix::ListUIModelPtr rowAt(const Tavrix::IndexPath &indexPath) const;

    // The bar's pictures: "excel" fitted into 60 x 100 in the bar's tint,
    // "plus" in the app colour.
    static QImage excelButtonImage();
    static QImage plusButtonImage();

private:
    class View;

    void embedListView();
    void addFloatingButton();
    void wireListActions();
    void setUpSearch();
    void setUpBarButton();
    void showRows(const Rows &rows);
    void showEmptyHint();
    void showNoTemplateAlert();
    void showErrorAlert(const QString &message);
    void showExcelPreview(const QString &path);
    // "N values were shortened", then the workbook.
    void showShortenedValues(int count, const QString &path);
    void removeWorkbook();
    // Whether the screen is the one a person sees and taps now: a second
    // tap while a form screen or the picker is on its way does nothing.
    bool isFrontmost() const;

    void selectRow(const Tavrix::ListUIModelPtr &row);
    void deleteRow(const Tavrix::IndexPath &indexPath);
    void copyRow(const Tavrix::IndexPath &indexPath);
    // Why the form keeps its name, or none when it was renamed.
    std::optional<QString> renameRow(const QString &formId, const QString &newName);

    std::optional<QString> m_templateName;
    QPointer<List> m_listView;
    QPointer<QLineEdit> m_searchField;
    QPointer<FloatingButton> m_floatingButton;
    // The lowercased form names of originalDataCopy, in the same order.
    QStringList m_searchNames;
    QFuture<ExcelManager::Result> m_excelExport;
    View *m_view;
};
