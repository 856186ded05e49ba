#pragma once

#include "Cancellable.h"
#include "CoordinateableView.h"
#include "PDFListCardCell.h"
#include "PDFListCoordinatorDelegate.h"
#include "ViewController.h"
#include "Viewable.h"

#include "Tavrix/IndexPath.h"
#include "Tavrix/Model/ListUIModel.h"
#include "Tavrix/Vistrel.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class PDFListViewModel;
class QLineEdit;
class SetPasswordViewController;
class UpdateNameViewController;

// The PDFs of one folder (or, without one, of every folder), one card each,
// with a search field under the bar (case-insensitive, anywhere in the
// name) and every action on one file: tap to preview; swipe Delete, Rename,
// Email and More ("Lock PDF", "Share", and "Upload to S3" once a cloud
// configuration is in place); "Import PDF" copies a picked PDF
// into the folder. Each action works on the file of the row it came from,
// in that row's own folder, and the search stays applied to the rows read
// after it.
class PDFVistrel : public ViewController, public CoordinateableView<PDFListCoordinatorDelegate>, public Viewable {
    Q_OBJECT
public:
    using List = Tavrix::Vistrel<PDFListCardCell>;
    using Rows = QList<Tavrix::ListUIModelPtr>;

    explicit PDFVistrel(QWidget *parent = nullptr);
    ~PDFVistrel() override;

    // The folder shown; none shows every folder. Set before the screen loads.
    std::optional<QString> templateName() const { return m_templateName; }
    void setTemplateName(const std::optional<QString> &templateName) { m_templateName = templateName; }

    // The file of the row last tapped.
    std::optional<QString> formId;
    std::optional<Cancellable> cancellable;
    // The rows of the last read, unfiltered: what the search filters.
    Rows originalDataCopy;
    QPointer<UpdateNameViewController> updateNameVC;
    QPointer<SetPasswordViewController> setPasswordVC;

    // Made on first use, loaded at once.
    List *listView();
    QLineEdit *searchField();
    std::shared_ptr<PDFListViewModel> pdfListViewModel() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool removingFromParent) override;

    // A new view model for this appearance, subscribed, and a first read.
    void setUpViewModel() override;
    void embedListView();
    void wireListActions();
    void addImportButton();
    void setUpSearch();
    void bindViewModel();
    // Shows a read's rows (filtered by the search text there is).
    void applyRows(const Rows &rows);
    // The search: the rows of the last read whose name holds the text.
    void updateSearchResults();
    static Rows filtered(const Rows &rows, const QString &text);

    void selectRow(const Tavrix::ListUIModelPtr &row);
    void deletePDF(const Tavrix::IndexPath &indexPath);
    void showRename(const Tavrix::IndexPath &indexPath);
    void showSetPassword(const Tavrix::IndexPath &indexPath);
    void mailPDF(const Tavrix::IndexPath &indexPath);
    void showPDFActions(const Tavrix::IndexPath &indexPath);
    void sharePDF(const Tavrix::IndexPath &indexPath);
    // Uploads the row's file to the configured S3 bucket behind a busy
    // overlay with the share sent, then says "Success" or "Error" with why.
    void uploadPDF(const Tavrix::IndexPath &indexPath);
    void importFile();

    // An alert with one "OK" 0.35 s from now; one at once titled "Error".
    void showAlertAfterDelay(const QString &title, const QString &message);
    void showError(const QString &message);

    // The row shown at the index path now (after a search, among the
    // filtered rows); null when there is none.
    Tavrix::ListUIModelPtr rowAt(const Tavrix::IndexPath &indexPath) const;

private:
    class View;

    // Why the name cannot be the file's, or none once the rename was tried.
    std::optional<QString> renameRow(const Tavrix::ListUIModelPtr &row, const QString &enteredName);
    void lockRow(const Tavrix::ListUIModelPtr &row, const QString &password);
    // Points the view model's single-file operations at the row's file.
    void target(const Tavrix::ListUIModelPtr &row);
    void showRows(const Rows &rows);
    void showEmptyHint();

    std::optional<QString> m_templateName;
    QPointer<List> m_listView;
    QPointer<QLineEdit> m_searchField;
    View *m_view;
};
