/*
 * The options field starts from the model's picker options joined by commas and stores that text
 * at once; later edits are stored by the base class. Return ends editing. An on-screen keyboard
 * scrolls the enclosing form by the amount from optionsViewScroll instead of changing its insets.
 */
#include "PeloraOptionsTextView.h"

#include "PeloraKeyboardAvoidance.h"
#include "PeloraScrollView.h"

#include <QScrollBar>

PeloraOptionsTextView::PeloraOptionsTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraMultilineTextView(std::move(inputTemplate), placeholderText(), false, parent)
{
    setObjectName(QStringLiteral("peloraOptionsTextView"));
    const std::shared_ptr<PeloraRowInputTemplate> model = this->inputTemplate();
    // The view shows the options, never the stored value.
    const std::optional<QStringList> options = model ? model->pickerOptions() : std::nullopt;
    if (options) {
        // The options {"A", "B"} show as "A,B", with no spaces. The write is needed because
        // showText's own change is never stored.
        const QString joined = options->join(QLatin1Char(','));
        showText(joined);
        write(joined);
    } else {
        showPlaceholder();
    }
}

bool PeloraOptionsTextView::returnTyped()
{
    // The return key is a "done" key here; the line break is not kept.
    clearFocus();
    // Returning true keeps QTextEdit from inserting the line break.
    return true;
}

void PeloraOptionsTextView::keyboardWillShow(const QRectF &keyboard)
{
    PeloraScrollView *scroll = scrollView();
    if (!hasFocus() || !scroll)
        return;
    // The window's height and the view's bottom edge in window coordinates feed the rule. Only a
    // positive result scrolls, downward by that many pixels, rounded.
    const double screenHeight = window()->height();
    const double bottom = mapTo(window(), QPoint(0, height())).y();
    const double move = PeloraKeyboardAvoidance::optionsViewScroll(screenHeight, keyboard.height(), bottom);
    if (move > 0) {
        QScrollBar *bar = scroll->verticalScrollBar();
        bar->setValue(bar->value() + qRound(move));
    }
}
