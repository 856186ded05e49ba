/*
 * Builds and drives one help-video row: a fixed-width rounded box holding either the player view
 * or an unavailable notice, with a bold title and a description stacked below it. configure reads
 * the row's metadata, keeps a valid absolute address in url (or clears it and stops the player),
 * fills the texts and then calls play. The box's width is a share of the screen width, recomputed
 * at construction and on every resize and applied only when it changes. Which of the player and
 * the notice is visible is settled in one place, showUnavailable, which the player's failed signal
 * also reaches.
 */
#include "PlayerCell.h"

#include "Color.h"
#include "LocalizationTable.h"
#include "MainScreen.h"
#include "VideoMetaDataKeys.h"

#include <QVBoxLayout>

#include <cmath>

namespace {

// A web address a player can open: valid and absolute.
std::optional<QUrl> webAddress(const QString &text)
{
    // StrictMode marks a malformed string invalid instead of repairing it, and a relative
    // reference such as "videos/1.mp4" is rejected too, so only a full address reaches the player.
    const QUrl address(text, QUrl::StrictMode);
    if (!address.isValid() || address.isRelative())
        return std::nullopt;
    return address;
}

} // namespace

PlayerCell::PlayerCell(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlayerCell"));
    setAutoFillBackground(false);
    // Outer rows, top to bottom: the box, the title, the description, with 16 on the left and
    // right and 32 at the top.
    auto *rows = new QVBoxLayout(this);
    // The bottom of a row lies behind the tab bar: the texts stay above it.
    rows->setContentsMargins(16, 32, 16, 72);
    rows->setSpacing(12);

    bgView = new QWidget(this);
    bgView->setObjectName(QStringLiteral("bgView"));
    bgView->setAttribute(Qt::WA_StyledBackground, true);
    bgView->setStyleSheet(
        QStringLiteral("#bgView { background: %1; border-radius: 10px; }").arg(appBlueColor().name()));
    // Fixed horizontally so the width set in updateWidthConstraint governs it; vertically it takes
    // the room the texts leave, through the stretch of 1 below.
    bgView->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto *box = new QVBoxLayout(bgView);
    box->setContentsMargins(6, 6, 6, 6);
    playerView = new Vistrel::VideoPlayerView(bgView);
    // Keeping its size when hidden holds the player's place in the box while it is hidden, before
    // a video plays or while the notice shows.
    QSizePolicy keepRoom = playerView->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    playerView->setSizePolicy(keepRoom);
    // Both the player and the notice start hidden; configure decides which one shows.
    playerView->hide();
    box->addWidget(playerView);
    lblUnavailable = new QLabel(unavailableText(), bgView);
    lblUnavailable->setObjectName(QStringLiteral("lblUnavailable"));
    lblUnavailable->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
    lblUnavailable->setAlignment(Qt::AlignCenter);
    lblUnavailable->setWordWrap(true);
    lblUnavailable->hide();
    box->addWidget(lblUnavailable);
    rows->addWidget(bgView, 1, Qt::AlignHCenter);
    // A playback failure reported later by the player switches the box to the notice.
    connect(playerView, &Vistrel::VideoPlayerView::failed, this, [this] { showUnavailable(true); });

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setStyleSheet(QStringLiteral("QLabel { color: black; background: transparent; }"));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setWordWrap(true);
    QFont titleFont = lblTitle->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::Bold);
    lblTitle->setFont(titleFont);
    rows->addWidget(lblTitle);

    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setStyleSheet(QStringLiteral("QLabel { color: #333333; background: transparent; }"));
    lblDescription->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblDescription->setWordWrap(true);
    QFont descriptionFont = lblDescription->font();
    descriptionFont.setPixelSize(15);
    lblDescription->setFont(descriptionFont);
    rows->addWidget(lblDescription);

    // Sets the box's width before the first resize event arrives.
    updateWidthConstraint();
}

PlayerCell::~PlayerCell() = default;

QString PlayerCell::unavailableText()
{
    return localizedString(QStringLiteral("This video is unavailable."));
}

void PlayerCell::showUnavailable(bool unavailable)
{
    // The player shows only when no failure is flagged and a url is held, so
    // showUnavailable(false) without an address hides both; the QPointer checks skip children
    // already deleted.
    if (playerView)
        playerView->setVisible(!unavailable && url.has_value());
    if (lblUnavailable)
        lblUnavailable->setVisible(unavailable);
}

double PlayerCell::widthShare(int screenWidth)
{
    return screenWidth >= tabletWidth ? 0.4 : 0.6;
}

void PlayerCell::updateWidthConstraint()
{
    const int screenWidth = Vistrel::MainScreen::bounds(this).width();
    // For a 1024-wide screen: 1024 * 0.4 = 409.6, rounded to 410; for a 375-wide one: 375 * 0.6 =
    // 225.
    const int width = static_cast<int>(std::lround(screenWidth * widthShare(screenWidth)));
    // An unchanged width returns early, so repeated resizes don't re-apply the fixed width.
    if (width == widthMultiplier)
        return;
    widthMultiplier = width;
    if (bgView)
        bgView->setFixedWidth(widthMultiplier);
}

void PlayerCell::resizeEvent(QResizeEvent *event)
{
    // The screen (the window) may have changed size with the row.
    updateWidthConstraint();
    QWidget::resizeEvent(event);
}

void PlayerCell::configure(std::shared_ptr<const Vistrel::ListUIModel> item)
{
    // A null item reads as no metadata: empty texts and the unavailable notice.
    const std::optional<Vistrel::MetaData> metaData = item ? item->metaData() : std::nullopt;
    const auto text = [&metaData](const QString &key) { return metaData ? metaData->value(key) : QString(); };

    // The address is used only when the key is present and its text is a valid absolute URL;
    // anything else takes the else branch.
    const std::optional<QUrl> address = metaData && metaData->contains(Vistrel::kVideoURL)
                                            ? webAddress(metaData->value(Vistrel::kVideoURL))
                                            : std::nullopt;
    if (address) {
        setVideoURL(*address);
        // Clears a notice left over from an earlier configure of this cell.
        showUnavailable(false);
    } else {
        // Another row's video under this row's title would be wrong: a row
        // without an address shows none.
        url.reset();
        if (playerView)
            playerView->stop();
        showUnavailable(true);
    }

    lblTitle->setText(text(Vistrel::kVideoTitle));
    lblDescription->setText(text(Vistrel::kVideoDescription));
    // play returns at once when url was reset, so a row without an address stays on the notice.
    play();
}

void PlayerCell::setVideoURL(const QUrl &address)
{
    // Only stores the address; nothing plays until play is called.
    url = address;
}

void PlayerCell::play()
{
    if (!playerView || !url)
        return;
    playerView->play(*url);
    // A player that fails inside play shows the notice right away; later failures arrive through
    // the failed signal.
    showUnavailable(playerView->hasFailed());
}

void PlayerCell::pause()
{
    if (playerView)
        playerView->pause(Vistrel::PauseReason::Hidden);
}

void PlayerCell::seekToStart()
{
    // Rewinds to position 0 only when the view has a player; nothing here starts or pauses
    // playback.
    if (playerView && playerView->player())
        playerView->player()->seek(0);
}
