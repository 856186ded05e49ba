#pragma once

#include "ContactUsViewCoordinatorDelegate.h"
#include "CoordinateableView.h"
#include "ViewController.h"
#include "WebView.h"

#include <QPointer>

class QLabel;
#include <QString>

#include <optional>

// One web page over the whole screen, under the settings tab's bar: the
// contact page (its default, when no address is given), the privacy policy
// or the terms. The page is requested when `url` changes and each time the
// screen is about to appear; a request still loading after 60 seconds is
// stopped. Only addresses WebAddressPolicy allows are loaded; another is
// refused and said on the console. A page with no address, or a refused
// one, says on the screen that it is not set up (notice()).
//
// The web view (and with it the web engine) is made at the first request.
class ContactUsViewController : public ViewController, public CoordinateableView<ContactUsViewCoordinatorDelegate> {
    Q_OBJECT
public:
    explicit ContactUsViewController(QWidget *parent = nullptr);
    ~ContactUsViewController() override;

    static constexpr double timeoutSeconds = 60.0;

    // The address loaded: `url`, or the default page without one.
    const QString &kSupportURL() const { return m_kSupportURL; }

    // Also the screen's title (empty without one).
    const std::optional<QString> &titleText() const { return m_titleText; }
    void setTitleText(const std::optional<QString> &text);

    const std::optional<QString> &url() const { return m_url; }
    // Takes the address (or the default one) and requests it at once.
    void setUrl(const std::optional<QString> &url);

    // Null until the first request.
    WebView *webView() const { return m_webView; }
    // What the screen says instead of a page; empty while a page is loaded.
    QString notice() const;

    void loadPage();
    // Puts the web view over the whole screen, once there is one.
    void attachWebView();

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool removingFromParent) override;

private:
    WebView *ensureWebView();
    // Shows text instead of the page (no text: the page).
    void showNotice(const QString &text);

    QString m_kSupportURL;
    std::optional<QString> m_titleText;
    std::optional<QString> m_url;
    QPointer<WebView> m_webView;
    QLabel *m_notice = nullptr;
    // Which request the running time-out belongs to.
    int m_request = 0;
    bool m_closeReported = false;
};
