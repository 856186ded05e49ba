// Every settings and configuration file the app reads, each read the way the
// app reads it, when it is a named pipe, a link to a device, a file far too
// large, or a link a write could follow: the read comes back at once with a
// warning that names the file and the reason, and nothing outside is written.
#include "AWSStorageSettings.h"
#include "AdConfiguration.h"
#include "AnimationView.h"
#include "AppDelegate.h"
#include "AppWalk.h"
#include "DeploymentSettings.h"
#include "GoogleOAuthSignInClient.h"
#include "GoogleSignInConfiguration.h"
#include "HelpVideoConfiguration.h"
#include "IsolatedConfigFolders.h"
#include "LandingViewController.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "PipeWatchdog.h"
#include "PlacesConfiguration.h"
#include "QtMessageCapture.h"
#include "SettingsStore.h"
#include "TabBarController.h"
#include "TempRoot.h"
#include "UiTestSupport.h"
#include "WebPageConfiguration.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

namespace {

struct SettingsFile {
    QString name;
    qint64 limit;
    // What the app does that reads it.
    std::function<void()> read;
};

QList<SettingsFile> settingsFiles()
{
    const qint64 deployment = DeploymentSettings::maximumFileBytes;
    return {
        {SettingsStore::standardFileName(), SettingsStore::maximumFileBytes,
         [] { SettingsStore::standard()->boolValue(QStringLiteral("launcedOnce")); }},
        {GoogleSignInConfiguration::fileName(), deployment, [] { GoogleSignInConfiguration::load(); }},
        {HelpVideoConfiguration::fileName(), deployment, [] { HelpVideoConfiguration::videoURLs(); }},
        {PlacesConfiguration::fileName(), deployment, [] { PlacesConfiguration::load(); }},
        {AWSStorageSettings::fileName(), deployment, [] { AWSStorageSettings::load(); }},
        {WebPageConfiguration::fileName(), deployment, [] { WebPageConfiguration::addresses(); }},
        {AdConfiguration::fileName(), deployment, [] { AdConfiguration::adUnitIdentifier(); }},
    };
}

void makePipe(const QString &path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A JSON object one byte larger than the limit: whole, it would be read as a
// good settings file.
QByteArray objectOfSize(qint64 size)
{
    const QByteArray head = "{\"pad\": \"";
    const QByteArray tail = "\"}";
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

bool warned(const QtMessageCapture &messages, const QString &path, const QString &reason)
{
    for (const QtMessageCapture::Message &m : messages.messages)
        if (m.type == QtWarningMsg && m.text.contains(path) && m.text.contains(reason))
            return true;
    return false;
}

QString allMessages(const QtMessageCapture &messages)
{
    QStringList texts;
    for (const QtMessageCapture::Message &m : messages.messages)
        texts.append(m.text);
    return texts.join(QLatin1Char('\n'));
}

} // namespace

TEST(SettingsFiles, APipeADeviceOrAHugeFileIsRefusedAtOnceWithAWarningNamingFileAndReason)
{
    const struct Hazard {
        const char *label;
        std::function<void(const QString &path, qint64 limit)> make;
        const char *reason;
    } hazards[] = {
        {"a named pipe", [](const QString &path, qint64) { makePipe(path); }, "named pipe"},
        {"a link to /dev/zero",
         [](const QString &path, qint64) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); }, "a device"},
        {"a file over the limit", [](const QString &path, qint64 limit) { writeFile(path, objectOfSize(limit + 1)); },
         "larger than"},
    };
    for (const SettingsFile &file : settingsFiles()) {
        for (const Hazard &hazard : hazards) {
            SCOPED_TRACE(file.name.toStdString() + " as " + hazard.label);
            TempRoot root;
            IsolatedConfigFolders config;
            ASSERT_TRUE(QDir().mkpath(root.applicationSupport()));
            const QString path = QDir(root.applicationSupport()).filePath(file.name);
            hazard.make(path, file.limit);

            QtMessageCapture messages;
            bool letGo = false;
            {
                PipeWatchdog watchdog({path}, QStringLiteral("Reading %1").arg(file.name));
                file.read();
                letGo = watchdog.fired();
            }
            EXPECT_FALSE(letGo) << "the read waited on the pipe";
            EXPECT_TRUE(warned(messages, path, QLatin1String(hazard.reason))) << allMessages(messages).toStdString();
        }
    }
}

// The settings store is the one settings file the app writes: a link there is
// read through, then replaced itself; what it points to is never written.
TEST(SettingsFiles, APreferencesFileThatIsALinkIsReplacedItselfAndItsTargetLeftAsItWas)
{
    const QByteArray stored = R"({"PDFFontSize": "Small"})";
    const struct Target {
        const char *label;
        std::function<void(const QString &)> make;
        std::function<void(const QString &)> unchanged;
        bool valuesCarriedOver;
        // The link can't be read through: it is kept aside, itself.
        bool keptAside;
        const char *reason;
    } targets[] = {
        {"a settings file elsewhere", [&](const QString &path) { writeFile(path, stored); },
         [&](const QString &path) { EXPECT_EQ(readFile(path), stored); }, true, false, "symbolic link"},
        {"a named pipe elsewhere", [](const QString &path) { makePipe(path); },
         [](const QString &path) {
             struct stat info {};
             ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
             EXPECT_TRUE(S_ISFIFO(info.st_mode));
         },
         false, true, "named pipe"},
        {"nothing yet", [](const QString &) {}, [](const QString &path) { EXPECT_FALSE(QFileInfo::exists(path)); },
         false, false, "symbolic link"},
    };
    for (const Target &target : targets) {
        SCOPED_TRACE(target.label);
        TempRoot root;
        QTemporaryDir elsewhere;
        ASSERT_TRUE(QDir().mkpath(root.applicationSupport()));
        const QString aim = elsewhere.filePath(QStringLiteral("target.json"));
        target.make(aim);
        const QString path = QDir(root.applicationSupport()).filePath(SettingsStore::standardFileName());
        ASSERT_TRUE(QFile::link(aim, path));

        QtMessageCapture messages;
        bool letGo = false;
        {
            PipeWatchdog watchdog({aim}, QStringLiteral("Writing through a link"));
            SettingsStore::standard()->setInteger(QStringLiteral("Interest"), 1000);
            letGo = watchdog.fired();
        }
        EXPECT_FALSE(letGo) << "the store waited on the pipe";
        EXPECT_TRUE(SettingsStore::standard()->synchronize());
        target.unchanged(aim);
        // Its own file now, with the new value (and those it read through the link).
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_TRUE(QFileInfo(path).isFile());
        const QJsonObject written = QJsonDocument::fromJson(readFile(path)).object();
        EXPECT_EQ(written.value("Interest"), 1000);
        EXPECT_EQ(written.contains("PDFFontSize"), target.valuesCarriedOver);
        EXPECT_TRUE(warned(messages, path, QLatin1String(target.reason))) << allMessages(messages).toStdString();
        const QFileInfo aside(path + QStringLiteral(".unreadable"));
        EXPECT_EQ(aside.isSymLink(), target.keptAside);
        if (target.keptAside) {
            EXPECT_EQ(aside.symLinkTarget(), aim);
        }
    }
}

namespace {

class SettingsFilesStart : public ::testing::Test {
protected:
    void SetUp() override { MainScheduler::useTestClock(true); }
    void TearDown() override
    {
        app.reset();
        settleUi();
        GoogleSignInClient::setShared(nullptr);
        AnimationView::setBundleFolder({});
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
    }

    TempRoot root;
    IsolatedConfigFolders config;
    std::shared_ptr<AppDelegate> app;
};

} // namespace

// The start reads the settings store, the sign-in settings and the help
// videos (the tabs are made behind the splash): with every settings file a
// named pipe, the window still shows the landing, then the tabs.
TEST_F(SettingsFilesStart, WithEverySettingsFileANamedPipeTheAppStillReachesItsTabs)
{
    ASSERT_TRUE(QDir().mkpath(root.applicationSupport()));
    QStringList pipes;
    for (const SettingsFile &file : settingsFiles()) {
        pipes.append(QDir(root.applicationSupport()).filePath(file.name));
        makePipe(pipes.last());
    }
    QtMessageCapture messages;
    bool letGo = false;
    TabBarController *tabs = nullptr;
    {
        PipeWatchdog watchdog(pipes, QStringLiteral("The start"), 20);
        // As main() does.
        GoogleSignInClient::setShared(GoogleOAuthSignInClient::forDesktop());
        app = std::make_shared<AppDelegate>();
        ASSERT_TRUE(app->didFinishLaunching());
        settleUi();
        EXPECT_TRUE(app->window()->isVisible());
        auto *navigation = qobject_cast<NavigationController *>(app->window()->rootViewController());
        ASSERT_NE(navigation, nullptr);
        auto *landing = qobject_cast<LandingViewController *>(navigation->topViewController());
        ASSERT_NE(landing, nullptr);
        landing->scanButton()->resize(200, 56);
        tabs = appwalk::enterTabs(app->window(), landing);
        letGo = watchdog.fired();
    }
    EXPECT_FALSE(letGo) << "the start waited on a pipe";
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->viewControllers().size(), 5);
    for (const QString &name :
         {SettingsStore::standardFileName(), GoogleSignInConfiguration::fileName(), HelpVideoConfiguration::fileName()})
        EXPECT_TRUE(warned(messages, QDir(root.applicationSupport()).filePath(name), QStringLiteral("named pipe")))
            << name.toStdString() << "\n"
            << allMessages(messages).toStdString();
    // The first launch was recorded in a file of the store's own; the pipe
    // was kept aside.
    const QString preferences = QDir(root.applicationSupport()).filePath(SettingsStore::standardFileName());
    EXPECT_TRUE(QFileInfo(preferences).isFile());
    EXPECT_EQ(SettingsStore::standard()->boolValue(QStringLiteral("launcedOnce")), true);
}
