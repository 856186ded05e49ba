#include "ContactUsViewController.h"

#include "MainScheduler.h"
#include "UiAppearance.h"
#include "WebAddressPolicy.h"
#include "WebPageConfiguration.h"
#include "WebView.h"

#include <QDebug>
#include <QUrl>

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
    setTitle(text.value_or(QString()));
}

void ContactUsViewController::setUrl(const std::optional<QString> &url)
{
    m_url = url;
    m_kSupportURL = url ? *url : WebPageConfiguration::addresses().contactPage;
    loadPage();
}

WebView *ContactUsViewController::ensureWebView()
{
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
    m_webView->show();
}

void ContactUsViewController::loadPage()
{
    // No address configured: nothing to load, nothing to say.
    if (m_kSupportURL.isEmpty())
        return;
    const QUrl address(m_kSupportURL, QUrl::StrictMode);
    const QString refusal = WebAddressPolicy::refusal(address);
    if (!refusal.isEmpty()) {
        qWarning().noquote() << "Web page not loaded:" << refusal;
        return;
    }
    WebView *view = ensureWebView();
    view->load(address);
    const int request = ++m_request;
    QPointer<WebView> loading = view;
    MainScheduler::after(timeoutSeconds, this, [this, request, loading] {
        if (request != m_request || !loading || !loading->isLoading())
            return;
        qWarning().noquote() << "Web page: no answer after" << timeoutSeconds << "s from"
                             << loading->url().toDisplayString();
        loading->stop();
    });
}

void ContactUsViewController::viewWillAppear(bool)
{
    attachWebView();
    loadPage();
}

void ContactUsViewController::viewWillDisappear(bool removingFromParent)
{
    if (!removingFromParent || m_closeReported)
        return;
    if (const auto delegate = coordinatorDelegate()) {
        m_closeReported = true;
        delegate->close(coordinator());
    }
}
