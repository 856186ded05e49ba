#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

// A web page inside a screen. The app's comes from the installed maker (the
// desktop's web engine, set up by the app at start); without one, make()
// gives a view that shows nothing and loads nothing. Tests install a
// recording fake.
//
// A web view loads what it is given; what may be given is the caller's rule
// (see WebAddressPolicy).
class WebView : public QWidget {
    Q_OBJECT
public:
    using Maker = std::function<WebView *(QWidget *parent)>;

    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    // Starts loading url in place of what is shown or loading.
    virtual void load(const QUrl &url) = 0;
    // Ends a load under way; what has arrived stays shown.
    virtual void stop() = 0;
    // The address last given to load(); empty before the first.
    virtual QUrl url() const = 0;
    virtual bool isLoading() const = 0;

    // A new web view from the installed maker.
    static WebView *make(QWidget *parent = nullptr);
    // An empty maker goes back to the view that shows nothing.
    static void setMaker(Maker maker);

Q_SIGNALS:
    void loadStarted();
    void loadFinished(bool ok);
};
