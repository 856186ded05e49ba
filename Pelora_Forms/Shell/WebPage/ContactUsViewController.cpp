/*
 * Shows one configured web page in a lazily made web view, or a centred grey notice instead of the
 * page. setUrl and viewWillAppear both go through loadPage, which checks the address, shows a
 * notice and stops, or clears the notice, loads the page and arms a time-out. m_request ties each
 * time-out to its own load. viewWillDisappear reports the close to the delegate once, when the
 * screen leaves its parent.
 */
#include "ContactUsViewController.h"

#include "MainScheduler.h"
#include "UiAppearance.h"
#include "WebAddressPolicy.h"
#include "WebPageConfiguration.h"
#include "WebView.h"

#include <QDebug>
#include <QLabel>
#include <QUrl>

// The default address is read at construction, so kSupportURL is the contact page until setUrl
// gives another.
ContactUsViewController::ContactUsViewController(QWidget *parent)
    : ViewController(parent), m_kSupportURL(WebPageConfiguration::addresses().contactPage)
{
    setObjectName(QStringLiteral("ContactUsViewController"));
    UiAppearance::fillBackground(this, Qt::white);
}

ContactUsViewController::~ContactUsViewController() = default;

void ContactUsViewController::setTitleText(const std::optional<QString> &text)
{
    m_titleText = text;
    // No value gives an empty title, which loadPage words as "This page".
    setTitle(text.value_or(QString()));
}

void ContactUsViewController::setUrl(const std::optional<QString> &url)
{
    m_url = url;
    // No value falls back to the contact page, but an empty string is kept, and loadPage then
    // shows the not-set-up notice.
    m_kSupportURL = url ? *url : WebPageConfiguration::addresses().contactPage;
    loadPage();
}

WebView *ContactUsViewController::ensureWebView()
{
    // The QPointer is null both before the first request and after the view is destroyed; either
    // way a new view is made and attached.
    if (!m_webView) {
        m_webView = WebView::make(this);
        m_webView->setObjectName(QStringLiteral("webView"));
        attachWebView();
    }
    return m_webView;
}

void ContactUsViewController::attachWebView()
{
    // Made with the first request: a screen that loads nothing starts no
    // web engine.
    if (!m_webView)
        return;
    // The whole screen, not only what the bars leave free.
    pinToContent(m_webView, QMargins());
    // Hidden while a notice is showing, so the label is not covered.
    m_webView->setVisible(notice().isEmpty());
}

QString ContactUsViewController::notice() const
{
    // Empty when the label was never made or is hidden.
    return m_notice && !m_notice->isHidden() ? m_notice->text() : QString();
}

void ContactUsViewController::showNotice(const QString &text)
{
    // Clearing a notice that never existed makes no label.
    if (!m_notice && text.isEmpty())
        return;
    if (!m_notice) {
        m_notice = new QLabel(this);
        m_notice->setObjectName(QStringLiteral("webPageNotice"));
        m_notice->setWordWrap(true);
        m_notice->setAlignment(Qt::AlignCenter);
        m_notice->setContentsMargins(24, 24, 24, 24);
        QPalette grey = m_notice->palette();
        grey.setColor(QPalette::WindowText, QColor(90, 90, 90));
        m_notice->setPalette(grey);
        pinToContent(m_notice, QMargins());
    }
    m_notice->setText(text);
    // Empty text only hides the label; this method does not show the web view again.
    m_notice->setVisible(!text.isEmpty());
    // Said with the screen's name, where the focus is.
    setAccessibleDescription(text);
    if (!text.isEmpty()) {
        m_notice->raise();
        if (m_webView)
            m_webView->hide();
    }
}

void ContactUsViewController::loadPage()
{
    // No address configured: nothing to load; the screen says so, as the
    // sign-in does, instead of staying blank.
    const QString page = title().isEmpty() ? QStringLiteral("This page") : QStringLiteral("“%1”").arg(title());
    if (m_kSupportURL.isEmpty()) {
        showNotice(QStringLiteral("%1 is not set up for this installation: it has no web address.").arg(page));
        return;
    }
    // StrictMode parsing gives an invalid QUrl for a malformed address, which the policy then
    // judges.
    const QUrl address(m_kSupportURL, QUrl::StrictMode);
    const QString refusal = WebAddressPolicy::refusal(address);
    if (!refusal.isEmpty()) {
        // The policy's reason goes only to the console; the screen gets the general wording.
        qWarning().noquote() << "Web page not loaded:" << refusal;
        showNotice(QStringLiteral("%1 is not set up correctly: its web address is refused.").arg(page));
        return;
    }
    // Clears any earlier notice before the view is made or reused.
    showNotice(QString());
    WebView *view = ensureWebView();
    view->load(address);
    // Example: a load at 0 s is request 1 and another at 10 s is request 2. At 60 s the first
    // timer sees 1 ≠ 2 and returns, so only the second timer, at 70 s, can stop the view.
    const int request = ++m_request;
    // Held weakly so that a view destroyed before the timer fires reads as null.
    QPointer<WebView> loading = view;
    MainScheduler::after(timeoutSeconds, this, [this, request, loading] {
        if (request != m_request || !loading || !loading->isLoading())
            return;
        qWarning().noquote() << "Web page: no answer after" << timeoutSeconds << "s from"
                             << loading->url().toDisplayString();
        // Only a view still loading for the latest request is stopped.
        loading->stop();
    });
}

void ContactUsViewController::viewWillAppear(bool)
{
    // The view is attached and its visibility set before the new request.
    attachWebView();
    loadPage();
}

void ContactUsViewController::viewWillDisappear(bool removingFromParent)
{
    // Leaving without removal, such as when another screen is pushed over it, reports nothing.
    if (!removingFromParent || m_closeReported)
        return;
    if (const auto delegate = coordinatorDelegate()) {
        // The flag is set only when a delegate exists, so a screen with no delegate can still
        // report on a later removal.
        m_closeReported = true;
        delegate->close(coordinator());
    }
}
