#include "ThemeSwatchButton.h"

#include "LocalizationTable.h"
#include "ThemeSwatchLabel.h"
#include "UiAppearance.h"

#include <QPainter>

QString ThemeSwatchButton::colourName(ThemeType type)
{
    switch (type) {
    case ThemeType::Blue:
    case ThemeType::TxtBlue:
        return localizedString(QStringLiteral("Blue"));
    case ThemeType::Green:
    case ThemeType::TxtGreen:
        return localizedString(QStringLiteral("Green"));
    case ThemeType::Yellow:
        return localizedString(QStringLiteral("Yellow"));
    case ThemeType::Red:
        return localizedString(QStringLiteral("Red"));
    case ThemeType::TxtBlack:
        return localizedString(QStringLiteral("Black"));
    case ThemeType::TxtGray:
        return localizedString(QStringLiteral("Gray"));
    }
    return QString();
}

ThemeSwatchButton::ThemeSwatchButton(ThemeSwatchLabel *label, QWidget *parent) : QAbstractButton(parent), m_label(label)
{
    setObjectName(Themeable::name(label->themeType()) + QStringLiteral("Swatch"));
    // Read as the colour it picks, and as chosen or not: the swatches of a
    // row are one choice (a radio button each).
    const QString colour = colourName(label->themeType());
    setAccessibleName(colour);
    setToolTip(colour);
    setCheckable(true);
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    label->setParent(this);
    // The clicks reach the button, not the label.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

ThemeType ThemeSwatchButton::themeType() const
{
    return m_label->themeType();
}

QSize ThemeSwatchButton::sizeHint() const
{
    return m_label->sizeHint();
}

void ThemeSwatchButton::resizeEvent(QResizeEvent *)
{
    m_label->setGeometry(rect());
}

void ThemeSwatchButton::paintEvent(QPaintEvent *)
{
    // The label paints the swatch; the button adds the ring of keyboard focus.
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(UiAppearance::tintColor(), 2));
    p.setBrush(Qt::NoBrush);
    // Just outside the square, in the room the label keeps for its shadow.
    p.drawRect(QRectF(m_label->tileRect()).adjusted(-2, -2, 2, 2));
}
