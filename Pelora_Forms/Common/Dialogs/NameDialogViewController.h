#pragma once

#include "FormBuilderModel.h"
#include "PeloraRowTemplate.h"
#include "ViewController.h"

#include "Tavrix/IndexPath.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CustomNavigationBar;
class PeloraTemplateNameForm;

// What the dialogs that ask for one value share (a new name, a password, a
// folder name): an in-view bar (title, a "Cancel" back button that closes
// the dialog without reporting), a one-value form under it, and its button:
// 0.35 s after the press the dialog checks its own rows; with a value it
// hands it on and closes 0.25 s later, otherwise it says what is wrong and
// stays open with what was typed. The delayed report holds the dialog:
// closing it meanwhile does not stop the report.
class NameDialogViewController : public ViewController {
    Q_OBJECT
public:
    using Rows = QList<std::shared_ptr<PeloraRowTemplate>>;

    ~NameDialogViewController() override;

    // The row of the item the value is for, when it is for a listed item.
    std::optional<Tavrix::IndexPath> indexPath;
    // Told the first collected value at once when "Save" is pressed.
    std::function<void(const std::optional<QString> &)> nameSelected;

    const Rows &formModel() const { return m_formModel; }
    // Made on first use from formModel.
    PeloraTemplateNameForm *form();
    CustomNavigationBar *navigationBar();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool removingFromParent) override;
    QWidget *initialFocusWidget() override;

    // The form's submit action.
    void nameSubmitted(const std::optional<QList<FormBuilderModel>> &records);
    // The delayed check and report.
    void reportName();
    // The bar's back action, and the end of a report: by default the dialog
    // dismisses itself.
    virtual void close();

    static constexpr double reportDelay() { return 0.35; }
    static constexpr double closeDelay() { return 0.25; }

protected:
    struct Texts {
        QString screenTitle; // also the form's title label
        QString barTitle;
        QString buttonTitle;
    };
    NameDialogViewController(Rows formModel, Texts texts, QWidget *parent);

    virtual void layoutNavigationBar();
    virtual void layoutForm();

    // The value of the first row, none when nothing was typed into it.
    std::optional<QString> firstValue() const;
    // Checks the rows and hands on their value; false, after telling the
    // person what is wrong, when the dialog is to stay open.
    virtual bool reportValue() = 0;
    // The dialog is leaving (dismissed, or closed by its back button).
    virtual void closed() {}

    void showAlert(const QString &title, const QString &message);

private:
    Rows m_formModel;
    Texts m_texts;
    QPointer<PeloraTemplateNameForm> m_form;
    QPointer<CustomNavigationBar> m_navigationBar;
};
