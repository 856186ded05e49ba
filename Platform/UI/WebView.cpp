/*
 * Picks the web view that make() hands out: the installed maker's view, or, when no maker is
 * installed or it returns null, a view that only remembers the address it was given and prints a
 * warning.
 */
#include "WebView.h"

#include <QDebug>

namespace {

// Where no web engine is set up: nothing is shown and nothing loads.
class BlankWebView : public WebView {
public:
    using WebView::WebView;

    void load(const QUrl &url) override
    {
        m_url = url;
        qWarning().noquote() << "No web engine in this program: not loading" << url.toDisplayString();
    }
    void stop() override {}
    QUrl url() const override { return m_url; }
    bool isLoading() const override { return false; }

private:
    QUrl m_url;
};

// A function-local static, so the maker exists on first use whatever the order of static
// initialisation; make and setMaker share it.
WebView::Maker &installedMaker()
{
    static WebView::Maker maker;
    return maker;
}

} // namespace

WebView::WebView(QWidget *parent) : QWidget(parent) {}

WebView::~WebView() = default;

WebView *WebView::make(QWidget *parent)
{
    if (const Maker &maker = installedMaker()) {
        if (WebView *view = maker(parent))
            return view;
    }
    return new BlankWebView(parent);
}

void WebView::setMaker(Maker maker)
{
    installedMaker() = std::move(maker);
}
