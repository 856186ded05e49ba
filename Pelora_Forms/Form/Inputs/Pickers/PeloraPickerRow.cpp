#include "PeloraPickerRow.h"

#include "ImageAssets.h"
#include "PeloraHStack.h"
#include "PeloraHStackView.h"
#include "PeloraLabel.h"
#include "PeloraScrollView.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QVariant>
#include <QVBoxLayout>

namespace {

constexpr int chevronWidth = 25;

QPixmap chevronPicture(const QString &name, qreal scale)
{
    const int side = static_cast<int>(18 * scale);
    QPixmap picture = QPixmap::fromImage(ImageAssets::image(name, QSize(side, side)));
    picture.setDevicePixelRatio(scale);
    return picture;
}

} // namespace

PeloraPickerRow::PeloraPickerRow(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, const QString &placeholder,
                                 QWidget *parent)
    : QWidget(parent), m_inputTemplate(std::move(inputTemplate)), m_placeholder(placeholder)
{
    // At least the 44-point title line; no fixed minimum, so the row can grow
    // by what it opens.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setFocusPolicy(Qt::StrongFocus);
    // Pressed, it opens a choice below: read as a combo box.
    setProperty("accessibleRole", static_cast<int>(QAccessible::ComboBox));

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_stackView = new PeloraHStackView(this);
    m_stackView->setFixedHeight(titleLineHeight);
    m_layout->addWidget(m_stackView);

    m_rowTitle = new PeloraLabel;
    m_rowTitle->setObjectName(QStringLiteral("pickerTitle"));
    QPalette grey = m_rowTitle->palette();
    grey.setColor(QPalette::WindowText, titleColor());
    m_rowTitle->setPalette(grey);
    m_rowTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const std::optional<QString> stored = m_inputTemplate ? m_inputTemplate->checkedInValue() : std::nullopt;
    m_rowTitle->setText(stored.value_or(m_placeholder));

    m_chevron = new QLabel;
    m_chevron->setObjectName(QStringLiteral("chevron"));
    m_chevron->setFixedWidth(chevronWidth);
    m_chevron->setAlignment(Qt::AlignCenter);

    m_stackView->hStack()->addArrangedSubview(m_rowTitle);
    m_stackView->hStack()->addArrangedSubview(m_chevron);
    setPickerOpen(false);

    // The app's focus ring goes round the title line, not round the opened picker.
    setProperty("focusRingTarget", QVariant::fromValue<QObject *>(m_stackView));
}

PeloraPickerRow::~PeloraPickerRow() = default;

QColor PeloraPickerRow::titleColor()
{
    return QColor(128, 128, 128);
}

void PeloraPickerRow::setPickerOpen(bool open)
{
    m_isPickerOpen = open;
    m_chevronImage = open ? QStringLiteral("up") : QStringLiteral("down");
    m_chevron->setPixmap(chevronPicture(m_chevronImage, devicePixelRatioF()));
}

void PeloraPickerRow::showBelowTitle(QWidget *picker)
{
    if (m_layout->indexOf(picker) < 0)
        m_layout->addWidget(picker);
    // Tab goes from the title line into the picker, not past the form's end.
    QWidget::setTabOrder(this, picker);
    // Read with the row's name ("Arrival"), as the title line is.
    for (QWidget *part : {picker, picker->focusProxy()})
        if (part && part->accessibleName().isEmpty())
            part->setAccessibleName(accessibleName());
    picker->show();
    followHeight();
    if (PeloraScrollView *scroll = PeloraScrollView::enclosing(this))
        scroll->ensureWidgetVisible(this, 0, 0);
}

void PeloraPickerRow::hideBelowTitle(QWidget *picker)
{
    // The keyboard stays on the row, not on whatever follows the closed part.
    if (QWidget *focus = QApplication::focusWidget(); focus && (focus == picker || picker->isAncestorOf(focus)))
        setFocus(Qt::OtherFocusReason);
    // A hidden widget takes no room: the row shrinks back to its title line.
    picker->hide();
    followHeight();
}

void PeloraPickerRow::followHeight()
{
    // Qt passes a new height up one widget per turn of the event loop: lay
    // the form out now, up to its scroll area, so the opened part is there at
    // once to scroll to.
    PeloraScrollView *scroll = PeloraScrollView::enclosing(this);
    if (!scroll || !scroll->widget())
        return;
    for (QWidget *w = this; w && w != scroll->viewport(); w = w->parentWidget()) {
        if (QLayout *layout = w->layout())
            layout->invalidate();
        w->updateGeometry(); // drops the size its parent's layout keeps for it
    }
    if (QLayout *content = scroll->widget()->layout())
        content->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scroll, &request);
}

void PeloraPickerRow::mousePressEvent(QMouseEvent *event)
{
    // Clicks the inline picker handles itself never reach the row.
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PeloraPickerRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        if (rect().contains(event->position().toPoint()))
            handleTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void PeloraPickerRow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat()) {
            // Space is the click of a keyboard; Return only opens.
            m_openingByKey = event->key() != Qt::Key_Space;
            handleTap();
            m_openingByKey = false;
        }
        event->accept();
        return;
    case Qt::Key_Escape:
        // Also from inside the open part, which leaves Esc to the row.
        if (m_isPickerOpen && event->modifiers() == Qt::NoModifier) {
            handleTap();
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
