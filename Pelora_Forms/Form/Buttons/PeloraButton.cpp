#include "PeloraButton.h"

#include "ViewAnimator.h"

#include <QPointer>

PeloraButton::PeloraButton(QWidget *parent) : PeloraButton(QStringLiteral("Submit"), QRect(), parent) {}

PeloraButton::PeloraButton(const QString &titleText, const QRect &frame, QWidget *parent)
    : FilledButton(titleText, frame, parent)
{
    setObjectName(QStringLiteral("peloraButton"));
    applyStyle();
}

void PeloraButton::animateOnTap()
{
    // One key for both halves: a new tap cuts the return short, and a shrink
    // cut short by a new tap leaves the return to that tap.
    const QString key = QStringLiteral("tap");
    QPointer<PeloraButton> self = this;
    const double from = currentScale();
    ViewAnimator::animate(
        this, key, 0.15,
        [self, from](double t) {
            if (self)
                self->setScale(from + (0.9 - from) * t);
        },
        [self, key](bool finished) {
            if (!self)
                return;
            if (self->buttonPressedAction)
                self->buttonPressedAction();
            if (!self || !finished)
                return;
            const double shrunk = self->currentScale();
            ViewAnimator::animate(self, key, 0.3, [self, shrunk](double t) {
                if (self)
                    self->setScale(shrunk + (1.0 - shrunk) * t);
            });
        });
}

QFont PeloraButton::titleFont() const
{
    // The body text style.
    QFont font;
    font.setPixelSize(17);
    return font;
}
