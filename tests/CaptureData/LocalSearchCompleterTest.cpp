/*
 * Tests a completer that waits for a pause in typing before asking a fake places server for
 * autocomplete suggestions. The fixture switches the scheduler to a test clock, which the tests
 * move with type() and pause(). It also wires the completer's two callbacks to a count of updates
 * and a list of failure texts. Each test then waits on those, and on the requests the fake server
 * saw or holds open, to tell when and how often the service was asked. A separate test checks the
 * highlight ranges directly.
 */
#include "LocalSearchCompleter.h"
#include "MainScheduler.h"
#include "PlacesTestSupport.h"

#include <gtest/gtest.h>

using PlacesTest::waitFor;

namespace {

class LocalSearchCompleterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test clock must be on before any typing, since type() and pause() move it; TearDown
        // turns it off again.
        MainScheduler::useTestClock(true);
        completer.completerDidUpdateResults = [this](LocalSearchCompleter *) { ++updates; };
        completer.didFailWithError = [this](LocalSearchCompleter *, const PlaceSearchError &error) {
            // An error without a description is recorded as an empty string, so it is still
            // counted.
            failures.append(error.localizedDescription.value_or(QString()));
        };
    }
    void TearDown() override { MainScheduler::useTestClock(false); }

    // Types text one letter at a time, a tenth of a second apart.
    void type(const QString &text)
    {
        // Each prefix is set in turn: "tate" sets "t", "ta", "tat", "tate", 0.1 s apart.
        for (qsizetype i = 1; i <= text.size(); ++i) {
            completer.setQueryFragment(text.left(i));
            MainScheduler::advance(0.1);
        }
    }
    // Moves the clock by the completer's own pause length, which the tests rely on to send a
    // pending fragment.
    void pause() { MainScheduler::advance(LocalSearchCompleter::typingPause); }

    FakePlacesServer geocoder;
    PlacesTest::ScopedPlaceProvider provider{geocoder.configuration()};
    LocalSearchCompleter completer;
    int updates = 0;
    QStringList failures;
};

} // namespace

TEST_F(LocalSearchCompleterTest, TheServiceIsAskedOncePerPauseInTyping)
{
    type(QStringLiteral("tate mo"));
    // Typing alone, its letters 0.1 s apart, sends nothing even after the event loop has run.
    PlacesTest::spin(100);
    EXPECT_TRUE(geocoder.requests(QStringLiteral("autocomplete")).isEmpty());

    pause();
    ASSERT_TRUE(waitFor([&] { return updates == 1; }));
    const QList<FakeHttpRequest> asked = geocoder.requests(QStringLiteral("autocomplete"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].query.queryItemValue("text"), "tate mo");

    QStringList titles;
    for (const LocalSearchCompletion &c : completer.results())
        titles << c.title;
    EXPECT_EQ(titles, QStringList({"Tate Modern", "Tate Modern Cafe"}));
    // The service marks nothing: the completer marks the typed words.
    EXPECT_EQ(completer.results()[0].titleHighlightRanges, (QList<TextRange>{{0, 4}, {5, 2}}));

    type(QStringLiteral("tate modern "));
    pause();
    ASSERT_TRUE(waitFor([&] { return updates == 2; }));
    EXPECT_EQ(geocoder.requests(QStringLiteral("autocomplete")).size(), 2);
}

TEST_F(LocalSearchCompleterTest, ANewerFragmentCancelsTheOlderRequestAndItsAnswerIsDropped)
{
    // Holding the "tate" answer keeps its connection open, so the test can see the newer fragment
    // close it.
    geocoder.intercept = [](const FakeHttpRequest &request) -> std::optional<FakeHttpResponse> {
        if (request.query.queryItemValue("text") == "tate")
            return FakeHttpResponse::held();
        return std::nullopt;
    };
    completer.setQueryFragment(QStringLiteral("tate"));
    pause();
    ASSERT_TRUE(waitFor([&] { return geocoder.server.heldConnections() == 1; }));

    completer.setQueryFragment(QStringLiteral("tate liverpool"));
    // The older request goes at once, before the next pause is over.
    EXPECT_TRUE(waitFor([&] { return geocoder.server.heldConnections() == 0; }));
    pause();
    ASSERT_TRUE(waitFor([&] { return updates == 1; }));
    // Running the loop on gives a late answer to the cancelled request time to arrive; updates
    // staying at 1 shows it was dropped.
    PlacesTest::spin();
    EXPECT_EQ(updates, 1);
    ASSERT_EQ(completer.results().size(), 1);
    EXPECT_EQ(completer.results()[0].title, "Tate Liverpool");
}

TEST_F(LocalSearchCompleterTest, EmptyingTheFragmentEmptiesTheListWithoutAsking)
{
    type(QStringLiteral("tate"));
    pause();
    ASSERT_TRUE(waitFor([&] { return updates == 1; }));
    ASSERT_FALSE(completer.results().isEmpty());

    completer.setQueryFragment(QString());

    // Emptying updates at once, without the clock moving. The later pause then adds no request to
    // the first.
    EXPECT_EQ(updates, 2);
    EXPECT_TRUE(completer.results().isEmpty());
    pause();
    PlacesTest::spin();
    EXPECT_EQ(geocoder.requests(QStringLiteral("autocomplete")).size(), 1);
}

TEST_F(LocalSearchCompleterTest, AFailureIsReportedAndTheListKeepsWhatItHad)
{
    type(QStringLiteral("tate"));
    pause();
    ASSERT_TRUE(waitFor([&] { return updates == 1; }));
    geocoder.intercept = [](const FakeHttpRequest &) -> std::optional<FakeHttpResponse> {
        return FakeHttpResponse::json(503, {{"error", "busy"}});
    };

    completer.setQueryFragment(QStringLiteral("tate b"));
    pause();

    ASSERT_TRUE(waitFor([&] { return failures.size() == 1; }));
    EXPECT_TRUE(failures[0].contains("HTTP 503"));
    EXPECT_FALSE(failures[0].contains("tate b"));
    // The four earlier results remain after the 503, and the failure text carries the status but
    // not the typed fragment.
    EXPECT_EQ(completer.results().size(), 4);
}

TEST(LocalSearchCompleterHighlights, TheTypedWordsAreMarkedWhereWordsStartWithThem)
{
    struct Case {
        QString text;
        QString fragment;
        QList<TextRange> ranges;
    };
    // Ranges are start and length: "tate mo" marks 4 letters at 0 and 2 at 5. Case is ignored,
    // "side" within "Bankside" is not at a word's start, and "tat tate" marks "Tate" once, with
    // its longer word.
    const QList<Case> cases{
        {"Tate Modern", "tate mo", {{0, 4}, {5, 2}}},
        {"London, United Kingdom", "LON", {{0, 3}}},
        {"Bankside", "side", {}},
        {"Caf\u00e9 Tate, Tate Street", "tate", {{5, 4}, {11, 4}}},
        {"Tate Modern", "tat tate", {{0, 4}}},
        {"Tate Modern", "", {}},
        {"", "tate", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LocalSearchCompleter::highlightRanges(c.text, c.fragment), c.ranges)
            << c.text.toStdString() << " / " << c.fragment.toStdString();
}
