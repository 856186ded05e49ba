#include "ThemeSwatchButton.h"

#include "ThemeSwatchLabel.h"
#include "UiAppearance.h"

#include <QPainter>

ThemeSwatchButton::ThemeSwatchButton(ThemeSwatchLabel *label, QWidget *parent) : QAbstractButton(parent), m_label(label)
{
    const QString name = Themeable::name(label->themeType());
    setObjectName(name + QStringLiteral("Swatch"));
    setAccessibleName(name);
    setToolTip(name);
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
