#include "PeloraBulletTextView.h"

#include <QPointer>
#include <QTimer>

PeloraBulletTextView::PeloraBulletTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraMultilineTextView(std::move(inputTemplate), placeholderText(), true, parent)
{
    setObjectName(QStringLiteral("peloraBulletTextView"));
    showValueOrPlaceholder();
}

void PeloraBulletTextView::textViewDidBeginEditing()
{
    // The first line starts as a bullet, the caret after it (also when the
    // click that started editing landed on the bullet itself).
    if (!isShowingPlaceholder())
        return;
    showText(bullet());
    QPointer<PeloraBulletTextView> self = this;
    QTimer::singleShot(0, this, [self] {
        if (self && self->toPlainText() == bullet())
            self->moveCursor(QTextCursor::End);
    });
}

void PeloraBulletTextView::textViewDidEndEditing()
{
    const QString text = toPlainText();
    // A list with nothing in it (or only its first bullet) stores nothing.
    if (text.isEmpty() || text == bullet())
        showPlaceholder();
    else
        write(text);
}

bool PeloraBulletTextView::returnTyped()
{
    // In place of the selection, the caret right after it.
    insertPlainText(QStringLiteral("\n") + bullet());
    return true;
}
