#include "PeloraTextView.h"

#include "PeloraScrollView.h"

PeloraTextView::PeloraTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraMultilineTextView(std::move(inputTemplate), placeholderText(), true, parent)
{
    setObjectName(QStringLiteral("peloraTextView"));
    const std::shared_ptr<PeloraRowInputTemplate> model = this->inputTemplate();
    const std::optional<QString> value = model ? model->checkedInValue() : std::nullopt;
    // A stored empty text shows as empty text, not as the placeholder.
    if (value)
        showText(*value);
    else
        showPlaceholder();
}

void PeloraTextView::textViewDidChange()
{
    if (!isShowingPlaceholder())
        write(toPlainText());
}

void PeloraTextView::textViewDidEndEditing()
{
    const QString text = toPlainText();
    if (text.isEmpty())
        showPlaceholder();
    else
        write(text);
}

bool PeloraTextView::returnTyped()
{
    // A plain line break, whatever modifier is held.
    insertPlainText(QStringLiteral("\n"));
    return true;
}

void PeloraTextView::keyboardWillShow(const QRectF &keyboard)
{
    PeloraScrollView *scroll = scrollView();
    if (!hasFocus() || !scroll)
        return;
    const QRectF inScroll = keyboard.translated(-QPointF(scroll->mapTo(scroll->window(), QPoint(0, 0))));
    setBottomInsetOfScrollView(inScroll.height());
}

void PeloraTextView::keyboardWillHide()
{
    if (PeloraScrollView *scroll = scrollView())
        scroll->setContentInsets(QMargins());
}
