/*
 * Tests drive PeliasPlaceProvider against local fake HTTP servers and raw sockets. Each test
 * builds a PlacesConfiguration that points at its fake, starts a search or completion whose
 * callback fills a local result, and spins the event loop with waitFor until that callback has
 * run. The checks cover the query that goes out (its keys in order, its encoding, the key), how a
 * returned feature becomes a MapItem, and the wording of each failure reason, which must never
 * carry the typed text or the key. They also cover cancellation and going through an https proxy
 * named by the environment. TestClock together with MainScheduler::advance lets the answer timeout
 * pass without real waiting.
 */
#include "LoggingProxy.h"
#include "MainScheduler.h"
#include "PlacesTestSupport.h"
#include "ScopedEnvironment.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

using PlacesTest::waitFor;

namespace {

// The scheduler's test clock for one test, whatever way the test ends.
struct TestClock {
    // The constructor switches the scheduler to its test clock and the destructor switches it
    // back, so an ASSERT that leaves the test early still restores the real clock.
    TestClock() { MainScheduler::useTestClock(true); }
    ~TestClock() { MainScheduler::useTestClock(false); }
};

// done tells "no answer yet" apart from an answer that came with no places.
struct Answered {
    bool done = false;
    PlaceProvider::Places places;
};

// Runs one points-of-interest search and waits in waitFor until the callback has fired. If waitFor
// gives up, done stays false, and callers assert on it.
Answered search(PeliasPlaceProvider &provider, const QString &text,
                CoordinateRegion region = CoordinateRegion::world())
{
    Answered answered;
    LocalSearchRequest request;
    request.naturalLanguageQuery = text;
    request.region = region;
    request.pointsOfInterestOnly = true;
    // The callback captures answered by reference, so running and answered must stay alive until
    // the wait below ends.
    Cancellable running = provider.search(request, [&](PlaceProvider::Places places) {
        answered.places = std::move(places);
        answered.done = true;
    });
    waitFor([&] { return answered.done; });
    return answered;
}

} // namespace

// Expects one GET with an empty body and exactly six query keys in this order. It also expects the
// fake's single feature to come back as a MapItem with its coordinates, locality and URL, and a
// bounding region centred on that feature.
TEST(PeliasPlaceProvider, ASearchSendsOnlyTheTextThePositionAndTheKeyToTheConfiguredService)
{
    FakePlacesServer geocoder;
    PeliasPlaceProvider provider(geocoder.configuration(QStringLiteral("k3y")));
    // Only the region's centre is expected to go out, as focus.point, with six decimals: 51.5079
    // becomes "51.507900".
    const CoordinateRegion nearby = CoordinateRegion::around(QGeoCoordinate(51.5079, -0.0985), 12000, 12000);

    const Answered answered = search(provider, QStringLiteral("Tate Britain"), nearby);

    ASSERT_TRUE(answered.done);
    const QList<FakeHttpRequest> sent = geocoder.requests(QStringLiteral("search"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_TRUE(sent[0].body.isEmpty());
    QStringList keys;
    for (const auto &[key, value] : sent[0].query.queryItems())
        keys << key;
    // The key list is compared whole, so any added parameter, such as a box taken from the region,
    // fails the test.
    EXPECT_EQ(keys, QStringList({"text", "layers", "focus.point.lat", "focus.point.lon", "size", "api_key"}));
    EXPECT_EQ(sent[0].query.queryItemValue("text"), "Tate Britain");
    EXPECT_EQ(sent[0].query.queryItemValue("layers"), "venue");
    EXPECT_EQ(sent[0].query.queryItemValue("focus.point.lat"), "51.507900");
    EXPECT_EQ(sent[0].query.queryItemValue("api_key"), "k3y");

    ASSERT_FALSE(answered.places.error.has_value());
    ASSERT_EQ(answered.places.mapItems.size(), 1);
    const MapItem &place = answered.places.mapItems[0];
    EXPECT_EQ(place.name, "Tate Britain");
    EXPECT_EQ(place.url, QUrl("http://www.tate.org.uk/visit/tate-britain"));
    ASSERT_TRUE(place.placemark.location.has_value());
    EXPECT_NEAR(place.placemark.location->latitude(), 51.490977, 1e-6);
    EXPECT_EQ(place.placemark.locality(), "London");
    // In the mailing order of its country, on one line.
    EXPECT_EQ(place.placemark.formattedAddress(), "Millbank London, SW1P 4RG United Kingdom");
    ASSERT_TRUE(answered.places.boundingRegion.has_value());
    EXPECT_NEAR(answered.places.boundingRegion->center.latitude(), 51.490977, 1e-6);
}

TEST(PeliasPlaceProvider, TypedSignsReachTheServiceAsTyped)
{
    FakePlacesServer geocoder;
    PeliasPlaceProvider provider(geocoder.configuration());
    // Holds every sign that carries meaning in a query ('+', '&', '=', '#', '%') and a letter
    // outside ASCII.
    const QString typed = QStringLiteral("A+B & C=D #1 100% caf\u00e9");

    search(provider, typed);

    const QList<FakeHttpRequest> sent = geocoder.requests(QStringLiteral("search"));
    ASSERT_EQ(sent.size(), 1);
    // Decoding the text the server received must give back exactly what was typed.
    EXPECT_EQ(sent[0].query.queryItemValue("text", QUrl::FullyDecoded), typed);
    // A raw '+' would reach a server as a space.
    EXPECT_FALSE(sent[0].query.query(QUrl::FullyEncoded).contains('+'));
}

// Each case gets its own FakePlacesServer. The key "s3cret" and the query "secret garden" both
// contain "secret", so one check below catches either of them leaking into the reason.
TEST(PeliasPlaceProvider, AnswersThatCanNotBeUsedGiveAReasonWithoutTheQueryOrTheKey)
{
    TestClock clock;
    // elsewhere answers any request with a usable result. If the redirect were followed, the
    // search would succeed and the last check in this test would find a request here.
    FakeHttpServer elsewhere([](const FakeHttpRequest &) {
        return FakeHttpResponse::json(200, FakePlacesServer::featureCollection({FakePlacesServer::tateModern()}));
    });
    struct Case {
        const char *name;
        std::function<FakeHttpResponse()> answer; // none: no service set up
        const char *reason;
    };
    // Each reason is a fragment that the error's localized description must contain.
    const QList<Case> cases{
        {"no service", nullptr, "geocoderBaseURL"},
        {"server error", [] { return FakeHttpResponse::json(500, {{"error", "down"}}); }, "HTTP 500"},
        {"not JSON",
         [] {
             FakeHttpResponse r;
             r.body = "<html>";
             return r;
         },
         "not a JSON object"},
        {"no features", [] { return FakeHttpResponse::json(200, {{"type", "FeatureCollection"}}); }, "no list"},
        {"nothing found", [] { return FakeHttpResponse::json(200, FakePlacesServer::featureCollection({})); },
         "No place matches"},
        {"redirect", [&] { return FakeHttpResponse::redirect(elsewhere.url("/v1/search")); }, "redirect"},
        {"too large",
         [] {
             FakeHttpResponse r;
             r.body = QByteArray(3 * 1024 * 1024, ' ');
             return r;
         },
         "larger than"},
        {"no answer", [] { return FakeHttpResponse::held(); }, "no answer"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakePlacesServer geocoder;
        // intercept replaces the fake's usual answers with the case's own answer. c is captured by
        // reference and stays valid for this loop pass.
        geocoder.intercept = [&](const FakeHttpRequest &) -> std::optional<FakeHttpResponse> { return c.answer(); };
        PlacesConfiguration configuration = geocoder.configuration(QStringLiteral("s3cret"));
        // With no answer set, the case is "no service": an empty configuration that carries only a
        // problem text, whose reason must name geocoderBaseURL.
        if (!c.answer) {
            configuration = PlacesConfiguration();
            configuration.geocoderProblem = QStringLiteral("No place search service is set up: its address goes "
                                                           "into Places.json as \"geocoderBaseURL\".");
        }
        PeliasPlaceProvider provider(configuration);
        Answered answered;
        LocalSearchRequest request;
        request.naturalLanguageQuery = QStringLiteral("secret garden");
        Cancellable running = provider.search(request, [&](PlaceProvider::Places places) {
            answered.places = std::move(places);
            answered.done = true;
        });
        // A held connection never answers. Once the server holds it, the test clock is moved on by
        // answerTimeoutSeconds so that the provider's timeout fires without real waiting.
        if (c.answer && QByteArray(c.name) == "no answer") {
            ASSERT_TRUE(waitFor([&] { return geocoder.server.heldConnections() == 1; }));
            MainScheduler::advance(PeliasPlaceProvider::answerTimeoutSeconds);
        }
        ASSERT_TRUE(waitFor([&] { return answered.done; }));
        ASSERT_TRUE(answered.places.error.has_value());
        const QString why = answered.places.error->localizedDescription.value_or(QString());
        // Printing why on a failure shows the whole reason the provider actually gave.
        EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << why.toStdString();
        EXPECT_FALSE(why.contains(QStringLiteral("secret"))) << why.toStdString();
        EXPECT_TRUE(answered.places.mapItems.isEmpty());
    }
    // The redirect led nowhere.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST(PeliasPlaceProvider, AServiceThatCanNotBeReachedIsSaidInWordsNotByANumber)
{
    // A port nothing listens on: the connection is refused at once.
    QTcpServer closed;
    // Listening and then closing leaves a port that was just free and now has no listener, so a
    // connect to it is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    PlacesConfiguration configuration;
    configuration.geocoderBaseURL = QUrl(QStringLiteral("http://127.0.0.1:%1/v1").arg(port));
    PeliasPlaceProvider provider(configuration);

    const Answered answered = search(provider, QStringLiteral("Tate Britain"));

    ASSERT_TRUE(answered.done);
    ASSERT_TRUE(answered.places.error.has_value());
    const QString why = answered.places.error->localizedDescription.value_or(QString());
    // The reason must put the refusal into words, not repeat the generic "network error" text, and
    // must not echo the query.
    EXPECT_TRUE(why.contains(QStringLiteral("could not be reached: the connection was refused"))) << why.toStdString();
    EXPECT_FALSE(why.contains(QStringLiteral("network error"))) << why.toStdString();
    EXPECT_FALSE(why.contains(QStringLiteral("Tate"))) << why.toStdString();
}

TEST(PeliasPlaceProvider, AnAnswerAnnouncedTooLargeIsCutOffBeforeItComes)
{
    // A service that announces 100 MB and then sends them slowly.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> open;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        open.append(socket);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            // The header announces 104857600 bytes, but only "{" ever follows. The search can
            // therefore finish only if the provider refuses on the announced Content-Length;
            // otherwise waitFor times out with done still false.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 104857600\r\n\r\n{");
        });
    });
    PlacesConfiguration configuration;
    configuration.geocoderBaseURL = QUrl(QStringLiteral("http://127.0.0.1:%1/v1").arg(server.serverPort()));
    PeliasPlaceProvider provider(configuration);

    const Answered answered = search(provider, QStringLiteral("tate"));

    ASSERT_TRUE(answered.done);
    ASSERT_TRUE(answered.places.error.has_value());
    EXPECT_TRUE(answered.places.error->localizedDescription->contains("larger than"));
}

// The fake holds the connection open, so only cancel() can end the search.
TEST(PeliasPlaceProvider, ACancelledSearchIsAbandonedAndNeverAnswers)
{
    FakePlacesServer geocoder;
    geocoder.intercept = [](const FakeHttpRequest &) -> std::optional<FakeHttpResponse> {
        return FakeHttpResponse::held();
    };
    PeliasPlaceProvider provider(geocoder.configuration());
    bool answered = false;
    LocalSearchRequest request;
    request.naturalLanguageQuery = QStringLiteral("tate");
    Cancellable running = provider.search(request, [&](PlaceProvider::Places) { answered = true; });
    ASSERT_TRUE(waitFor([&] { return geocoder.server.heldConnections() == 1; }));

    // Cancelling must close the held connection (the count drops back to 0), and the callback must
    // not run afterwards.
    running.cancel();

    EXPECT_TRUE(waitFor([&] { return geocoder.server.heldConnections() == 0; }));
    // spin lets any answer already queued on the event loop be delivered before the check.
    PlacesTest::spin();
    EXPECT_FALSE(answered);
}

// From the fake's autocomplete answer, two completions are expected. The title is the place name,
// the subtitle is the rest of the label, and the query is the full label.
TEST(PeliasPlaceProvider, CompletionsAreThePlaceNamesOverTheRestOfTheirLabels)
{
    FakePlacesServer geocoder;
    PeliasPlaceProvider provider(geocoder.configuration());
    std::optional<PlaceProvider::Completions> answer;
    Cancellable running = provider.complete(QStringLiteral("tate modern"), CoordinateRegion::world(), true,
                                            [&](PlaceProvider::Completions c) { answer = c; });
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));

    ASSERT_EQ(answer->completions.size(), 2);
    EXPECT_EQ(answer->completions[0].title, "Tate Modern");
    EXPECT_EQ(answer->completions[0].subtitle, "London");
    EXPECT_EQ(answer->completions[0].query, "Tate Modern, London");
    // value(0) gives an empty request if none was sent, so the checks below fail instead of
    // indexing out of range.
    const FakeHttpRequest sent = geocoder.requests(QStringLiteral("autocomplete")).value(0);
    EXPECT_EQ(sent.query.queryItemValue("layers"), "venue");
    // The whole world: no position goes out with completions.
    EXPECT_FALSE(sent.query.hasQueryItem("focus.point.lat"));
}

// https_proxy names the logging proxy for this scope only; ScopedEnvironment puts the variable
// back when the test ends.
TEST(PeliasPlaceProvider, AnHttpsServiceIsAskedThroughTheProxyTheEnvironmentNames)
{
    LoggingProxy proxy(false);
    ScopedEnvironment named("https_proxy", proxy.address().toLatin1());
    PlacesConfiguration configuration;
    // Nothing needs to listen at port 9: the proxy refuses the CONNECT with 403 before any tunnel
    // opens.
    configuration.geocoderBaseURL = QUrl(QStringLiteral("https://127.0.0.1:9/v1"));
    PeliasPlaceProvider provider(configuration);

    const Answered answered = search(provider, QStringLiteral("secret garden"));

    ASSERT_TRUE(answered.done);
    // Only the host reaches the proxy; what was typed stays in the tunnel.
    EXPECT_EQ(proxy.requests(), QList<QByteArray>{"CONNECT 127.0.0.1:9 HTTP/1.1"});
    ASSERT_TRUE(answered.places.error.has_value());
    const QString why = answered.places.error->localizedDescription.value_or(QString());
    // The proxy's refusal is reported in words, with its HTTP status.
    EXPECT_TRUE(why.contains("could not be reached: the proxy refused the connection (HTTP 403)")) << why.toStdString();
}
