#pragma once

#include "PDFModel.h"
#include "PeloraRowTemplate.h"
#include "PeloraScrollView.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class PeloraButton;
class PeloraFormRow;
class PeloraFormView;
class QLabel;

// A whole form, built once from its rows: the title "Pelora Form", one
// header-and-input row per row model, an optional auxiliary button ("Save")
// and the submit button ("Submit"), scrolling vertically. The controls write
// into the row models as the person edits; a submit checks the mandatory rows
// and hands the values, read from the same models, to the owner's action.
class PeloraForm : public PeloraScrollView {
    Q_OBJECT
public:
    using Rows = QList<std::shared_ptr<PeloraRowTemplate>>;
    using SubmitAction = std::function<void(const std::optional<QList<PDFModel>> &)>;

    explicit PeloraForm(Rows peloraRows, bool hasAuxilarySubmit = false, QWidget *parent = nullptr);

    // Set by the owner after construction. Every action the form installs on
    // its buttons and controls holds the form weakly.
    std::function<void(const QString &)> navigationCallBack; // a tapped master-detail row's title
    std::function<void()> imageSelected;                     // an image row picked or cleared its picture
    SubmitAction submitAction;
    SubmitAction auxilarySubmitAction;
    std::function<void()> showMandatoyAlert;

    // The list submit reads. Replacing it does not rebuild the rows shown.
    const Rows &peloraRows() const { return m_peloraRows; }
    void setPeloraRows(Rows rows) { m_peloraRows = std::move(rows); }
    bool hasAuxilarySubmit() const { return m_hasAuxilarySubmit; }

    // Absent until a submit reads a row; emptied at the start of each submit.
    const std::optional<QList<PDFModel>> &peloraPDFModel() const { return m_peloraPDFModel; }

    QLabel *titleLabel();
    PeloraButton *submitButton();
    PeloraButton *auxilarySubmitButton();
    PeloraFormView *peloraFormView();

    QString submitButtonTitle() const { return m_submitButtonTitle; }
    void setSubmitButtonTitle(const QString &title); // re-titles the button at once
    QString auxilarySubmitButtonTitle() const { return m_auxilarySubmitButtonTitle; }
    void setAuxilarySubmitButtonTitle(const QString &title);

    // The screen that shows the form; the form itself does not read it.
    QPointer<QWidget> parentViewController;

    // The rows shown, in order.
    QList<PeloraFormRow *> formRows() const;

    void submit();
    void auxilarySubmit();
    // True when a mandatory row is empty; then showMandatoyAlert has run once.
    bool hasMissingMandatoryRows();

protected:
    void buildRows();
    void pinFormView();

private:
    void readRows(const SubmitAction &action);
    PeloraButton *makeButton(const QString &title, void (PeloraForm::*handler)());

    Rows m_peloraRows;
    std::optional<QList<PDFModel>> m_peloraPDFModel;
    bool m_hasAuxilarySubmit;
    QString m_submitButtonTitle = QStringLiteral("Submit");
    QString m_auxilarySubmitButtonTitle = QStringLiteral("Save");
    QLabel *m_titleLabel = nullptr;
    PeloraButton *m_submitButton = nullptr;
    PeloraButton *m_auxilarySubmitButton = nullptr;
    PeloraFormView *m_peloraFormView = nullptr;
};
