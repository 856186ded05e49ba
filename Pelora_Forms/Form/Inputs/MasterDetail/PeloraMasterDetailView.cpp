#include "PeloraMasterDetailView.h"

#include "Color.h"
#include "ConsoleLog.h"
#include "ImageAssets.h"
#include "PeloraHStack.h"
#include "PeloraHStackView.h"
#include "PeloraLabel.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Where Return or Space will open, once the row is reached with Tab: a ring
// over the line that lets every click through.
class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(18, 26, 140, 170), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -4, -4), 5, 5);
    }
};

} // namespace

PeloraMasterDetailView::PeloraMasterDetailView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraMasterDetailLine(std::move(inputTemplate), QStringLiteral("peloraMasterDetailView"), parent)
{
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab, opened with Return or Space.
    setFocusPolicy(Qt::TabFocus);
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

void PeloraMasterDetailView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Only a row reached with the keyboard shows where Return will go.
    if (event->reason() != Qt::TabFocusReason && event->reason() != Qt::BacktabFocusReason)
        return;
    if (!m_focusRing)
        m_focusRing = new FocusRing(this);
    m_focusRing->setGeometry(stackView()->geometry());
    m_focusRing->show();
    m_focusRing->raise();
}

void PeloraMasterDetailView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (m_focusRing)
        m_focusRing->hide();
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
