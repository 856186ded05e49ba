/*
 * Lays out the shared frame of a scrolling form. The constructor puts the stack in the scroll area
 * with the title first. The subclass then adds rows through addRow and calls finishLayout once for
 * the buttons and the spacer. The title, the submit button and the stack are each made on first
 * use and kept, so every later call returns the same widget.
 */
#include "PeloraFormScrollView.h"

#include "PeloraButton.h"
#include "PeloraFormRow.h"
#include "PeloraFormView.h"
#include "PeloraLabel.h"

PeloraFormScrollView::PeloraFormScrollView(Rows peloraRows, const QString &title, QWidget *parent)
    : PeloraScrollView(parent), m_peloraRows(std::move(peloraRows)), m_title(title)
{
    // As wide as the view (the window resizes), as tall as its rows: it
    // scrolls vertically only.
    setWidget(peloraFormView());
    // peloraFormView makes the stack without a parent, and setWidget hands it to the scroll area,
    // which then owns it.
    peloraFormView()->addArrangedSubview(titleLabel());
}

QLabel *PeloraFormScrollView::titleLabel()
{
    if (!m_titleLabel) {
        auto *label = new PeloraLabel(peloraFormView());
        label->setObjectName(QStringLiteral("titleLabel"));
        QFont font;
        font.setPixelSize(20);
        font.setWeight(QFont::DemiBold);
        label->setFont(font);
        label->setText(m_title);
        m_titleLabel = label;
    }
    return m_titleLabel;
}

PeloraButton *PeloraFormScrollView::makeButton(const QString &title, std::function<void()> pressed)
{
    auto *button = new PeloraButton(peloraFormView());
    button->setTitleText(title);
    QPointer<PeloraFormScrollView> self = this;
    // A press is dropped once the form is gone. This is why the button actions can use the form
    // directly.
    button->buttonPressedAction = [self, pressed = std::move(pressed)] {
        if (self)
            pressed();
    };
    button->setFixedHeight(44);
    return button;
}

PeloraButton *PeloraFormScrollView::submitButton()
{
    if (!m_submitButton) {
        m_submitButton = makeButton(m_submitButtonTitle, [this] { submitPressed(); });
        m_submitButton->setObjectName(QStringLiteral("submitButton"));
    }
    return m_submitButton;
}

PeloraFormView *PeloraFormScrollView::peloraFormView()
{
    if (!m_peloraFormView)
        m_peloraFormView = new PeloraFormView;
    return m_peloraFormView;
}

void PeloraFormScrollView::setSubmitButtonTitle(const QString &title)
{
    m_submitButtonTitle = title;
    submitButton()->setTitleText(title);
}

PeloraFormRow *PeloraFormScrollView::addRow(const std::shared_ptr<PeloraRowTemplate> &row, int index)
{
    PeloraFormView *stack = peloraFormView();
    auto *view = new PeloraFormRow(row, stack);
    // Named by place, for example "peloraFormRow:0" for the first row, replacing the name the row
    // gave itself.
    view->setObjectName(QStringLiteral("peloraFormRow:%1").arg(index));
    stack->addArrangedSubview(view);
    return view;
}

void PeloraFormScrollView::finishLayout(QWidget *beforeSubmit)
{
    PeloraFormView *stack = peloraFormView();
    if (beforeSubmit)
        stack->addArrangedSubview(beforeSubmit);
    stack->addArrangedSubview(submitButton());
    // Takes whatever height is left below the buttons when the form is
    // shorter than the screen.
    auto *spacer = new QWidget(stack);
    spacer->setObjectName(QStringLiteral("formSpacer"));
    spacer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    stack->addArrangedSubview(spacer);
}

QList<PeloraFormRow *> PeloraFormScrollView::formRows() const
{
    QList<PeloraFormRow *> rows;
    if (!m_peloraFormView)
        return rows;
    rows.reserve(m_peloraRows.size());
    // Only row views count. The title, buttons and spacer in the same stack are skipped.
    for (QWidget *view : m_peloraFormView->arrangedSubviews()) {
        if (auto *row = qobject_cast<PeloraFormRow *>(view))
            rows.append(row);
    }
    return rows;
}
