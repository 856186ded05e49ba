// The web-page screen: what it requests and when, its time-out, its close
// report, the addresses it and the tab refuse, and one page in the real
// web engine.
#include "SettingsTestSupport.h"

#include "ContactUsViewController.h"
#include "DesktopWebView.h"
#include "FakeHttpServer.h"
#include "QtMessageCapture.h"
#include "ViewCoordinator.h"
#include "WebPageConfiguration.h"

#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

using namespace settingstest;

namespace {

// A tab that only counts the close reports of its web page.
class CountingTab : public MainCoordinateClient, public ContactUsViewCoordinatorDelegate {
public:
    void start() override {}
    void close(const std::shared_ptr<CoordinatorClient> &child) override
    {
        ++closes;
        coordinator()->removeChildCoordinator(child);
    }
    int closes = 0;
};

class WebPageTest : public SettingsTabTest {
protected:
    // The page pushed on the settings tab by a coordinator of its own.
    ContactUsViewController *pushPage(const std::optional<QString> &title, const std::optional<QString> &url)
    {
        counting->setCoordinator(settingsTab()->coordinator());
        auto child =
            ViewCoordinator<ContactUsViewController>::make(navigation(), counting, PresentationStyle::CurrentContext);
        ContactUsViewController *page = child->viewController();
        page->setTitleText(title);
        if (url)
            page->setUrl(url);
        child->push();
        counting->coordinator()->addChildCoordinator(child);
        settle();
        return page;
    }
    RecordingWebView *view(ContactUsViewController *page) const
    {
        return dynamic_cast<RecordingWebView *>(page->webView());
    }

    std::shared_ptr<CountingTab> counting = std::make_shared<CountingTab>();
};

} // namespace

TEST_F(WebPageTest, WithoutAnAddressTheDefaultPageIsRequestedOnEachAppearance)
{
    ContactUsViewController *page = pushPage(std::nullopt, std::nullopt);
    EXPECT_EQ(page->title(), "");
    EXPECT_EQ(page->kSupportURL(), "https://support.pelora.test/contact");
    RecordingWebView *web = view(page);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->loads, QList<QUrl>{QUrl("https://support.pelora.test/contact")});
    // It fills the screen.
    EXPECT_EQ(web->geometry(), page->rect());

    // An address is requested at once; none goes back to the default page.
    page->setUrl(QStringLiteral("https://support.pelora.test/privacy"));
    page->setUrl(std::nullopt);
    EXPECT_EQ(page->kSupportURL(), "https://support.pelora.test/contact");
    EXPECT_EQ(web->loads.mid(1),
              (QList<QUrl>{QUrl("https://support.pelora.test/privacy"), QUrl("https://support.pelora.test/contact")}));
    // Another appearance requests it again.
    reappear();
    EXPECT_EQ(web->loads.size(), 4);
    EXPECT_EQ(web->loads.last(), QUrl("https://support.pelora.test/contact"));
}

TEST_F(WebPageTest, ALoadStillGoingAfterSixtySecondsIsStopped)
{
    ContactUsViewController *page = pushPage("Privacy Policy", QStringLiteral("https://support.pelora.test/privacy"));
    RecordingWebView *web = view(page);
    ASSERT_NE(web, nullptr);
    web->finish(true); // the request made with the address
    page->loadPage();  // a request that hangs
    MainScheduler::advance(59.9);
    EXPECT_EQ(web->stops, 0);
    EXPECT_TRUE(web->isLoading());
    MainScheduler::advance(0.2);
    EXPECT_EQ(web->stops, 1);
    EXPECT_FALSE(web->isLoading());

    // A page that came in time is left alone, and an earlier request's
    // time-out never cuts a later one short.
    page->loadPage();
    MainScheduler::advance(30);
    page->loadPage();
    MainScheduler::advance(40);
    EXPECT_EQ(web->stops, 1);
    web->finish(true);
    MainScheduler::advance(60);
    EXPECT_EQ(web->stops, 1);
}

TEST_F(WebPageTest, GoingBackReportsCloseOnceAndATabSwitchDoesNot)
{
    ContactUsViewController *page = pushPage("Contact us", std::nullopt);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "Contact us");
    reappear();
    EXPECT_EQ(counting->closes, 0);
    EXPECT_EQ(navigation()->topViewController(), page);
    goBack();
    EXPECT_EQ(counting->closes, 1);
    EXPECT_EQ(childCount(), 1u);
}

TEST_F(WebPageTest, OnlyHttpsAddressesAreLoadedOrOpenedAndOthersAreRefusedAndSaid)
{
    const struct {
        QString address;
        bool allowed;
    } cases[] = {
        {"https://support.pelora.test/p", true}, {"http://127.0.0.1:8080/p", true},
        {"http://support.pelora.test/p", false}, {"http://localhost:8080/p", false},
        {"file:///etc/hostname", false},         {"javascript:alert(1)", false},
        {"data:text/html,<b>hi</b>", false},     {"ftp://support.pelora.test/p", false},
        {"whatsapp://send?phone=1", false},      {"https:///nohost", false},
        {"not an address at all", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        writeWebPages(QJsonObject{{"privacyPolicy", c.address}, {"storePage", c.address}, {"chat", c.address}});
        opener->opened.clear();
        const qsizetype before = webViews.made.size();
        QtMessageCapture capture;
        tap("Privacy Policy");
        auto *page = qobject_cast<ContactUsViewController *>(navigation()->topViewController());
        ASSERT_NE(page, nullptr);
        RecordingWebView *web = view(page);
        const QList<QUrl> loads = web ? web->loads : QList<QUrl>();
        EXPECT_EQ(loads.isEmpty(), !c.allowed);
        if (c.allowed)
            EXPECT_EQ(loads.first(), QUrl(c.address));
        else
            EXPECT_EQ(webViews.made.size(), before); // no web view, no engine
        goBack();
        tap("Update latest version");
        tap("Contact us on Whatsapp");
        EXPECT_EQ(opener->opened.size(), c.allowed ? 2 : 0);
        bool said = false;
        for (const auto &m : capture.messages)
            said = said || (m.type == QtWarningMsg && m.text.contains("refused"));
        EXPECT_EQ(said, !c.allowed);
    }
}

TEST_F(WebPageTest, NoAddressInTheSettingsFileLoadsAndOpensNothing)
{
    writeWebPages(QJsonObject{});
    tap("Privacy Policy");
    auto *page = qobject_cast<ContactUsViewController *>(navigation()->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->webView() ? view(page)->loads.size() : 0, 0);
    goBack();
    tap("Update latest version");
    tap("Contact us on Whatsapp");
    EXPECT_TRUE(opener->opened.isEmpty());
}

TEST(WebPageConfiguration, TheFileSetsTheAddressesAndAnUnusableOneIsReported)
{
    TempRoot root;
    IsolatedConfigFolders config;
    const auto write = [&](const QByteArray &contents) {
        QDir().mkpath(root.applicationSupport());
        QFile file(root.applicationSupport() + "/WebPages.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    };
    EXPECT_EQ(WebPageConfiguration::addresses(), WebPageConfiguration::Addresses{});

    write(R"({"contactPage": " https://a.test/c ", "privacyPolicy": "https://a.test/p", "terms": "https://a.test/t",
              "storePage": "https://a.test/s", "chat": "https://a.test/w", "other": 1})");
    EXPECT_EQ(WebPageConfiguration::addresses(),
              (WebPageConfiguration::Addresses{"https://a.test/c", "https://a.test/p", "https://a.test/t",
                                               "https://a.test/s", "https://a.test/w"}));

    for (const QByteArray &bad : {QByteArray(R"({"chat": 5})"), QByteArray("[]"), QByteArray("chat=x")}) {
        SCOPED_TRACE(bad.toStdString());
        write(bad);
        QtMessageCapture capture;
        EXPECT_EQ(WebPageConfiguration::addresses(), WebPageConfiguration::Addresses{});
        EXPECT_TRUE(capture.contains(QtWarningMsg, "WebPages.json"));
    }
}

// The real engine, offscreen: a loopback page is shown; a file address is
// refused by the page itself, whoever asks for it.
TEST(DesktopWebView, ALoopbackPageLoadsAndAFileAddressDoesNot)
{
    FakeHttpServer server([](const FakeHttpRequest &request) {
        FakeHttpResponse response;
        response.contentType = "text/html; charset=utf-8";
        response.body =
            request.path == "/"
                ? QByteArray("<html><head><title>Pelora help</title></head><body>Hello from loopback</body>")
                : QByteArray();
        response.status = request.path == "/" ? 200 : 404;
        return response;
    });
    ASSERT_TRUE(server.isListening());
    // As root the engine's sandbox cannot start (ctest sets this too, for
    // runs of the program on its own).
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    WebView::setMaker(&DesktopWebView::make);
    AppWindow window;
    auto *navigation = new NavigationController(new ViewController);
    window.setRootViewController(navigation);
    window.resize(390, 844);
    window.show();
    auto *page = new ContactUsViewController;
    navigation->pushViewController(page);
    settleUi();
    page->setUrl(server.url().toString());
    auto *web = qobject_cast<DesktopWebView *>(page->webView());
    ASSERT_NE(web, nullptr);
    QSignalSpy finished(web, &WebView::loadFinished);
    ASSERT_TRUE(finished.wait(30000));
    // Requested twice (the address, then the appearance): wait for the last.
    while (web->isLoading())
        ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(finished.last().value(0).toBool());
    EXPECT_EQ(web->engineView()->title(), "Pelora help");
    EXPECT_GE(server.requests().size(), 1);

    finished.clear();
    web->load(QUrl("file:///etc/hostname"));
    // Refused by the page: the load ends at once, failed, and the loopback
    // page stays.
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_FALSE(finished.last().value(0).toBool());
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->engineView()->title(), "Pelora help");
    EXPECT_EQ(web->engineView()->url(), server.url());
    WebView::setMaker({});
}
