/*
 * Builds the landing list: a vertical stack with no margins or spacing, holding the title label
 * and then one HightlightItem per highlight of the model. The widget's geometry is the list's
 * frame widened on the right by the items' overhang; frame and setFrame convert between the two.
 * The model constructor installs the stack as the layout and fills it, while the plain constructor
 * leaves the stack unowned and the title hidden.
 */
#include "HightlightView.h"

#include "HightlightItem.h"
#include "KuvConstants.h"
#include "NamedFont.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

HightlightView::HightlightView(const QRect &frame, QWidget *parent)
    : QWidget(parent), m_stackView(new QVBoxLayout), m_titleLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("hightlightView"));
    setFrame(frame);
    m_stackView->setContentsMargins(0, 0, 0, 0);
    m_stackView->setSpacing(0);

    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    const QColor black = KuvConstants::SystemColor::black().value_or(QColor(Qt::black));
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(black.name()));
    m_titleLabel->setFont(NamedFont::font(QStringLiteral("HelveticaNeue-Bold"), 24));
    m_titleLabel->setText(KuvConstants::LandingScreen::Text::whatsInThere());
    m_titleLabel->setWordWrap(true);
    // At most two lines.
    m_titleLabel->setMaximumHeight(QFontMetrics(m_titleLabel->font()).lineSpacing() * 2);
    m_titleLabel->hide(); // shown once it is in the stack
    // Centred on the list, not on the overhang.
    m_titleLabel->setContentsMargins(0, 0, HightlightItem::overhang(), 0);
}

QRect HightlightView::frame() const
{
    // With an overhang of 10, a widget geometry 330 wide gives a frame 320 wide.
    return geometry().adjusted(0, 0, -HightlightItem::overhang(), 0);
}

void HightlightView::setFrame(const QRect &frame)
{
    // A null rect is kept as it is, so the default empty frame doesn't turn into an overhang-wide
    // widget.
    setGeometry(frame.isNull() ? frame : frame.adjusted(0, 0, HightlightItem::overhang(), 0));
}

HightlightView::~HightlightView()
{
    // Only a stack that never became the layout is deleted here; once installed, the widget owns
    // it.
    if (!m_stackView->parent())
        delete m_stackView;
}

HightlightView::HightlightView(const std::optional<LandingModel> &landingModel, const QRect &frame, QWidget *parent)
    : HightlightView(frame, parent)
{
    m_landingModel = landingModel;
    setUpConstraints();
    addItems();
}

void HightlightView::setUpConstraints()
{
    // Pinned to all four edges.
    setLayout(m_stackView);
}

void HightlightView::addItems()
{
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_stackView->addWidget(m_titleLabel);
    m_titleLabel->show();
    // Without a model or without highlights, only the title shows.
    if (!m_landingModel || !m_landingModel->hightLightItems)
        return;
    // A highlight missing its title or value shows the empty text in its place.
    const QString empty = KuvConstants::LandingScreen::Text::empty();
    for (const HighlightItemModel &model : *m_landingModel->hightLightItems) {
        auto *item = new HightlightItem;
        item->setTitleText(model.title.value_or(empty));
        item->setText(model.value.value_or(empty));
        // The items share what the texts leave of the list's height.
        m_stackView->addWidget(item, 1);
    }
}
