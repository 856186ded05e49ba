#pragma once

#include "PDFModel.h"
#include "PeloraFormScrollView.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class PeloraButton;

// A whole form, built once from its rows: the title "Pelora Form", one
// header-and-input row per row model, an optional auxiliary button ("Save")
// and the submit button ("Submit"), scrolling vertically. The controls write
// into the row models as the person edits; a submit checks the mandatory rows
// and hands the values, read from the same models, to the owner's action.
class PeloraForm : public PeloraFormScrollView {
    Q_OBJECT
public:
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
    void setPeloraRows(Rows rows) { m_peloraRows = std::move(rows); }
    bool hasAuxilarySubmit() const { return m_hasAuxilarySubmit; }

    // Absent until a submit reads a row; emptied at the start of each submit.
    const std::optional<QList<PDFModel>> &peloraPDFModel() const { return m_peloraPDFModel; }

    PeloraButton *auxilarySubmitButton();

    QString auxilarySubmitButtonTitle() const { return m_auxilarySubmitButtonTitle; }
    void setAuxilarySubmitButtonTitle(const QString &title);

    void submit();
    void auxilarySubmit();
    // True when a mandatory row is empty; then showMandatoyAlert has run once.
    bool hasMissingMandatoryRows();

protected:
    void buildRows();
    void submitPressed() override { submit(); }

private:
    void readRows(const SubmitAction &action);

    std::optional<QList<PDFModel>> m_peloraPDFModel;
    bool m_hasAuxilarySubmit;
    QString m_auxilarySubmitButtonTitle = QStringLiteral("Save");
    PeloraButton *m_auxilarySubmitButton = nullptr;
};
