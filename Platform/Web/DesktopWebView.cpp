/*
 * Wraps a QWebEngineView in a WebView whose page denies every feature permission, file-system
 * access, protocol-handler registration and full-screen request. The page opens no windows, offers
 * no files, drops console messages, and lets navigation through only where WebAddressPolicy gives
 * no refusal. All views share one in-memory profile that limits scripts and cancels downloads. The
 * view's load signals keep m_loading in step for isLoading(). prepareEngine must run before the
 * application object exists.
 */
#include "DesktopWebView.h"

#include "WebAddressPolicy.h"

#include <QCoreApplication>
#include <QDebug>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

// A page that grants nothing and goes only where the policy allows.
class DesktopWebView::Page : public QWebEnginePage {
public:
    explicit Page(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
    {
        // Every feature request (camera, microphone, location and the like) is answered at once
        // with a denial for its origin.
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl &origin, QWebEnginePage::Feature feature) {
                    setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                });
        connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
                [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
        connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
                [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
        connect(this, &QWebEnginePage::fullScreenRequested, this,
                [](QWebEngineFullScreenRequest request) { request.reject(); });
    }

protected:
    // Sub-frames at about:, data: or blob: addresses pass without the policy; the main frame, and
    // sub-frames with any other scheme, go only where WebAddressPolicy::refusal gives no reason.
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        // Frames inside an allowed page may also be blank or inline.
        if (!isMainFrame && (url.scheme() == QLatin1String("about") || url.scheme() == QLatin1String("data") ||
                             url.scheme() == QLatin1String("blob")))
            return true;
        const QString refusal = WebAddressPolicy::refusal(url);
        if (refusal.isEmpty())
            return true;
        qWarning().noquote() << "Web page: not going to" << url.toDisplayString() << "-" << refusal;
        return false;
    }
    // Returning null means pop-ups and links aimed at a new window open nothing.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
    // An empty list answers every file input as if the user picked nothing.
    QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override { return {}; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}
};

DesktopWebView::DesktopWebView(QWidget *parent) : WebView(parent), m_view(new QWebEngineView(this))
{
    setObjectName(QStringLiteral("desktopWebView"));
    // Every view's page uses the one shared profile(), so its settings and its download refusal
    // hold for each view.
    m_view->setPage(new Page(profile(), m_view));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // m_loading follows the view's own start and finish signals, so isLoading() is true from
    // loadStarted until loadFinished, whatever ok is.
    connect(m_view, &QWebEngineView::loadStarted, this, [this] {
        m_loading = true;
        Q_EMIT loadStarted();
    });
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        m_loading = false;
        Q_EMIT loadFinished(ok);
    });
}

DesktopWebView::~DesktopWebView()
{
    // The page goes before the view that shows it.
    delete m_view->page();
}

WebView *DesktopWebView::make(QWidget *parent)
{
    return new DesktopWebView(parent);
}

QWebEngineProfile *DesktopWebView::profile()
{
    // Built once, when the first view is made, and owned by the application object rather than by
    // any view, so it outlives every page that uses it.
    static QWebEngineProfile *shared = [] {
        // No storage name: nothing of the pages is kept on disk.
        auto *p = new QWebEngineProfile(QCoreApplication::instance());
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        QWebEngineSettings *settings = p->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
        settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
        settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
        settings->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
        // WebRTC may use only public network interfaces, so pages are not shown the machine's
        // local addresses through it.
        settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
        // Each download is logged and cancelled; the handler is connected on the shared profile,
        // so it covers downloads from every view.
        QObject::connect(p, &QWebEngineProfile::downloadRequested, p, [](QWebEngineDownloadRequest *download) {
            qWarning().noquote() << "Web page: download refused:" << download->url().toDisplayString();
            download->cancel();
        });
        return p;
    }();
    return shared;
}

void DesktopWebView::load(const QUrl &url)
{
    // m_url keeps the address asked for, not where the page goes after redirects or later
    // navigation.
    m_url = url;
    m_view->load(url);
}

void DesktopWebView::stop()
{
    m_view->stop();
}

void DesktopWebView::prepareEngine()
{
    // Qt WebEngine needs this attribute set before the QApplication is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Only as effective root, and only when the variable is unset or empty; a non-empty value
    // already in the environment is left as it is.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qInfo("Running as root: web pages are shown without the web engine's sandbox");
    }
}
