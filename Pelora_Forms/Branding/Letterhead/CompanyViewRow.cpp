#include "CompanyViewRow.h"

#include "GrayShadow.h"

#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int fieldHeight = 44;
// The card's inset at the left and right, and the field's inside the card.
constexpr int cardInset = 4;
constexpr int fieldInset = 10;
constexpr double cornerRadius = 5;

} // namespace

CompanyViewRow::CompanyViewRow(CurrentValueSubject<QString> &valueFromParent, const QString &keyFromParent,
                               QWidget *parent)
    : QWidget(parent), m_field(new QLineEdit(this)), m_key(keyFromParent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_field->setObjectName(QStringLiteral("textField"));
    m_field->setPlaceholderText(keyFromParent);
    m_field->setAccessibleName(keyFromParent);
    m_field->setFrame(false);
    // Black text from the palette: a style sheet colour would also make the
    // placeholder a half-transparent black, too light to read (4:1).
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; font-size: 17px; }"));
    QPalette text = m_field->palette();
    text.setColor(QPalette::Text, Qt::black);
    m_field->setPalette(text);
    m_field->setGeometry(cardInset + fieldInset, 0, 0, fieldHeight);
    // textEdited comes from the person only, so a value shown from a read is
    // not sent back.
    CurrentValueSubject<QString> *value = &valueFromParent;
    connect(m_field, &QLineEdit::textEdited, this, [value](const QString &text) { value->send(text); });
    m_binding = valueFromParent.sink([this](const QString &text) {
        if (m_field->text() == text)
            return;
        m_field->setText(text);
        // A stored text too long for the field shows its start, as it reads,
        // not its end. (What the person types never comes back here.)
        m_field->setCursorPosition(0);
    });
}

QRect CompanyViewRow::cardRect() const
{
    return QRect(cardInset, 0, width() - 2 * cardInset, fieldHeight);
}

QSize CompanyViewRow::sizeHint() const
{
    // Room below the card for its shadow.
    return QSize(200, fieldHeight + GrayShadow::offset().y() + GrayShadow::radius);
}

void CompanyViewRow::resizeEvent(QResizeEvent *)
{
    m_field->setGeometry(cardInset + fieldInset, 0, std::max(0, width() - 2 * (cardInset + fieldInset)), fieldHeight);
}

void CompanyViewRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect card = cardRect();
    GrayShadow::paint(p, card, cornerRadius);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, cornerRadius, cornerRadius);
}
