#pragma once

#include "PeloraRowTemplate.h"
#include "PeloraScrollView.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class PeloraButton;
class PeloraFormRow;
class PeloraFormView;
class QLabel;

// What the filled form, the row builder and the one-value forms share: the
// form's vertical stack scrolled inside the view, a title, one row view per
// row model, the submit button and free space below. What a row reports and
// what a submit reads is the subclass's.
class PeloraFormScrollView : public PeloraScrollView {
    Q_OBJECT
public:
    using Rows = QList<std::shared_ptr<PeloraRowTemplate>>;

    // The screen that shows the form; the form itself does not read it.
    QPointer<QWidget> parentViewController;

    const Rows &peloraRows() const { return m_peloraRows; }

    QLabel *titleLabel();
    PeloraButton *submitButton();
    PeloraFormView *peloraFormView();
    QString submitButtonTitle() const { return m_submitButtonTitle; }
    // Retitles the button at once.
    void setSubmitButtonTitle(const QString &title);

    // The row views shown, in order.
    QList<PeloraFormRow *> formRows() const;

protected:
    // Shows the stack with the title, whose text is title until the owner
    // sets another. The subclass adds its rows, then calls finishLayout.
    PeloraFormScrollView(Rows peloraRows, const QString &title, QWidget *parent);

    // Run by the submit button.
    virtual void submitPressed() = 0;

    // A button 44 high that runs pressed while the form is there.
    PeloraButton *makeButton(const QString &title, std::function<void()> pressed);
    // The row's view, named by its place, added to the stack.
    PeloraFormRow *addRow(const std::shared_ptr<PeloraRowTemplate> &row, int index);
    // After the rows: beforeSubmit (when given), the submit button, and the
    // free space.
    void finishLayout(QWidget *beforeSubmit = nullptr);

    Rows m_peloraRows;

private:
    QString m_title;
    QString m_submitButtonTitle = QStringLiteral("Submit");
    QLabel *m_titleLabel = nullptr;
    PeloraButton *m_submitButton = nullptr;
    PeloraFormView *m_peloraFormView = nullptr;
};
