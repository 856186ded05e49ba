/*
 * Tests how GoogleSignInConfiguration reads the GoogleSignIn.json file in the application-support
 * folder. With no file, load() returns an empty client ID and a problem text that names the
 * folder. The app's own flat keys and the nested "installed" layout of a downloaded OAuth client
 * file both fill the same fields. Files that can't be used are refused by fromFile() with a
 * reason, which load() turns into a Qt warning and a problem naming the file.
 */
#include "GoogleSignInConfiguration.h"
#include "AppPaths.h"
#include "QtMessageCapture.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Creates the folder first, because a fresh root may not have it yet. ASSERT_TRUE in a void helper
// returns only from the helper, so a failed open skips the write but does not stop the calling
// test.
void writeFile(const QString &path, const QByteArray &content)
{
    AppPaths::ensureFolder(AppPaths::applicationSupport());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(GoogleSignInConfiguration, TheDeploymentFileNamesTheClientAndMayMoveEveryEndpoint)
{
    // The first load below expects no file at this path, which relies on this fresh root.
    TempRoot root;
    const QString path = AppPaths::applicationSupport() + "/GoogleSignIn.json";

    // Nothing set up: sign-in says what is missing and where it goes.
    GoogleSignInConfiguration none = GoogleSignInConfiguration::load();
    EXPECT_TRUE(none.clientID.isEmpty());
    ASSERT_TRUE(none.problem().has_value());
    EXPECT_TRUE(none.problem()->contains(AppPaths::applicationSupport()));

    // authorizationURL is left out here, so the check that follows expects the default Google
    // endpoint. A plain-http tokenURL is accepted because its host is 127.0.0.1.
    writeFile(path, R"({"clientID": "abc.apps.googleusercontent.com", "clientSecret": "s3cret",
                        "sheetsURL": "https://sheets.example.test", "tokenURL": "http://127.0.0.1:9/token",
                        "requestTimeoutSeconds": 12})");
    GoogleSignInConfiguration ours = GoogleSignInConfiguration::load();
    EXPECT_EQ(ours.clientID, "abc.apps.googleusercontent.com");
    EXPECT_EQ(ours.clientSecret, "s3cret");
    EXPECT_EQ(ours.sheetsURL, QUrl("https://sheets.example.test"));
    EXPECT_EQ(ours.tokenURL, QUrl("http://127.0.0.1:9/token"));
    EXPECT_EQ(ours.authorizationURL, QUrl("https://accounts.google.com/o/oauth2/v2/auth"));
    EXPECT_EQ(ours.requestTimeoutSeconds, 12);
    EXPECT_FALSE(ours.problem().has_value());

    // The client file the Google Cloud console hands out works as it is.
    writeFile(path, R"({"installed": {"client_id": "xyz.apps.googleusercontent.com", "project_id": "p",
                        "auth_uri": "https://accounts.google.com/o/oauth2/auth",
                        "token_uri": "https://oauth2.googleapis.com/token", "client_secret": "GOCSPX-1",
                        "redirect_uris": ["http://localhost"]}})");
    GoogleSignInConfiguration console = GoogleSignInConfiguration::load();
    EXPECT_EQ(console.clientID, "xyz.apps.googleusercontent.com");
    EXPECT_EQ(console.clientSecret, "GOCSPX-1");
    EXPECT_EQ(console.authorizationURL, QUrl("https://accounts.google.com/o/oauth2/auth"));
    EXPECT_FALSE(console.problem().has_value());
}

// A file that can't be used is reported and leaves sign-in unavailable:
// tokens never go to a plain-http host elsewhere than this machine.
TEST(GoogleSignInConfiguration, UnusableFilesAreRefusedWithTheReason)
{
    const QList<std::pair<QByteArray, QString>> cases{
        {"not json", "not a JSON object"},
        {R"([1, 2])", "not a JSON object"},
        {R"({"clientID": 5})", "\"clientID\" is not a text"},
        {R"({"clientID": "a", "tokenURL": "http://tokens.example.com/token"})",
         "\"tokenURL\" must be an https address"},
        {R"({"clientID": "a", "sheetsURL": "ftp://127.0.0.1/"})", "\"sheetsURL\" must be an https address"},
        {R"({"clientID": "a", "requestTimeoutSeconds": 0})", "requestTimeoutSeconds"},
        {R"({"clientID": "a", "requestTimeoutSeconds": "30"})", "requestTimeoutSeconds"},
    };
    for (const auto &[content, reason] : cases) {
        SCOPED_TRACE(content.constData());
        TempRoot root;
        const QString path = AppPaths::applicationSupport() + "/GoogleSignIn.json";
        writeFile(path, content);
        QString problem;
        // fromFile() reports through the pointer and returns no value. load() on the same file
        // must then leave the client ID empty, name the path in problem(), and log the reason as a
        // warning, which the capture created just before it records.
        EXPECT_FALSE(GoogleSignInConfiguration::fromFile(path, &problem).has_value());
        EXPECT_TRUE(problem.contains(reason)) << qPrintable(problem);

        QtMessageCapture messages;
        const GoogleSignInConfiguration loaded = GoogleSignInConfiguration::load();
        EXPECT_TRUE(loaded.clientID.isEmpty());
        ASSERT_TRUE(loaded.problem().has_value());
        EXPECT_TRUE(loaded.problem()->contains(path));
        EXPECT_TRUE(messages.contains(QtWarningMsg, reason));
    }
}
