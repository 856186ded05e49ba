/*
 * A button that draws the Google user's profile picture, then a blue title that shows whether the
 * shared GoogleSheetsHandler is signed in. The constructor registers an auth handler with that
 * handler, so each sign-in change reloads the picture and resets the title. Pictures are fetched
 * over HTTP or HTTPS, and only the latest request may replace the one shown. The title shrinks,
 * then wraps to two lines, then is cut to fit, and a cut title also becomes the tooltip.
 */
#include "GoogleSiginInButtonView.h"

#include "Color.h"
#include "GoogleSheetsHandler.h"
#include "TextElision.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>

GoogleSiginInButtonView::GoogleSiginInButtonView(const QRect &frame, QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("googleSiginInButtonView"));
    // A null frame leaves the geometry to the parent's layout.
    if (!frame.isNull())
        setGeometry(frame);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    // 17 pixels is the full title size; fittedTitle also falls back to it for fonts set in points.
    f.setPixelSize(17);
    setFont(f);
    QPalette colours = palette();
    colours.setColor(QPalette::ButtonText, appBlueColor());
    colours.setColor(QPalette::WindowText, appBlueColor());
    setPalette(colours);
    updateTitle();
    // The handler holds only a QPointer, so a call after the button is destroyed does nothing.
    registerAuthHandler();
}

void GoogleSiginInButtonView::setProfilePictureURL(const std::optional<QUrl> &url)
{
    m_profilePictureURL = url;
    // Each call bumps the counter, and a reply whose number no longer matches is dropped: signing
    // out during a load clears the picture and the late reply cannot bring it back.
    const quint64 load = ++m_pictureLoads;
    if (!url) {
        m_image = QImage();
        refreshToolTip();
        update();
        return;
    }
    // A URL that isn't HTTP or HTTPS leaves the current picture shown, though any earlier pending
    // load is now outdated and dropped.
    if (!url->isValid() || (url->scheme() != QLatin1String("https") && url->scheme() != QLatin1String("http")))
        return;
    // Created on the first load and owned by the button.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(*url);
    // The configured timeout in seconds, converted to the milliseconds Qt expects.
    request.setTransferTimeout(
        static_cast<int>(GoogleSheetsHandler::shared().signInConfig().requestTimeoutSeconds * 1000));
    QNetworkReply *reply = m_network->get(request);
    QPointer<GoogleSiginInButtonView> self(this);
    connect(reply, &QNetworkReply::finished, this, [self, reply, load] {
        // deleteLater runs before any early return, so each reply is freed whatever its outcome.
        reply->deleteLater();
        // A picture that can't be read leaves the one shown.
        if (!self || load != self->m_pictureLoads || reply->error() != QNetworkReply::NoError)
            return;
        const QImage picture = QImage::fromData(reply->readAll());
        if (picture.isNull())
            return;
        self->m_image = picture;
        self->refreshToolTip();
        // sizeHint depends on the picture's size, so layouts are told it changed.
        self->updateGeometry();
        self->update();
    });
}

std::optional<GoogleUser> GoogleSiginInButtonView::googleUser() const
{
    return GoogleSheetsHandler::shared().googleUser();
}

void GoogleSiginInButtonView::setGoogleUser(const std::optional<GoogleUser> &user)
{
    // Asks the user for a picture at pictureDimension pixels; no user clears it.
    setProfilePictureURL(user ? user->profilePictureURL(pictureDimension) : std::nullopt);
}

std::optional<QString> GoogleSiginInButtonView::titleText() const
{
    // An empty text reads as no title.
    if (text().isEmpty())
        return std::nullopt;
    return text();
}

void GoogleSiginInButtonView::setTitleText(const QString &title)
{
    setText(title);
    // Screen readers get the same title as is drawn.
    setAccessibleName(title);
    refreshToolTip();
    update();
}

void GoogleSiginInButtonView::refreshToolTip()
{
    // A title cut short carries the whole of it as a tooltip.
    const int room = std::max(0, width() - (m_image.isNull() ? 0 : m_image.width()) - 20);
    setToolTip(TextElision::isCut(text(), fittedTitle(room).lines) ? text() : QString());
}

void GoogleSiginInButtonView::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // A new width may cut or uncut the title, so the tooltip is recomputed.
    refreshToolTip();
}

void GoogleSiginInButtonView::updateTitle()
{
    // The title follows the handler's state at the time of the call.
    setTitleText(GoogleSheetsHandler::shared().signedInState() == GoogleSignedInState::signedIn ? signedInTitle()
                                                                                                : signedOutTitle());
}

void GoogleSiginInButtonView::registerAuthHandler()
{
    QPointer<GoogleSiginInButtonView> self(this);
    GoogleSheetsHandler::shared().setAuthHandler([self](const std::optional<GoogleUser> &user) {
        if (!self)
            return;
        self->setGoogleUser(user);
        self->updateTitle();
    });
}

QSize GoogleSiginInButtonView::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Width is the picture, the 20-pixel gap and the whole title at full size; height is the
    // taller of picture and text line.
    return QSize(m_image.width() + 20 + metrics.horizontalAdvance(text()),
                 std::max(m_image.height(), metrics.height()));
}

void GoogleSiginInButtonView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    int x = 0;
    if (!m_image.isNull()) {
        p.drawImage(QPoint(0, (height() - m_image.height()) / 2), m_image);
        x = m_image.width();
    }
    x += 20;
    p.setFont(font());
    QColor colour = appBlueColor();
    // A pressed button draws its title half transparent.
    if (isDown())
        colour.setAlphaF(0.5);
    p.setPen(colour);
    // The width is clamped at 0 when the picture leaves no room.
    const QRect titleRect(x, 0, std::max(0, width() - x), height());
    const Title title = fittedTitle(titleRect.width());
    p.setFont(title.font);
    p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft, title.lines.join(QLatin1Char('\n')));
}

GoogleSiginInButtonView::Title GoogleSiginInButtonView::fittedTitle(int width) const
{
    // On a narrow window the title gets smaller (down to 13 pixels) before
    // it takes two lines, and only then is it cut.
    QFont shrunk = font();
    // A font set in points reports pixelSize -1, so the full size falls back to 17.
    const int full = shrunk.pixelSize() > 0 ? shrunk.pixelSize() : 17;
    for (int pixels = full; pixels >= smallestTitlePixels; --pixels) {
        shrunk.setPixelSize(pixels);
        if (QFontMetrics(shrunk).horizontalAdvance(text()) <= width)
            return {shrunk, {text()}};
    }
    // Here the font is the smallest size tried, and TextElision splits the title into at most two
    // lines, cutting what still does not fit.
    return {shrunk, TextElision::lines(text(), shrunk, width, 2)};
}
