#include "PDFFontSizeView.h"

#include "Constants.h"
#include "LocalizationTable.h"
#include "UserDefaultHandler.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

PDFFontSizeView::PDFFontSizeView(QWidget *parent)
    : QWidget(parent), m_sizeArray{QStringLiteral("Large"), QStringLiteral("Medium"), QStringLiteral("Small")},
      m_label(new QLabel(localizedString(QStringLiteral("Please select PDF font size: ")))), m_picker(new QComboBox)
{
    setObjectName(QStringLiteral("PDFFontSizeView"));
    // The title of the screen that shows it, as the menu row reads.
    setWindowTitle(Constants::Navigation::pdfFontSize());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 8, 4, 0);
    column->setSpacing(0);

    // A white card with rounded corners and a soft grey shadow below it.
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("fontSizeCard"));
    card->setFixedHeight(70);
    card->setStyleSheet(QStringLiteral("#fontSizeCard { background: white; border-radius: 5px; }"));
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setColor(Qt::gray);
    shadow->setBlurRadius(6);
    shadow->setOffset(1, 3);
    card->setGraphicsEffect(shadow);

    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(10, 6, 10, 6);
    m_label->setObjectName(QStringLiteral("fontSizeLabel"));
    m_label->setWordWrap(true);
    // The body text of the other settings screens.
    QFont body = m_label->font();
    body.setPixelSize(17);
    m_label->setFont(body);
    m_picker->setFont(body);
    QPalette text = m_label->palette();
    text.setColor(QPalette::WindowText, Qt::black);
    m_label->setPalette(text);
    m_picker->setObjectName(QStringLiteral("fontSizePicker"));
    // Read as the setting it is, labelled by the text beside it.
    m_picker->setAccessibleName(localizedString(QStringLiteral("PDF font size")));
    // Its open list is read by the same name, not as a bare "list".
    m_picker->view()->setAccessibleName(m_picker->accessibleName());
    m_label->setBuddy(m_picker);
    m_picker->addItems(m_sizeArray);
    m_picker->setCurrentText(UserDefaultHandler::shared().pdfFontSize());
    row->addWidget(m_label, 1);
    row->addWidget(m_picker, 0, Qt::AlignVCenter);

    column->addWidget(card);
    column->addStretch(1);
}

QString PDFFontSizeView::selectedColor() const
{
    return m_picker->currentText();
}

void PDFFontSizeView::storeChoice() const
{
    UserDefaultHandler::shared().setPDFFontSize(selectedColor());
}
