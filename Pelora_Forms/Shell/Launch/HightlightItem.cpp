/*
 * Lays out one landing-screen highlight by hand rather than through a layout: the check image at a
 * fixed spot, the title to the right of it, and the text below the title, each placed with
 * setGeometry from Metrics values. Setting the title or the text re-places the labels and calls
 * updateGeometry so a parent layout asks heightForWidth again; resizes re-place them too. The
 * reported height is the title's height plus the text's wrapped height at the given width.
 */
#include "HightlightItem.h"

#include "ImageAssets.h"
#include "KuvConstants.h"
#include "NamedFont.h"
#include "UiAppearance.h"

#include <QLabel>

#include <algorithm>

namespace {
using Metrics = KuvConstants::LandingScreen::Metrics;

QString blackText()
{
    // Falls back to plain black when the system colour is absent.
    return KuvConstants::SystemColor::black().value_or(QColor(Qt::black)).name();
}
} // namespace

HightlightItem::HightlightItem(const QRect &frame, QWidget *parent)
    : QWidget(parent), m_titleLabel(new QLabel(this)), m_checkImageView(new QLabel(this)), m_textView(new QLabel(this))
{
    setObjectName(QStringLiteral("hightlightItem"));
    setGeometry(frame);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setStyleSheet(QStringLiteral("color: black; background: white;"));
    m_titleLabel->setFont(NamedFont::font(QStringLiteral("HelveticaNeue-Bold"), 18));

    m_checkImageView->setObjectName(QStringLiteral("checkImageView"));
    m_checkImageView->setScaledContents(true);
    m_checkImageView->setStyleSheet(QStringLiteral("background: white;"));
    // The image is loaded at twice the icon size and scaled down into the icon rect by
    // setScaledContents.
    const QSize icon(static_cast<int>(Metrics::iconWidth()), static_cast<int>(Metrics::iconHeight()));
    m_checkImageView->setPixmap(
        QPixmap::fromImage(ImageAssets::image(KuvConstants::LandingScreen::Assets::checkmark(), icon * 2)));

    // Static text: not scrollable, no interaction.
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setWordWrap(true);
    m_textView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_textView->setContentsMargins(0, 0, 0, 0);
    m_textView->setTextInteractionFlags(Qt::NoTextInteraction);
    m_textView->setStyleSheet(QStringLiteral("color: %1; background: white;").arg(blackText()));
    m_textView->setFont(NamedFont::font(QStringLiteral("HelveticaNeue"), Metrics::titleFontSize()));

    // The title has no text yet, so this first layout gives it the itemTrailing minimum height.
    UiAppearance::fillBackground(this, Qt::white);
    layoutCheckImage();
    layoutTitle();
    layoutText();
}

void HightlightItem::setText(const QString &text)
{
    m_text = text;
    m_textView->setText(text);
    m_textView->setAccessibleName(text);
    // updateGeometry tells the parent layout that the height for a width has changed; layoutText
    // then places the text under the current title.
    updateGeometry();
    layoutText();
}

void HightlightItem::setTitleText(const QString &titleText)
{
    m_titleText = titleText;
    configureTitle();
}

// Word wrap is switched on here, so the title's heightForWidth counts wrapped lines; the text is
// re-placed as well because its top follows the title's bottom.
void HightlightItem::configureTitle()
{
    m_titleLabel->setAccessibleName(m_titleText);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setText(m_titleText);
    updateGeometry();
    layoutTitle();
    layoutText();
}

void HightlightItem::layoutCheckImage()
{
    m_checkImageView->setGeometry(static_cast<int>(Metrics::itemPadding()), static_cast<int>(Metrics::itemSpacing()),
                                  static_cast<int>(Metrics::iconWidth()), static_cast<int>(Metrics::iconHeight()));
}

int HightlightItem::overhang()
{
    return static_cast<int>(Metrics::itemInset());
}

// Widths below are of the widget: the item's own width plus the overhang,
// which is where the title and the text end.
int HightlightItem::titleHeight(int width) const
{
    const int titleWidth = width - static_cast<int>(Metrics::itemLeading());
    // At least itemTrailing high; the width given to the label is kept at 1 or more, so a very
    // narrow widget still asks a positive width.
    return std::max(static_cast<int>(Metrics::itemTrailing()), m_titleLabel->heightForWidth(std::max(1, titleWidth)));
}

void HightlightItem::layoutTitle()
{
    const int leading = static_cast<int>(Metrics::itemLeading());
    m_titleLabel->setGeometry(leading, 0, width() - leading, titleHeight(width()));
}

void HightlightItem::layoutText()
{
    const int leading = static_cast<int>(Metrics::itemHeight());
    // QRect::bottom() is top + height - 1, so the + 1 starts the text right under the title.
    const int top = m_titleLabel->geometry().bottom() + 1;
    // The text fills the height left below the title, or none when the title already uses it all.
    m_textView->setGeometry(leading, top, width() - leading, std::max(0, height() - top));
}

int HightlightItem::heightForWidth(int width) const
{
    const int textWidth = width - static_cast<int>(Metrics::itemHeight());
    // An empty text adds nothing, without asking the label for its height.
    const int text = m_text.isEmpty() ? 0 : m_textView->heightForWidth(std::max(1, textWidth));
    return titleHeight(width) + std::max(0, text);
}

QSize HightlightItem::sizeHint() const
{
    // A 320-wide item plus the overhang, with the height that width needs.
    const int width = 320 + overhang();
    return QSize(width, heightForWidth(width));
}

void HightlightItem::resizeEvent(QResizeEvent *event)
{
    // Base handler first, then both labels follow the new size; the check image's spot doesn't
    // depend on it.
    QWidget::resizeEvent(event);
    layoutTitle();
    layoutText();
}
