#pragma once

#include "WebView.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <memory>

// A web view that reaches nothing: it notes each load and stop, and stays
// loading until the test finishes the load.
class RecordingWebView : public WebView {
public:
    using WebView::WebView;

    void load(const QUrl &url) override
    {
        loads.append(url);
        m_url = url;
        m_loading = true;
        Q_EMIT loadStarted();
    }
    void stop() override
    {
        ++stops;
        if (m_loading)
            finish(false);
    }
    QUrl url() const override { return m_url; }
    bool isLoading() const override { return m_loading; }

    void finish(bool ok)
    {
        m_loading = false;
        Q_EMIT loadFinished(ok);
    }

    QList<QUrl> loads;
    int stops = 0;

private:
    QUrl m_url;
    bool m_loading = false;
};

// While it lives, every web view the app makes is a RecordingWebView; made
// lists them in order.
class ScopedRecordingWebViews {
public:
    ScopedRecordingWebViews()
    {
        WebView::setMaker([this](QWidget *parent) {
            auto *view = new RecordingWebView(parent);
            made.append(view);
            return view;
        });
    }
    ~ScopedRecordingWebViews() { WebView::setMaker({}); }
    ScopedRecordingWebViews(const ScopedRecordingWebViews &) = delete;
    ScopedRecordingWebViews &operator=(const ScopedRecordingWebViews &) = delete;

    QList<QPointer<RecordingWebView>> made;
};
