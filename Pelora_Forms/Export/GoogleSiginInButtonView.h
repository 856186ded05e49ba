#pragma once

#include "GoogleUser.h"

#include <QAbstractButton>
#include <QFont>
#include <QImage>
#include <QStringList>

#include <optional>

class QNetworkAccessManager;

// The button of the Google sign-in row: the account picture, then a title
// that says whether Sheets export is on. It follows the shared handler's
// sign-ins and sign-outs while it is the last button made (the handler keeps
// one auth handler).
class GoogleSiginInButtonView : public QAbstractButton {
    Q_OBJECT
public:
    explicit GoogleSiginInButtonView(const QRect &frame = QRect(), QWidget *parent = nullptr);

    // Every assignment loads and shows the picture (none: no picture).
    std::optional<QUrl> profilePictureURL() const { return m_profilePictureURL; }
    void setProfilePictureURL(const std::optional<QUrl> &url);

    // Reading gives the handler's user; writing sets the picture of the
    // user's account (30 px), or none.
    std::optional<GoogleUser> googleUser() const;
    void setGoogleUser(const std::optional<GoogleUser> &user);

    std::optional<QString> titleText() const;
    void setTitleText(const QString &title);

    void updateTitle();
    void registerAuthHandler();

    // The picture shown (null: the empty image).
    QImage image() const { return m_image; }

    static constexpr int pictureDimension = 30;
    static QString signedInTitle() { return QStringLiteral("Sign out Google to disable sheets"); }
    static QString signedOutTitle() { return QStringLiteral("Sign in with Google to enable Sheets"); }

    QSize sizeHint() const override;

    // The title as drawn in a room this wide: the full size when it fits,
    // else smaller down to this size, then on two lines, then cut.
    static constexpr int smallestTitlePixels = 13;
    struct Title {
        QFont font;
        QStringList lines;
    };
    Title fittedTitle(int width) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshToolTip();

    std::optional<QUrl> m_profilePictureURL;
    QImage m_image;
    QNetworkAccessManager *m_network = nullptr;
    quint64 m_pictureLoads = 0; // the newest load wins
};
