#include "PeloraMasterDetailView.h"

#include "Color.h"
#include "ConsoleLog.h"
#include "ImageAssets.h"
#include "PeloraHStack.h"
#include "PeloraHStackView.h"
#include "PeloraLabel.h"

#include <QAccessible>
#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariant>

PeloraMasterDetailView::PeloraMasterDetailView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraMasterDetailLine(std::move(inputTemplate), QStringLiteral("peloraMasterDetailView"), parent)
{
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab, opened with Return or Space.
    setFocusPolicy(Qt::TabFocus);
    // Pressed, it opens its screen: read as a button; the app's focus ring
    // goes round the line.
    setProperty("accessibleRole", static_cast<int>(QAccessible::Button));
    setProperty("focusRingTarget", QVariant::fromValue<QObject *>(stackView()));
    // The title takes the line's width; the chevron keeps to the right.
    rowTitle()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    stackView()->hStack()->addArrangedSubview(chevron());
    setAccessibleName(rowTitle()->text());
}

QLabel *PeloraMasterDetailView::chevron()
{
    if (!m_chevron) {
        m_chevron = new QLabel(this);
        m_chevron->setObjectName(QStringLiteral("chevron"));
        // Drawn at twice the size for sharp edges, shown 25 wide.
        QPixmap picture = QPixmap::fromImage(
            ImageAssets::tinted(ImageAssets::image(QStringLiteral("right"), QSize(40, 40)), appBlueColor()));
        picture.setDevicePixelRatio(2.0);
        m_chevron->setPixmap(picture);
        m_chevron->setAlignment(Qt::AlignCenter);
        m_chevron->setFixedWidth(25);
    }
    return m_chevron;
}

void PeloraMasterDetailView::rowTapped()
{
    ConsoleLog::debug(QStringLiteral("Tapped"));
    if (!navigationCallBack)
        return;
    const QString text = rowTitle()->text();
    // A copy: the owner may rebuild the form from here.
    const auto report = navigationCallBack;
    report(text.isNull() ? std::nullopt : std::optional<QString>(text));
}

void PeloraMasterDetailView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void PeloraMasterDetailView::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap: pressed and released on the row.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tap)
        rowTapped();
}

void PeloraMasterDetailView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        event->accept();
        rowTapped();
        return;
    }
    QWidget::keyPressEvent(event);
}
