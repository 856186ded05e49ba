#pragma once

#include "WebView.h"

class QWebEngineProfile;
class QWebEngineView;

// The desktop's web view: Qt WebEngine (Chromium) in a profile that keeps
// nothing on disk. Pages get no permission (camera, microphone, location,
// notifications...), no downloads, no new windows, no file choosers and no
// bridge into the app; the page itself may only go to addresses that
// WebAddressPolicy allows.
//
// The engine starts with the first view (about 100 MB), so the app makes
// one only when a page is about to be shown. Qt::AA_ShareOpenGLContexts must
// be set before the application object is made; as root, Chromium's sandbox
// does not start and QTWEBENGINE_DISABLE_SANDBOX=1 must be set (prepareEngine).
class DesktopWebView : public WebView {
    Q_OBJECT
public:
    explicit DesktopWebView(QWidget *parent = nullptr);
    ~DesktopWebView() override;

    void load(const QUrl &url) override;
    void stop() override;
    QUrl url() const override { return m_url; }
    bool isLoading() const override { return m_loading; }

    QWebEngineView *engineView() const { return m_view; }

    // For WebView::setMaker.
    static WebView *make(QWidget *parent);
    // Before the application object: shares OpenGL contexts, and turns the
    // sandbox off when running as root (said on the console).
    static void prepareEngine();

private:
    class Page;
    static QWebEngineProfile *profile();

    QWebEngineView *m_view;
    QUrl m_url;
    bool m_loading = false;
};
