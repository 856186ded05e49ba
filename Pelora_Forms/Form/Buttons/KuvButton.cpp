/*
 * Sets up the full-screen pages' filled button: it is styled once when built and restyled on every
 * recolour, has a 20 px title, and runs buttonPressedAction directly on a tap.
 */
#include "KuvButton.h"

KuvButton::KuvButton(QWidget *parent) : KuvButton(QStringLiteral("Save"), QRect(), parent) {}

KuvButton::KuvButton(const QString &titleText, const QRect &frame, QWidget *parent)
    : FilledButton(titleText, frame, parent)
{
    setObjectName(QStringLiteral("kuvButton"));
    applyStyle();
}

void KuvButton::setNormalBgColor(const QColor &color)
{
    FilledButton::setNormalBgColor(color);
    applyStyle();
}

void KuvButton::animateOnTap()
{
    // If no action is set, a tap does nothing.
    if (buttonPressedAction)
        buttonPressedAction();
}

QFont KuvButton::titleFont() const
{
    // The title-3 text style.
    QFont font;
    font.setPixelSize(20);
    return font;
}
