// The cloud storage client: imports of the configuration file, reading it,
// and uploads through a fake identity pool and a fake S3 on 127.0.0.1; then
// the same uploads against moto's S3, which checks every signature, when
// moto is installed.
#include "AWSHandler.h"
#include "AWSServiceRequest.h"
#include "AWSTestSupport.h"
#include "ConsoleLog.h"
#include "FakeCognitoIdentity.h"
#include "IsolatedConfigFolders.h"
#include "LoggingProxy.h"
#include "MainScheduler.h"
#include "MotoServer.h"
#include "QtMessageCapture.h"
#include "RawHttpServer.h"
#include "ScopedEnvironment.h"
#include "ScriptedHttpServer.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>

#include <sys/stat.h>

namespace {

// The tests' certificate authority, and a server's certificate of it for 127.0.0.1.
const QString tls = QStringLiteral(PELORA_FIXTURES_DIR "/tls/");

QSslConfiguration serverTls()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate::fromPath(tls + "localhost.pem").value(0));
    QFile key(tls + "localhost.key");
    if (key.open(QIODevice::ReadOnly))
        configuration.setPrivateKey(QSslKey(&key, QSsl::Rsa));
    return configuration;
}

struct Outcome {
    AWSAmplifyStatus status;
    QString reason;
};

class AWSHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AWSHandler::shared().reset();
        awstest::writeStorageSettings(root.applicationSupport(), cognito.url(), s3.url());
    }
    void TearDown() override { AWSHandler::shared().reset(); }

    // A file the person picks, outside the app's folders.
    QString picked(const QString &name, const QByteArray &bytes)
    {
        const QString path = root.path() + "/Downloads/" + name;
        awstest::writeFile(path, bytes);
        return path;
    }
    QByteArray configuration() const { return awstest::amplifyConfiguration(cognito.poolId, "pelora-uploads"); }
    std::optional<QString> import(const QString &path)
    {
        return AWSHandler::shared().importConfigFile(QUrl::fromLocalFile(path));
    }
    // Everything in the configuration folder, hidden entries too.
    static QStringList inFolder()
    {
        return QDir(AWSHandler::configFolderPath())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QStringList listed() { return AWSHandler::shared().listConfigFiles().value_or(QStringList{"<none>"}); }

    QString pdf(const QString &folder, const QString &name, const QByteArray &bytes = "%PDF-1.4 form\n%%EOF\n")
    {
        const QString path = root.documents() + "/PDF/" + folder + "/" + name;
        awstest::writeFile(path, bytes);
        return path;
    }
    // configure() then upload(), as the PDF list does, run to its end.
    QList<Outcome> upload(const std::optional<QString> &file, const std::optional<QString> &folder,
                          QList<qint64> *progress = nullptr)
    {
        QList<Outcome> outcomes;
        AWSHandler::shared().configure();
        AWSHandler::shared().upload(
            file, folder,
            [&](AWSAmplifyStatus status, const QString &reason) {
                outcomes.append({status, reason});
            },
            [progress](qint64 sent, qint64 total) {
                if (progress)
                    progress->append(sent == total ? -1 : sent);
            });
        awstest::waitFor([&] { return !outcomes.isEmpty(); });
        QCoreApplication::processEvents(); // a second outcome would come now
        return outcomes;
    }
    QList<FakeHttpRequest> puts() const
    {
        QList<FakeHttpRequest> found;
        for (const FakeHttpRequest &request : s3.requests())
            if (request.method == "PUT")
                found.append(request);
        return found;
    }

    TempRoot root;
    IsolatedConfigFolders config;
    FakeCognitoIdentity cognito;
    // S3 as it answers a stored object (200 with its ETag), or with s3Status
    // and s3Body.
    int s3Status = 200;
    QByteArray s3Body;
    FakeHttpServer s3{[this](const FakeHttpRequest &request) {
        FakeHttpResponse response;
        response.status = s3Status;
        response.contentType = "application/xml";
        response.body = s3Body;
        if (s3Status == 200 && s3Body.isEmpty())
            response.headers.append({"ETag", awstest::s3ETag(request.body)});
        return response;
    }};
};

} // namespace

TEST_F(AWSHandlerTest, AnImportReplacesTheConfigurationOnlyWhenThePickedFileCanBeCopiedWhole)
{
    const QString first = picked("amplifyconfiguration.json", configuration());
    EXPECT_EQ(import(first), std::nullopt);
    EXPECT_EQ(listed(), QStringList{"amplifyconfiguration.json"});

    // The next import removes the configuration files an import wrote, and
    // nothing the person or another program put there.
    const QStringList strays{".hidden",   ".hidden.json",   "README",    "UPPER.JSON",
                             "notes.txt", "first.json.bak", "notes.json"};
    for (const QString &stray : strays)
        awstest::writeFile(AWSHandler::configFolderPath() + "/" + stray, "the person's own: " + stray.toUtf8());
    awstest::writeFile(AWSHandler::configFolderPath() + "/older.json", configuration());
    const QByteArray secondText = awstest::amplifyConfiguration(cognito.poolId, "second-bucket");
    const QString second = picked("second.json", secondText);
    EXPECT_EQ(import(second), std::nullopt);
    QStringList kept = inFolder();
    kept.sort();
    QStringList expected = strays + QStringList{"second.json"};
    expected.sort();
    EXPECT_EQ(kept, expected);
    for (const QString &stray : strays) {
        EXPECT_EQ(awstest::contents(AWSHandler::configFolderPath() + "/" + stray),
                  "the person's own: " + stray.toUtf8());
        QFile::remove(AWSHandler::configFolderPath() + "/" + stray);
    }
    EXPECT_EQ(inFolder(), QStringList{"second.json"});
    EXPECT_EQ(awstest::contents(AWSHandler::configFolderPath() + "/second.json"), secondText);
    // The picked files are the person's: copied, never moved.
    EXPECT_EQ(awstest::contents(first), configuration());
    EXPECT_EQ(awstest::contents(second), secondText);

    const QString fifo = root.path() + "/Downloads/pipe.json";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir().mkpath(root.path() + "/Downloads/folder.json");
    const struct {
        QString path;
        QString reason;
    } refused[] = {
        {fifo, "“pipe.json” is not a regular file."},
        {root.path() + "/Downloads/folder.json", "“folder.json” is not a regular file."},
        {picked("large.json", QByteArray(1024 * 1024, ' ')), "“large.json” is larger than the 64 KiB"},
        {picked("just-over.json", QByteArray(64 * 1024 + 1, ' ')), "“just-over.json” is larger than the 64 KiB"},
        {root.path() + "/Downloads/missing.json", "“missing.json” could not be opened"},
        {picked(".amplifyconfiguration.json", configuration()), "it would be hidden"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.path.toStdString());
        const std::optional<QString> reason = import(r.path);
        ASSERT_TRUE(reason.has_value());
        EXPECT_TRUE(reason->contains(r.reason)) << reason->toStdString();
        EXPECT_EQ(inFolder(), QStringList{"second.json"});
        EXPECT_EQ(awstest::contents(AWSHandler::configFolderPath() + "/second.json"), secondText);
    }
    EXPECT_TRUE(AWSHandler::shared().importConfigFile(QUrl("https://example.com/amplifyconfiguration.json")));

    // Exactly as large as allowed is taken.
    QByteArray full = configuration();
    full += QByteArray(64 * 1024 - full.size(), ' ');
    EXPECT_EQ(import(picked("full.json", full)), std::nullopt);
    EXPECT_EQ(inFolder(), QStringList{"full.json"});
    EXPECT_EQ(listed(), QStringList{"full.json"});
}

TEST_F(AWSHandlerTest, AFileThatCannotServeAsTheConfigurationIsRefusedAndTheOldOneStays)
{
    ASSERT_EQ(import(picked("amplifyconfiguration.json", configuration())), std::nullopt);
    const struct {
        const char *name;
        QByteArray bytes;
        QString reason;
    } refused[] = {
        {"notes.txt", configuration(), "“notes.txt” is not a configuration file: its name must end in “.json”."},
        {"X.JSON", configuration(), "its name must end in “.json”"},
        {"amplifyconfiguration.json.bak", configuration(), "its name must end in “.json”"},
        {"Inspection.json", R"({"templateName": "Inspection", "rows": []})",
         "“Inspection.json” can't be used: \"auth\" is missing."},
        {"readme.json", "Pelora Forms configuration, see the wiki", "“readme.json” can't be used: it is not JSON"},
        {"partial.json", awstest::amplifyConfiguration(cognito.poolId, ""),
         "awsS3StoragePlugin.bucket\" is not a text"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        const std::optional<QString> reason = import(picked(r.name, r.bytes));
        ASSERT_TRUE(reason.has_value());
        EXPECT_TRUE(reason->contains(r.reason)) << reason->toStdString();
        EXPECT_EQ(inFolder(), QStringList{"amplifyconfiguration.json"});
        EXPECT_EQ(awstest::contents(AWSHandler::configFolderPath() + "/amplifyconfiguration.json"), configuration());
    }
}

TEST_F(AWSHandlerTest, NothingOutsideDocumentsIsWrittenOrDeletedThroughALink)
{
    // Somewhere else on the computer: files and a folder that must stay.
    const QString outside = root.path() + "/elsewhere";
    const QStringList outsideFiles{"keep.txt", "amplifyconfiguration.json", "sub/deep.txt"};
    for (const QString &name : outsideFiles)
        awstest::writeFile(outside + "/" + name, "not the app's: " + name.toUtf8());
    const auto outsideUntouched = [&] {
        QStringList found;
        for (const QString &name : outsideFiles)
            if (awstest::contents(outside + "/" + name) == "not the app's: " + name.toUtf8())
                found << name;
        return found == outsideFiles && QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size() == 3;
    };
    const QString folder = AWSHandler::configFolderPath();
    QDir().mkpath(root.documents());
    const struct {
        const char *what;
        std::function<void()> arrange;
        QString refused; // empty: imported, and the links left as they are
    } cases[] = {
        {"the folder is a link", [&] { ASSERT_TRUE(QFile::link(outside, folder)); }, "is a link to another place"},
        {"the file's name is a link",
         [&] {
             QDir().mkpath(folder);
             ASSERT_TRUE(QFile::link(outside + "/amplifyconfiguration.json", folder + "/amplifyconfiguration.json"));
         },
         "is a link to another place"},
        {"a link and a folder beside the file",
         [&] {
             awstest::writeFile(folder + "/old.json", configuration());
             ASSERT_TRUE(QFile::link(outside + "/keep.txt", folder + "/linked.json"));
             ASSERT_TRUE(QFile::link(outside, folder + "/linked-folder"));
             awstest::writeFile(folder + "/sub/inside.txt", "below");
         },
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        c.arrange();
        const std::optional<QString> reason = import(picked("amplifyconfiguration.json", configuration()));
        EXPECT_TRUE(outsideUntouched());
        if (!c.refused.isEmpty()) {
            ASSERT_TRUE(reason.has_value());
            EXPECT_TRUE(reason->contains(c.refused)) << reason->toStdString();
            continue;
        }
        EXPECT_EQ(reason, std::nullopt);
        // Only the regular file the app wrote went; nothing below was looked into.
        EXPECT_EQ(inFolder(), (QStringList{"amplifyconfiguration.json", "linked-folder", "linked.json", "sub"}));
        EXPECT_EQ(awstest::contents(folder + "/sub/inside.txt"), "below");
        // A link is never the configuration.
        EXPECT_EQ(listed(), QStringList{"amplifyconfiguration.json"});
    }

    // A linked folder is not listed, not read and not emptied.
    QFile::remove(folder);
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QFile::link(outside, folder));
    EXPECT_EQ(AWSHandler::shared().listConfigFiles(), std::nullopt);
    AWSHandler::shared().configure();
    EXPECT_FALSE(AWSHandler::shared().isConfigured());
    AWSHandler::shared().removeConfigFolder();
    EXPECT_FALSE(QFileInfo(folder).isSymLink());
    EXPECT_TRUE(outsideUntouched());
}

TEST_F(AWSHandlerTest, AConfigurationFileThatIsNoRegularFileIsPassedOverWithWhatItIs)
{
    const QString folder = AWSHandler::configFolderPath();
    awstest::writeFile(folder + "/amplifyconfiguration.json", configuration());
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/pipe.json").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", folder + "/zero.json"));
    ASSERT_TRUE(QDir().mkpath(folder + "/folder.json"));
    const struct {
        const char *name;
        const char *reason;
    } passedOver[] = {
        {"pipe.json", "it is a named pipe, not a regular file"},
        {"zero.json", "it is a symbolic link, not a regular file"},
        {"folder.json", "it is a folder, not a regular file"},
    };
    ConsoleLog::Capture console;
    EXPECT_EQ(listed(), QStringList{"amplifyconfiguration.json"});
    AWSHandler::shared().configure();
    EXPECT_TRUE(AWSHandler::shared().isConfigured()) << AWSHandler::shared().notConfiguredReason().toStdString();
    const QString said = console.lines().join('\n');
    for (const auto &p : passedOver)
        EXPECT_TRUE(said.contains(QStringLiteral("The configuration file %1/%2 is not used: %3")
                                      .arg(folder, QLatin1String(p.name), QLatin1String(p.reason))))
            << p.name << " in:\n"
            << said.toStdString();
}

TEST_F(AWSHandlerTest, WhenAnInterruptedImportLeftTwoFilesTheOneWrittenLastIsTheOnlyOneListedAndUsed)
{
    // An import killed after its file took its name, before the old one went.
    const QString folder = AWSHandler::configFolderPath();
    const auto write = [&](const QString &name, const QString &bucket, qint64 secondsAgo) {
        awstest::writeFile(folder + "/" + name, awstest::amplifyConfiguration(cognito.poolId, bucket));
        const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-secondsAgo);
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    pdf("Inspection", "visit.pdf");
    const struct {
        const char *older;
        const char *newer;
    } orders[] = {{"a-old.json", "z-new.json"}, {"z-old.json", "a-new.json"}};
    for (const auto &o : orders) {
        SCOPED_TRACE(o.newer);
        QDir(folder).removeRecursively();
        AWSHandler::shared().reset();
        s3.clearRequests();
        write(o.newer, "new-bucket", 60);
        write(o.older, "old-bucket", 3600);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(listed(), QStringList{o.newer});
        ASSERT_EQ(upload("visit.pdf", "Inspection")[0].status, AWSAmplifyStatus::uploadSuccess);
        ASSERT_EQ(puts().size(), 1);
        EXPECT_TRUE(puts()[0].rawPath.startsWith("/new-bucket/")) << puts()[0].rawPath.toStdString();
        // The next import leaves one file.
        ASSERT_EQ(import(picked("amplifyconfiguration.json", configuration())), std::nullopt);
        EXPECT_EQ(inFolder(), QStringList{"amplifyconfiguration.json"});
    }
}

TEST_F(AWSHandlerTest, TheConfigurationInUseIsTheNewestFileThatReadsAsOneAndNoneSaysSo)
{
    const QString folder = AWSHandler::configFolderPath();
    struct File {
        const char *name;
        QByteArray text;
        qint64 secondsAgo;
        // Grown to this many bytes (sparse) when not 0.
        qint64 grownTo = 0;
    };
    const QByteArray own = R"({"my":"own notes"})";
    const QByteArray uploads = awstest::amplifyConfiguration(cognito.poolId, "pelora-uploads");
    const QByteArray older = awstest::amplifyConfiguration(cognito.poolId, "older-bucket");
    const struct {
        const char *what;
        QList<File> files;
        QStringList listed;
        QString bucket; // empty: no upload, for the reason below
        QString reason;
    } cases[] = {
        {"the person's own JSON newer than the configuration",
         {{"amplifyconfiguration.json", uploads, 3600}, {"notes.json", own, 60}},
         {"amplifyconfiguration.json"},
         "pelora-uploads",
         {}},
        {"a damaged newer configuration beside an older whole one",
         {{"a-old.json", older, 3600}, {"z-new.json", "{ \"auth\": ", 60}, {"b-empty.json", "", 30}},
         {"a-old.json"},
         "older-bucket",
         {}},
        {"the person's own JSON older than the configuration",
         {{"notes.json", own, 3600}, {"amplifyconfiguration.json", uploads, 60}},
         {"amplifyconfiguration.json"},
         "pelora-uploads",
         {}},
        {"only the person's own JSON",
         {{"notes.json", own, 60}},
         {},
         {},
         "None of the files in " + folder +
             " is a cloud configuration: “notes.json” can't be used: \"auth\" is missing."},
        {"a file far over the cap newer than the configuration",
         {{"amplifyconfiguration.json", uploads, 3600}, {"huge.json", uploads, 60, qint64(4) << 30}},
         {"amplifyconfiguration.json"},
         "pelora-uploads",
         {}},
        {"only a file far over the cap",
         {{"huge.json", uploads, 60, qint64(4) << 30}},
         {},
         {},
         "None of the files in " + folder + " is a cloud configuration: “huge.json” is larger than the 64 KiB a configuration file may "
             "have."},
    };
    pdf("Inspection", "visit.pdf");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        AWSHandler::shared().reset();
        s3.clearRequests();
        for (const File &f : c.files) {
            awstest::writeFile(folder + "/" + f.name, f.text);
            QFile file(folder + "/" + f.name);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            if (f.grownTo > 0) {
                ASSERT_TRUE(file.resize(f.grownTo));
            }
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-f.secondsAgo),
                                         QFileDevice::FileModificationTime));
        }
        EXPECT_EQ(listed(), c.listed);
        const QList<Outcome> outcomes = upload("visit.pdf", "Inspection");
        ASSERT_EQ(outcomes.size(), 1);
        if (c.bucket.isEmpty()) {
            EXPECT_EQ(outcomes[0].status, AWSAmplifyStatus::uploadError);
            EXPECT_EQ(outcomes[0].reason, c.reason);
            EXPECT_FALSE(AWSHandler::shared().isConfigured());
            EXPECT_TRUE(puts().isEmpty());
            continue;
        }
        EXPECT_EQ(outcomes[0].status, AWSAmplifyStatus::uploadSuccess) << outcomes[0].reason.toStdString();
        EXPECT_EQ(puts().size(), 1);
        if (!puts().isEmpty()) {
            EXPECT_TRUE(puts()[0].rawPath.startsWith("/" + c.bucket.toUtf8() + "/")) << puts()[0].rawPath.toStdString();
        }
        // The person's files stay as they were.
        for (const File &f : c.files) {
            if (f.grownTo > 0) {
                EXPECT_EQ(QFileInfo(folder + "/" + f.name).size(), f.grownTo) << f.name;
            } else {
                EXPECT_EQ(awstest::contents(folder + "/" + f.name), f.text) << f.name;
            }
        }
    }
}

TEST_F(AWSHandlerTest, ConfigureReadsTheListedFileAndAnEmptyFolderChangesNothing)
{
    AWSHandler &handler = AWSHandler::shared();
    handler.configure(); // no folder at all
    EXPECT_FALSE(handler.isConfigured());
    EXPECT_EQ(handler.notConfiguredReason(), "No cloud configuration has been imported.");

    // Files the list hides are never read, whatever the folder's order.
    for (const char *stray : {"a", "b.txt", "c.JSON", "d.json.bak", ".e.json"})
        awstest::writeFile(AWSHandler::configFolderPath() + "/" + stray, "not a configuration");
    awstest::writeFile(AWSHandler::configFolderPath() + "/amplifyconfiguration.json", configuration());
    handler.configure();
    EXPECT_TRUE(handler.isConfigured()) << handler.notConfiguredReason().toStdString();

    QDir(AWSHandler::configFolderPath()).removeRecursively();
    handler.configure();
    EXPECT_TRUE(handler.isConfigured()) << "configured earlier in this run";

    const struct {
        QByteArray text;
        QString reason;
    } unusable[] = {
        {"{ not json", "it is not JSON"},
        {"[1, 2]", "it does not hold a JSON object"},
        {QByteArray(70 * 1024, ' '), "is larger than the 64 KiB"},
        {awstest::amplifyConfiguration("", "bucket"), "PoolId\" is not a text"},
        {awstest::amplifyConfiguration(cognito.poolId, "../other"), "\"bucket\" is not an S3 bucket name"},
        {awstest::amplifyConfiguration(cognito.poolId, "bucket", "evil.example.com/"), "is not an AWS region"},
    };
    for (const auto &u : unusable) {
        SCOPED_TRACE(u.reason.toStdString());
        awstest::writeFile(AWSHandler::configFolderPath() + "/amplifyconfiguration.json", u.text);
        handler.configure();
        EXPECT_FALSE(handler.isConfigured());
        EXPECT_TRUE(handler.notConfiguredReason().contains(u.reason)) << handler.notConfiguredReason().toStdString();
    }
}

TEST_F(AWSHandlerTest, AnUploadThatCannotStartFailsAtOnceWithItsReasonAndNoRequest)
{
    pdf("Inspection", "visit.pdf");
    awstest::writeFile(AWSHandler::configFolderPath() + "/amplifyconfiguration.json", configuration());
    AWSHandler &handler = AWSHandler::shared();
    const struct {
        const char *what;
        std::optional<QString> file;
        std::optional<QString> folder;
        bool configured;
        QString reason;
    } cases[] = {
        {"no name", std::nullopt, "Inspection", true, "has no name"},
        {"no folder", "visit.pdf", std::nullopt, true, "has no name"},
        {"a name with a slash", "../visit.pdf", "Inspection", true, "the name is not allowed"},
        {"a folder above", "visit.pdf", "..", true, "the name is not allowed"},
        {"not configured", "visit.pdf", "Inspection", false, "No cloud configuration has been imported."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        handler.reset();
        if (c.configured)
            handler.configure();
        QList<Outcome> outcomes;
        handler.upload(c.file, c.folder, [&](AWSAmplifyStatus status, const QString &reason) {
            outcomes.append({status, reason});
        });
        ASSERT_EQ(outcomes.size(), 1) << "before upload returns";
        EXPECT_EQ(outcomes[0].status, AWSAmplifyStatus::uploadError);
        EXPECT_TRUE(outcomes[0].reason.contains(c.reason)) << outcomes[0].reason.toStdString();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(cognito.http().requests().isEmpty());
    EXPECT_TRUE(s3.requests().isEmpty());
}

TEST_F(AWSHandlerTest, AnUploadPutsThePDFUnderFolderAndNameSignedWithThePoolsCredentialsKeptUntilTheyExpire)
{
    ASSERT_EQ(import(picked("amplifyconfiguration.json", configuration())), std::nullopt);
    const QByteArray bytes = QByteArray("%PDF-1.4\n") + QByteArray(300 * 1024, 'p') + "\n%%EOF\n";
    pdf("Site Inspections", "Visit 12 – Nord.pdf", bytes);

    QList<qint64> progress;
    const QList<Outcome> outcomes = upload("Visit 12 – Nord.pdf", "Site Inspections", &progress);
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].status, AWSAmplifyStatus::uploadSuccess) << outcomes[0].reason.toStdString();
    ASSERT_EQ(puts().size(), 1);
    const FakeHttpRequest put = puts().first();
    // Path style at the installation's endpoint; a space travels as %20.
    EXPECT_EQ(put.rawPath, "/pelora-uploads/Site%20Inspections/Visit%2012%20%E2%80%93%20Nord.pdf");
    EXPECT_EQ(put.body, bytes);
    EXPECT_EQ(put.header("x-amz-content-sha256"), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(put.header("x-amz-security-token"), cognito.credentials.sessionToken.toUtf8());
    EXPECT_EQ(put.header("content-type"), "application/pdf");
    EXPECT_TRUE(put.header("authorization")
                    .startsWith("AWS4-HMAC-SHA256 Credential=" + cognito.credentials.accessKeyId.toUtf8() + "/"));
    EXPECT_TRUE(put.header("authorization").contains("/us-east-1/s3/aws4_request"));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), -1) << "the last report is the whole file";
    EXPECT_EQ(cognito.calls("GetId"), 1);
    EXPECT_EQ(cognito.calls("GetCredentialsForIdentity"), 1);

    // The same credentials sign the next upload.
    EXPECT_EQ(upload("Visit 12 – Nord.pdf", "Site Inspections")[0].status, AWSAmplifyStatus::uploadSuccess);
    EXPECT_EQ(cognito.calls("GetId"), 1);
    EXPECT_EQ(cognito.calls("GetCredentialsForIdentity"), 1);

    // Credentials that expire within minutes are not used: new ones for the
    // identity kept.
    AWSHandler::shared().reset();
    cognito.credentials.expiration = QDateTime::currentDateTimeUtc().addSecs(4 * 60);
    EXPECT_EQ(upload("Visit 12 – Nord.pdf", "Site Inspections")[0].status, AWSAmplifyStatus::uploadSuccess);
    EXPECT_EQ(upload("Visit 12 – Nord.pdf", "Site Inspections")[0].status, AWSAmplifyStatus::uploadSuccess);
    EXPECT_EQ(cognito.calls("GetId"), 2);
    EXPECT_EQ(cognito.calls("GetCredentialsForIdentity"), 3);
}

TEST_F(AWSHandlerTest, AnIdentityPoolMovedToAnotherEndpointGivesANewIdentity)
{
    ASSERT_EQ(import(picked("amplifyconfiguration.json", configuration())), std::nullopt);
    pdf("Inspection", "visit.pdf");
    ASSERT_EQ(upload("visit.pdf", "Inspection")[0].status, AWSAmplifyStatus::uploadSuccess);
    // The same pool behind another endpoint knows its own identities only.
    FakeCognitoIdentity moved;
    moved.identityId = "us-east-1:00000000-1111-2222-3333-444444444444";
    moved.credentials.accessKeyId = "ASIAMOVEDPOOLKEY0001";
    awstest::writeStorageSettings(root.applicationSupport(), moved.url(), s3.url());
    const QList<Outcome> outcomes = upload("visit.pdf", "Inspection");
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].status, AWSAmplifyStatus::uploadSuccess) << outcomes[0].reason.toStdString();
    EXPECT_EQ(moved.calls("GetId"), 1);
    EXPECT_EQ(cognito.calls("GetId"), 1);
    EXPECT_TRUE(puts().last().header("authorization").contains("Credential=ASIAMOVEDPOOLKEY0001/"));
}

TEST_F(AWSHandlerTest, AFailedUploadReportsUploadErrorWithTheServicesReason)
{
    ASSERT_EQ(import(picked("amplifyconfiguration.json", configuration())), std::nullopt);
    pdf("Inspection", "visit.pdf");
    const struct {
        const char *what;
        int s3Status;
        QByteArray s3Body;
        int identityStatus;
        QString file;
        QString reason;
    } cases[] = {
        {"S3 fails", 500, "", 0, "visit.pdf", "S3 refused the file (HTTP 500)"},
        {"S3 refuses the signature", 403,
         "<?xml version=\"1.0\"?><Error><Code>SignatureDoesNotMatch</Code><Message>The request signature we "
         "calculated does not match</Message><StringToSign>AWS4-HMAC-SHA256 secret</StringToSign></Error>",
         0, "visit.pdf", "HTTP 403): SignatureDoesNotMatch: The request signature we calculated does not match"},
        {"the identity pool fails", 200, "", 500, "visit.pdf", "the identity pool refused GetId (HTTP 500)"},
        {"S3 says a lot", 403,
         "<Error><Code>AccessDenied</Code><Message>" + QByteArray(100 * 1024, 'm') + "</Message></Error>", 0,
         "visit.pdf", "(HTTP 403): AccessDenied: mmmm"},
        {"the file is gone", 200, "", 0, "gone.pdf", "“gone.pdf” could not be read"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AWSHandler::shared().reset();
        s3Status = c.s3Status;
        s3Body = c.s3Body;
        cognito.failWithStatus = c.identityStatus;
        const QList<Outcome> outcomes = upload(c.file, "Inspection");
        ASSERT_EQ(outcomes.size(), 1);
        EXPECT_EQ(outcomes[0].status, AWSAmplifyStatus::uploadError);
        EXPECT_TRUE(outcomes[0].reason.contains(c.reason)) << outcomes[0].reason.toStdString();
        EXPECT_FALSE(outcomes[0].reason.contains("StringToSign") || outcomes[0].reason.contains("secret"));
        // A sentence for an alert, not the service's whole text.
        EXPECT_LE(outcomes[0].reason.size(), 600);
    }
}

TEST_F(AWSHandlerTest, NoConfigurationTextIdentityOrCredentialReachesTheLog)
{
    ConsoleLog::Capture console;
    QtMessageCapture messages;
    const QString path = picked("amplifyconfiguration.json", configuration());
    ASSERT_EQ(import(path), std::nullopt);
    pdf("Inspection", "visit.pdf");
    EXPECT_EQ(upload("visit.pdf", "Inspection")[0].status, AWSAmplifyStatus::uploadSuccess);
    // A refusal that names the identity, and one that echoes the request.
    AWSHandler::shared().reset();
    cognito.failWithStatus = 400;
    cognito.failingOperation = "GetCredentialsForIdentity";
    EXPECT_EQ(upload("visit.pdf", "Inspection")[0].status, AWSAmplifyStatus::uploadError);
    cognito.failWithStatus = 0;
    s3Status = 403;
    s3Body = "<Error><Code>SignatureDoesNotMatch</Code><Message>no</Message><AWSAccessKeyId>" +
             cognito.credentials.accessKeyId.toUtf8() + "</AWSAccessKeyId></Error>";
    EXPECT_EQ(upload("visit.pdf", "Inspection")[0].status, AWSAmplifyStatus::uploadError);
    // Unusable files are not quoted either.
    awstest::writeFile(AWSHandler::configFolderPath() + "/amplifyconfiguration.json",
                       "{\"auth\": \"" + cognito.poolId.toUtf8() + "\", oops");
    AWSHandler::shared().configure();

    QStringList logged = console.lines();
    for (const QtMessageCapture::Message &m : messages.messages)
        logged.append(m.text);
    ASSERT_FALSE(logged.isEmpty());
    const QString all = logged.join('\n');
    const QString secrets[] = {cognito.poolId,
                               cognito.identityId,
                               cognito.credentials.accessKeyId,
                               cognito.credentials.secretKey,
                               cognito.credentials.sessionToken,
                               "Signature=",
                               "awsCognitoAuthPlugin",
                               "CredentialsProvider"};
    for (const QString &secret : secrets)
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString() << " in:\n" << all.toStdString();
}

namespace {

// S3's answer to a stored file.
ScriptedHttpServer::Answer s3Stored()
{
    ScriptedHttpServer::Answer answer;
    answer.headers.append({QByteArray("ETag"), QByteArray("\"4b3e2f3a5c1d1f0e9a8b7c6d5e4f3a2b\"")});
    return answer;
}

// S3 (and, where a case needs it, the identity pool) as a scripted service:
// answers too large, cut off, dripped, or refusing the credentials.
class AWSHandlerAnswersTest : public AWSHandlerTest {
protected:
    void SetUp() override
    {
        AWSHandlerTest::SetUp();
        awstest::writeStorageSettings(root.applicationSupport(), cognito.url(), scripted.url());
        ASSERT_EQ(import(picked("amplifyconfiguration.json", configuration())), std::nullopt);
        pdf("Inspection", "visit.pdf");
    }
    void TearDown() override
    {
        MainScheduler::useTestClock(false);
        AWSHandlerTest::TearDown();
    }
    // The installation's settings with another timeout.
    void setTimeout(double seconds)
    {
        awstest::writeFile(root.applicationSupport() + "/AWSStorage.json",
                           QJsonDocument(QJsonObject{{"cognitoIdentityEndpoint", cognito.url().toString()},
                                                     {"s3Endpoint", scripted.url().toString()},
                                                     {"requestTimeoutSeconds", seconds}})
                               .toJson());
    }
    static QByteArray s3Error(const QByteArray &code, const QByteArray &message, const QByteArray &more = {})
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + code + "</Code><Message>" + message +
               "</Message>" + more + "<RequestId>4442587FB7D0A2F9</RequestId></Error>";
    }
    int putCount() const
    {
        int count = 0;
        for (const QByteArray &head : scripted.heads())
            count += head.startsWith("PUT ");
        return count;
    }

    ScriptedHttpServer::Script script;
    ScriptedHttpServer scripted{[this](const QByteArray &head) { return script(head); }};
};

} // namespace

TEST_F(AWSHandlerAnswersTest, AnAnswerOverTheLimitIsGivenUpAsItPassesTheLimitNotReadToItsEnd)
{
    constexpr qint64 huge = 256LL * 1024 * 1024;
    using F = ScriptedHttpServer::Framing;
    const struct {
        const char *what;
        bool fromIdentityPool;
        int status;
        F framing;
        QString reason;
    } cases[] = {
        {"an S3 error read to the close", false, 500, F::close,
         "S3 refused the file (HTTP 500): its answer is larger than 2 MiB"},
        {"an S3 error in chunks", false, 403, F::chunked,
         "S3 refused the file (HTTP 403): its answer is larger than 2 MiB"},
        {"an S3 error that says its length", false, 500, F::length, "(HTTP 500): its answer is larger than 2 MiB"},
        {"S3's answer to a stored file", false, 200, F::close,
         "S3's answer could not be read (its answer is larger than 2 MiB)"},
        {"the identity pool's answer", true, 200, F::close,
         "the identity pool's answer to GetId could not be read: its answer is larger than 2 MiB"},
        {"the identity pool's error", true, 400, F::chunked,
         "the identity pool refused GetId (HTTP 400): its answer is larger than 2 MiB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AWSHandler::shared().reset();
        const qint64 streamedBefore = scripted.streamed();
        script = [&c](const QByteArray &) {
            ScriptedHttpServer::Answer answer;
            answer.kind = ScriptedHttpServer::Kind::stream;
            answer.status = c.status;
            answer.framing = c.framing;
            answer.streamBytes = huge;
            return answer;
        };
        const QUrl identity = c.fromIdentityPool ? scripted.url() : cognito.url();
        awstest::writeStorageSettings(root.applicationSupport(), identity, scripted.url());
        const QList<Outcome> outcomes = upload("visit.pdf", "Inspection");
        ASSERT_EQ(outcomes.size(), 1);
        EXPECT_EQ(outcomes[0].status, AWSAmplifyStatus::uploadError);
        EXPECT_TRUE(outcomes[0].reason.contains(c.reason)) << outcomes[0].reason.toStdString();
        // Given up while it came: the service could not hand over more than
        // the limit and what the connection buffers.
        const qint64 streamed = scripted.streamed() - streamedBefore;
        EXPECT_LT(streamed, 32LL * 1024 * 1024) << streamed;
    }
}

TEST_F(AWSHandlerAnswersTest, ARefusalBeforeOrPartWayThroughTheBodyShowsS3sReasonOverHttpAndHttps)
{
    // Large enough that S3 answers long before the body is sent.
    const QByteArray large = "%PDF-1.4\n" + QByteArray(24 * 1024 * 1024, 'p') + "\n%%EOF\n";
    pdf("Inspection", "large.pdf", large);
    // S3 over https with a certificate of a test authority; trusted here
    // only while the test runs.
    ScriptedHttpServer secure([this](const QByteArray &head) { return script(head); }, serverTls());
    auto trusting = std::make_unique<ScopedEnvironment>("SSL_CERT_FILE", QFile::encodeName(tls + "test-ca.pem"));

    using K = ScriptedHttpServer::Kind;
    const struct {
        const char *what;
        K kind;
        qint64 after;
    } refusals[] = {
        {"at the head", K::refuseAtHead, 0},
        {"part-way through the body", K::refuseMidBody, 3 * 1024 * 1024},
    };
    for (ScriptedHttpServer *s3 : {&scripted, &secure}) {
        SCOPED_TRACE(s3->url().toString().toStdString());
        awstest::writeStorageSettings(root.applicationSupport(), cognito.url(), s3->url());
        for (const auto &r : refusals) {
            SCOPED_TRACE(r.what);
            AWSHandler::shared().reset();
            script = [&r](const QByteArray &) {
                ScriptedHttpServer::Answer answer;
                answer.kind = r.kind;
                answer.status = 403;
                answer.refuseAfter = r.after;
                answer.body = s3Error("AccessDenied", "Access Denied");
                return answer;
            };
            const QList<Outcome> outcomes = upload("large.pdf", "Inspection");
            ASSERT_EQ(outcomes.size(), 1);
            EXPECT_EQ(outcomes[0].status, AWSAmplifyStatus::uploadError);
            EXPECT_EQ(outcomes[0].reason, "S3 refused the file (HTTP 403): AccessDenied: Access Denied");
        }
        // The body waits for S3's leave: a refusal at the head costs none of it.
        EXPECT_LT(s3->received(), large.size());
        // Taken: the whole file arrived.
        script = [](const QByteArray &) { return s3Stored(); };
        const QList<Outcome> stored = upload("large.pdf", "Inspection");
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0].status, AWSAmplifyStatus::uploadSuccess) << stored[0].reason.toStdString();
        EXPECT_EQ(s3->lastBodyHash(), QCryptographicHash::hash(large, QCryptographicHash::Sha256).toHex());
    }

    // A service whose certificate this computer does not trust gets nothing.
    trusting.reset();
    awstest::writeStorageSettings(root.applicationSupport(), cognito.url(), secure.url());
    AWSHandler::shared().reset();
    const int headsBefore = secure.heads().size();
    const QList<Outcome> refused = upload("large.pdf", "Inspection");
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0].status, AWSAmplifyStatus::uploadError);
    EXPECT_TRUE(refused[0].reason.startsWith("S3 could not be reached: ")) << refused[0].reason.toStdString();
    EXPECT_EQ(secure.heads().size(), headsBefore);
}

TEST_F(AWSHandlerAnswersTest, AnAnswerOfS3BeforeTheWholeFileWentOutIsNeverAStoredFile)
{
    pdf("Inspection", "kilobyte.pdf", "%PDF-1.4\n" + QByteArray(1024, 'k') + "\n%%EOF\n");
    pdf("Inspection", "large.pdf", "%PDF-1.4\n" + QByteArray(8 * 1024 * 1024, 'p') + "\n%%EOF\n");
    using K = ScriptedHttpServer::Kind;
    const struct {
        const char *file;
        K kind;
        qint64 after;
    } cases[] = {
        {"kilobyte.pdf", K::refuseAtHead, 0},
        {"large.pdf", K::refuseAtHead, 0},
        {"large.pdf", K::refuseMidBody, 1024 * 1024},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.kind == K::refuseAtHead ? " at the head" : " part-way"));
        AWSHandler::shared().reset();
        script = [&c](const QByteArray &) {
            ScriptedHttpServer::Answer answer;
            answer.kind = c.kind;
            answer.status = 200;
            answer.refuseAfter = c.after;
            return answer;
        };
        const QList<Outcome> outcomes = upload(c.file, "Inspection");
        ASSERT_EQ(outcomes.size(), 1);
        EXPECT_EQ(outcomes[0].status, AWSAmplifyStatus::uploadError);
        if (c.kind == K::refuseAtHead) {
            EXPECT_TRUE(
                outcomes[0].reason.startsWith("S3 answered before the whole file was sent, so it was not "
                                              "stored: the service answered before the whole body was sent (0 of "))
                << outcomes[0].reason.toStdString();
        }
    }
}

TEST_F(AWSHandlerAnswersTest, OnlyS3sOwnAnswerToAStoredFileCountsAsStoredAndAnyOtherSaysWhatItLacked)
{
    const QByteArray kilobyte = "%PDF-1.4\n" + QByteArray(1024, 'k') + "\n%%EOF\n";
    const QByteArray fiveMB = "%PDF-1.4\n" + QByteArray(5 * 1024 * 1024, 'm') + "\n%%EOF\n";
    pdf("Inspection", "kilobyte.pdf", kilobyte);
    pdf("Inspection", "five.pdf", fiveMB);
    // A whole answer: its head, a length, then its body.
    const auto answer = [](const QByteArray &head, const QByteArray &body = {}) {
        return head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    const QByteArray page = "<!DOCTYPE html>\n<html><head><title>Welcome</title></head><body>It works!</body></html>\n";
    const auto unproven = [](const QString &what) {
        return "S3's answer does not show that the file was stored (" + what +
               "). S3 answers a stored file with HTTP 200 and the file's ETag; another server may have answered in "
               "its place.";
    };
    enum class Asked { s3, getId, getCredentials };
    const struct {
        const char *what;
        Asked asked;
        QByteArray answer;
        std::optional<QString> reason; // none: stored
    } cases[] = {
        {"S3's own answer", Asked::s3,
         answer("HTTP/1.1 200 OK\r\nx-amz-id-2: Zm9vYmFy\r\nx-amz-request-id: 4442587FB7D0A2F9\r\nDate: Wed, 01 May "
                "2024 10:20:30 GMT\r\nx-amz-server-side-encryption: AES256\r\nETag: "
                "\"1b2cf535f27731c974343645a3985328\"\r\nServer: AmazonS3\r\n"),
         std::nullopt},
        {"S3's answer, header names in lower case", Asked::s3,
         answer("HTTP/1.1 200 OK\r\netag: \"1b2cf535f27731c974343645a3985328\"\r\n"), std::nullopt},
        {"S3's answer, header names in upper case", Asked::s3,
         answer("HTTP/1.1 200 OK\r\nETAG: \"1b2cf535f27731c974343645a3985328\"\r\n"), std::nullopt},
        // A key of the storage's own (an encrypted bucket) is no MD5 of the file.
        {"an ETag that is no MD5 of the file", Asked::s3,
         answer("HTTP/1.1 200 OK\r\nETag: \"a7d414b9133d6483d9a1c4e04e856e3b-2\"\r\n"), std::nullopt},
        // moto's S3 names a type for the body it does not send.
        {"S3's answer typed as HTML with no body", Asked::s3,
         answer("HTTP/1.1 200 OK\r\nETag: \"1b2cf535f27731c974343645a3985328\"\r\nContent-Type: text/html; "
                "charset=utf-8\r\n"),
         std::nullopt},
        {"S3's answer with an empty chunked body", Asked::s3,
         "HTTP/1.1 200 OK\r\nETag: \"1b2cf535f27731c974343645a3985328\"\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         std::nullopt},

        {"200 without an ETag", Asked::s3, answer("HTTP/1.1 200 OK\r\n"), unproven("HTTP 200; no ETag")},
        {"200 with an HTML page", Asked::s3, answer("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n", page),
         unproven("HTTP 200 with a web page; no ETag")},
        {"200 with an HTML page and the page's ETag", Asked::s3,
         answer("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nETag: \"5f3c-61a2b\"\r\n", page),
         unproven("HTTP 200 with a web page")},
        {"200 with an HTML page said to be XML", Asked::s3,
         answer("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\n", page),
         unproven("HTTP 200 with a web page; no ETag")},
        {"200 with other content and an ETag", Asked::s3,
         answer("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nETag: \"1b2c\"\r\n", "{\"stored\": true}"),
         unproven("HTTP 200 with 16 bytes of content S3 does not send")},
        {"204", Asked::s3, "HTTP/1.1 204 No Content\r\n\r\n", unproven("HTTP 204 instead of 200; no ETag")},
        {"204 with an ETag", Asked::s3, "HTTP/1.1 204 No Content\r\nETag: \"1b2cf535f27731c974343645a3985328\"\r\n\r\n",
         unproven("HTTP 204 instead of 200")},
        {"299", Asked::s3, answer("HTTP/1.1 299 Fine\r\n"), unproven("HTTP 299 instead of 200; no ETag")},
        {"201 with an ETag, as a WebDAV server answers", Asked::s3,
         answer("HTTP/1.1 201 Created\r\nETag: \"1b2cf535f27731c974343645a3985328\"\r\n"),
         unproven("HTTP 201 instead of 200")},
        {"200 with an empty ETag", Asked::s3, answer("HTTP/1.1 200 OK\r\nETag: \"\"\r\n"),
         unproven("HTTP 200; an empty ETag")},
        {"200 with a weak ETag", Asked::s3, answer("HTTP/1.1 200 OK\r\nETag: W/\"1b2cf535f27731c9\"\r\n"),
         unproven("HTTP 200; a weak ETag")},
        {"200 with an ETag without quotes", Asked::s3,
         answer("HTTP/1.1 200 OK\r\nETag: 1b2cf535f27731c974343645a3985328\r\n"),
         unproven("HTTP 200; an ETag that is not a quoted tag")},
        // As S3 may answer a request it took but did not carry out.
        {"200 with S3's error document", Asked::s3,
         answer("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\n",
                s3Error("InternalError", "We encountered an internal error. Please try again.")),
         "S3 refused the file (HTTP 200): InternalError: We encountered an internal error. Please try again."},

        // The identity pool stores nothing, and its answers count only for
        // what they hold.
        {"GetId answered 204", Asked::getId, "HTTP/1.1 204 No Content\r\n\r\n",
         "the identity pool gave no identity"},
        {"GetId answered 200 with an HTML page", Asked::getId,
         answer("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n", page), "the identity pool gave no identity"},
        {"GetCredentialsForIdentity answered 299", Asked::getCredentials, answer("HTTP/1.1 299 Fine\r\n"),
         "the identity pool gave incomplete credentials"},
        {"GetCredentialsForIdentity answered 200 with an HTML page", Asked::getCredentials,
         answer("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n", page),
         "the identity pool gave incomplete credentials"},
    };
    const struct {
        const char *file;
        qint64 size;
    } files[] = {{"kilobyte.pdf", kilobyte.size()}, {"five.pdf", fiveMB.size()}};
    for (const auto &c : cases) {
        for (const auto &f : files) {
            SCOPED_TRACE(std::string(c.what) + ", " + f.file);
            AWSHandler::shared().reset();
            ConsoleLog::Capture console;
            const QByteArray identityAnswer =
                answer("HTTP/1.1 200 OK\r\nContent-Type: application/x-amz-json-1.1\r\n",
                       "{\"IdentityId\":\"us-east-1:7d1e2b9a-41c3-4b7e-8d2f-93a1c6e0b5f4\"}");
            RawHttpServer service([&c, &identityAnswer](const QByteArray &head) {
                const bool getId = head.contains("AWSCognitoIdentityService.GetId");
                return RawHttpServer::Answer{getId && c.asked != Asked::getId ? identityAnswer : c.answer};
            });
            ASSERT_TRUE(service.isListening());
            const bool asksS3 = c.asked == Asked::s3;
            awstest::writeStorageSettings(root.applicationSupport(), asksS3 ? cognito.url() : service.url("/"),
                                          service.url("/"));
            const QList<Outcome> outcomes = upload(f.file, "Inspection");
            ASSERT_EQ(outcomes.size(), 1);
            if (!c.reason) {
                EXPECT_EQ(outcomes[0].status, AWSAmplifyStatus::uploadSuccess) << outcomes[0].reason.toStdString();
                EXPECT_TRUE(console.contains(QStringLiteral("Completed: Inspection/%1").arg(f.file)));
            } else {
                EXPECT_EQ(outcomes[0].status, AWSAmplifyStatus::uploadError);
                EXPECT_TRUE(outcomes[0].reason.contains(*c.reason)) << outcomes[0].reason.toStdString();
                // What the person is shown is in the log too.
                EXPECT_TRUE(console.contains("Failed: " + outcomes[0].reason))
                    << console.lines().join('\n').toStdString();
            }
            // The answer came after the whole file: it alone decides.
            if (asksS3) {
                EXPECT_EQ(service.bodyReceived(), f.size);
            }
        }
    }
}

TEST_F(AWSHandlerAnswersTest, TheIdentityPoolAndS3AreAskedThroughTheProxyTheEnvironmentNames)
{
    ScriptedHttpServer secure([](const QByteArray &) { return s3Stored(); }, serverTls());
    ScopedEnvironment trusting("SSL_CERT_FILE", QFile::encodeName(tls + "test-ca.pem"));
    const auto connectTo = [](const QUrl &url) {
        return "CONNECT 127.0.0.1:" + QByteArray::number(url.port()) + " HTTP/1.1";
    };

    // A proxy that refuses: the identity pool is asked through it and nowhere else.
    LoggingProxy refusing(false);
    {
        ScopedEnvironment proxy("https_proxy", refusing.address().toLatin1());
        awstest::writeStorageSettings(root.applicationSupport(), secure.url(), scripted.url());
        AWSHandler::shared().reset();
        const QList<Outcome> outcomes = upload("visit.pdf", "Inspection");
        ASSERT_EQ(outcomes.size(), 1);
        EXPECT_EQ(outcomes[0].reason, "the identity pool could not be reached (GetId): the proxy refused the "
                                      "connection (HTTP 403)");
        EXPECT_EQ(refusing.requests(), QList<QByteArray>{connectTo(secure.url())});
        EXPECT_TRUE(secure.heads().isEmpty());
    }

    // A proxy that opens the tunnel: S3 gets the file through it.
    LoggingProxy tunnelling(true);
    awstest::writeStorageSettings(root.applicationSupport(), cognito.url(), secure.url());
    for (const char *variable : {"https_proxy", "HTTPS_PROXY"}) {
        SCOPED_TRACE(variable);
        ScopedEnvironment proxy(variable, tunnelling.address().toLatin1());
        AWSHandler::shared().reset();
        const int before = tunnelling.requests().size();
        const QList<Outcome> outcomes = upload("visit.pdf", "Inspection");
        ASSERT_EQ(outcomes.size(), 1);
        EXPECT_EQ(outcomes[0].status, AWSAmplifyStatus::uploadSuccess) << outcomes[0].reason.toStdString();
        EXPECT_EQ(tunnelling.requests().mid(before), QList<QByteArray>{connectTo(secure.url())});
    }
    const int stored = secure.heads().size();
    EXPECT_EQ(stored, 2);

    // A proxy that is not there: no upload, and none past it.
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        ScopedEnvironment proxy("https_proxy", "http://127.0.0.1:" + QByteArray::number(port));
        AWSHandler::shared().reset();
        const QList<Outcome> outcomes = upload("visit.pdf", "Inspection");
        ASSERT_EQ(outcomes.size(), 1);
        EXPECT_EQ(outcomes[0].status, AWSAmplifyStatus::uploadError);
        EXPECT_EQ(outcomes[0].reason, "S3 could not be reached: the connection was refused");
        EXPECT_EQ(secure.heads().size(), stored);
    }
}

TEST_F(AWSHandlerAnswersTest, ALargeFileIsHashedAwayFromTheWindowAndCancelAnswersMeanwhile)
{
    script = [](const QByteArray &) { return s3Stored(); };
    // Credentials kept from a first upload: the next one starts on the file at once.
    ASSERT_EQ(upload("visit.pdf", "Inspection")[0].status, AWSAmplifyStatus::uploadSuccess);
    const int putsBefore = putCount();
    // Half a gigabyte (of a sparse file, so the disk holds none of it): its
    // hash takes a second or more.
    QFile large(root.documents() + "/PDF/Inspection/large.pdf");
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(500LL * 1024 * 1024));
    large.close();

    QList<Outcome> outcomes;
    QElapsedTimer took;
    took.start();
    const AWSHandler::UploadId id =
        AWSHandler::shared().upload("large.pdf", "Inspection", [&](AWSAmplifyStatus status, const QString &reason) {
            outcomes.append({status, reason});
        });
    EXPECT_LT(took.elapsed(), 250) << "upload() held the window while the file was hashed";
    ASSERT_NE(id, 0U);
    EXPECT_TRUE(outcomes.isEmpty());

    AWSHandler::shared().cancelUpload(id);
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].reason, AWSHandler::cancelledReason());
    // The hash, stopped, sends nothing.
    awstest::waitFor([] { return false; }, 300);
    EXPECT_EQ(putCount(), putsBefore);
    EXPECT_EQ(outcomes.size(), 1);
}

TEST_F(AWSHandlerAnswersTest, AQuietRequestIsGivenUpAfterItsTimeoutAndADrippingOneAtItsDeadline)
{
    MainScheduler::useTestClock(true);
    setTimeout(10);
    script = [](const QByteArray &) {
        ScriptedHttpServer::Answer answer;
        answer.kind = ScriptedHttpServer::Kind::drip;
        return answer;
    };
    QList<Outcome> outcomes;
    const auto start = [&] {
        outcomes.clear();
        AWSHandler::shared().configure();
        AWSHandler::shared().upload("visit.pdf", "Inspection", [&](AWSAmplifyStatus status, const QString &reason) {
            outcomes.append({status, reason});
        });
        // Credentials, then the PDF sent.
        const int before = putCount();
        ASSERT_TRUE(awstest::waitFor([&] { return putCount() > before; }));
        awstest::waitFor([] { return false; }, 300);
    };
    // Quiet once the PDF is sent: given up 10 s after the last byte moved,
    // not later.
    start();
    MainScheduler::advance(9.5);
    EXPECT_TRUE(outcomes.isEmpty());
    MainScheduler::advance(0.6);
    awstest::waitFor([&] { return !outcomes.isEmpty(); }, 2000);
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].reason, "S3 could not be reached: no answer within 10 seconds");

    // A byte every few seconds is never quiet for long: the deadline ends it.
    start();
    const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
    const double deadline =
        AWSServiceRequest::deadlineSeconds(10, QFileInfo(root.documents() + "/PDF/Inspection/visit.pdf").size());
    int dripped = 0;
    for (double t = 0; t < deadline - 4 && outcomes.isEmpty(); t += 3) {
        MainScheduler::advance(3);
        scripted.drip(answer.mid(dripped++, 1));
        awstest::waitFor([] { return false; }, 50);
    }
    EXPECT_TRUE(outcomes.isEmpty()) << outcomes.value(0).reason.toStdString();
    MainScheduler::advance(6);
    awstest::waitFor([&] { return !outcomes.isEmpty(); }, 2000);
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].reason.startsWith("S3 could not be reached: the request did not end within 10.0"))
        << outcomes[0].reason.toStdString();
}

TEST_F(AWSHandlerAnswersTest, CredentialsS3RefusesAreDroppedAndTheUploadTriedOnceMoreWithNewOnes)
{
    const QByteArray skew = "<RequestTime>20240502T081000Z</RequestTime><ServerTime>2024-05-02T10:15:00Z</ServerTime>"
                            "<MaxAllowedSkewMilliseconds>900000</MaxAllowedSkewMilliseconds>";
    const struct {
        QByteArray code;
        QByteArray more;
        int status;
    } codes[] = {
        {"ExpiredToken", "", 400},
        {"InvalidAccessKeyId", "<AWSAccessKeyId>ASIA</AWSAccessKeyId>", 403},
        {"SignatureDoesNotMatch", "", 403},
        {"RequestTimeTooSkewed", skew, 403},
    };
    for (const auto &c : codes) {
        SCOPED_TRACE(c.code.toStdString());
        AWSHandler::shared().reset();
        cognito.http().clearRequests();
        cognito.credentials.accessKeyId = "ASIAFIRSTKEY";
        QList<QByteArray> signedBy;
        // The first PUT is refused; S3 takes the one signed with new credentials.
        script = [&](const QByteArray &head) {
            signedBy.append(head.mid(head.indexOf("Credential=") + 11, 12));
            ScriptedHttpServer::Answer answer = s3Stored();
            if (signedBy.size() == 1) {
                answer.status = c.status;
                answer.body = s3Error(c.code, "refused", c.more);
                cognito.credentials.accessKeyId = "ASIANEWERKEY";
            }
            return answer;
        };
        const QList<Outcome> outcomes = upload("visit.pdf", "Inspection");
        ASSERT_EQ(outcomes.size(), 1);
        EXPECT_EQ(outcomes[0].status, AWSAmplifyStatus::uploadSuccess) << outcomes[0].reason.toStdString();
        EXPECT_EQ(signedBy, (QList<QByteArray>{"ASIAFIRSTKEY", "ASIANEWERKEY"}));
        EXPECT_EQ(cognito.calls("GetCredentialsForIdentity"), 2);
        // The new ones are kept for the next upload.
        const QList<Outcome> next = upload("visit.pdf", "Inspection");
        ASSERT_EQ(next.size(), 1);
        EXPECT_EQ(next[0].status, AWSAmplifyStatus::uploadSuccess);
        EXPECT_EQ(signedBy.value(2), "ASIANEWERKEY");
        EXPECT_EQ(cognito.calls("GetCredentialsForIdentity"), 2);
    }
}

TEST_F(AWSHandlerAnswersTest, RefusedAgainTheUploadFailsOnceSayingWhenTheClockIsOff)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QByteArray httpDate =
        QLocale::c().toString(now.addSecs(3 * 3600 + 20 * 60), "ddd, dd MMM yyyy HH:mm:ss 'GMT'").toLatin1();
    const struct {
        const char *what;
        QByteArray code;
        QByteArray more;
        QByteArray date;
        QString said;
    } cases[] = {
        {"skewed, by the error's times", "RequestTimeTooSkewed",
         "<RequestTime>20240502T101500Z</RequestTime><ServerTime>2024-05-02T08:10:00Z</ServerTime>", "",
         "RequestTimeTooSkewed: refused; this computer's clock is off by 2 hours 5 minutes (ahead of the storage's)"},
        {"expired, by S3's Date", "ExpiredToken", "", httpDate,
         "ExpiredToken: refused; this computer's clock is off by 3 hours 20 minutes (behind the storage's)"},
        {"a clock that is right", "SignatureDoesNotMatch", "",
         QLocale::c().toString(now, "ddd, dd MMM yyyy HH:mm:ss 'GMT'").toLatin1(), "SignatureDoesNotMatch: refused"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AWSHandler::shared().reset();
        cognito.http().clearRequests();
        const int putsBefore = putCount();
        script = [&c](const QByteArray &) {
            ScriptedHttpServer::Answer answer;
            answer.status = 403;
            answer.body = s3Error(c.code, "refused", c.more);
            if (!c.date.isEmpty())
                answer.headers.append({"Date", c.date});
            return answer;
        };
        const QList<Outcome> outcomes = upload("visit.pdf", "Inspection");
        ASSERT_EQ(outcomes.size(), 1);
        EXPECT_EQ(outcomes[0].status, AWSAmplifyStatus::uploadError);
        EXPECT_TRUE(outcomes[0].reason.contains(c.said)) << outcomes[0].reason.toStdString();
        EXPECT_EQ(outcomes[0].reason.contains("clock"), QString(c.said).contains("clock"));
        EXPECT_EQ(putCount() - putsBefore, 2) << "tried once more, and no more";
        // Not kept: the next upload asks for new ones (and, refused, once more).
        EXPECT_EQ(cognito.calls("GetCredentialsForIdentity"), 2);
        upload("visit.pdf", "Inspection");
        EXPECT_EQ(cognito.calls("GetCredentialsForIdentity"), 4);
    }
}

TEST_F(AWSHandlerAnswersTest, AnEndpointTheSettingsRefuseStopsTheUploadInsteadOfGoingToAmazon)
{
    const struct {
        const char *key;
        QString value;
    } refused[] = {
        {"s3Endpoint", "http://storage.example.com/"},
        {"cognitoIdentityEndpoint", "ftp://127.0.0.1/"},
        {"s3Endpoint", "https://user:secret@storage.example.com/"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.value.toStdString());
        AWSHandler::shared().reset();
        QJsonObject settings{{"cognitoIdentityEndpoint", cognito.url().toString()},
                             {"s3Endpoint", scripted.url().toString()}};
        settings.insert(r.key, r.value);
        awstest::writeFile(root.applicationSupport() + "/AWSStorage.json", QJsonDocument(settings).toJson());
        QList<Outcome> outcomes;
        AWSHandler::shared().configure();
        AWSHandler::shared().upload("visit.pdf", "Inspection", [&](AWSAmplifyStatus status, const QString &reason) {
            outcomes.append({status, reason});
        });
        ASSERT_EQ(outcomes.size(), 1) << "at once, with no request";
        EXPECT_EQ(outcomes[0].status, AWSAmplifyStatus::uploadError);
        EXPECT_TRUE(outcomes[0].reason.startsWith("Cloud storage settings in " + root.applicationSupport() +
                                                  "/AWSStorage.json can't be used: \"" + r.key +
                                                  "\" must be an https address"))
            << outcomes[0].reason.toStdString();
    }
    EXPECT_TRUE(cognito.http().requests().isEmpty());
    EXPECT_TRUE(scripted.heads().isEmpty());
}

namespace {

// moto's S3 checking signatures, shared by the tests of this suite; the
// identity pool is the fake one, handing out moto's STS credentials.
class AWSHandlerMotoTest : public AWSHandlerTest {
protected:
    static void SetUpTestSuite()
    {
        if (MotoServer::executable().isEmpty())
            return;
        moto = new MotoServer;
        if (!moto->start("pelora-uploads", &motoProblem)) {
            delete moto;
            moto = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete moto;
        moto = nullptr;
    }
    void SetUp() override
    {
        if (MotoServer::executable().isEmpty())
            GTEST_SKIP() << "moto_server is not installed (pip install 'moto[server]'): no S3 checks signatures here";
        ASSERT_NE(moto, nullptr) << motoProblem.toStdString();
        AWSHandlerTest::SetUp();
        awstest::writeStorageSettings(root.applicationSupport(), cognito.url(), moto->url());
        cognito.credentials = moto->credentials();
        ASSERT_EQ(import(picked("amplifyconfiguration.json", configuration())), std::nullopt);
    }

    static inline MotoServer *moto = nullptr;
    static inline QString motoProblem;
};

} // namespace

TEST_F(AWSHandlerMotoTest, MotoStoresTheUploadedPDFAndRefusesAWrongSecret)
{
    const QByteArray bytes = QByteArray("%PDF-1.4\n") + QByteArray(200 * 1024, 'q') + "\n%%EOF\n";
    // Spaces only: moto checks a path with "(", "!", "+" or a non-ASCII
    // letter against its own re-quoting and refuses botocore's signature too.
    pdf("Site Inspections", "Visit 12 final.pdf", bytes);
    const QList<Outcome> stored = upload("Visit 12 final.pdf", "Site Inspections");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].status, AWSAmplifyStatus::uploadSuccess) << stored[0].reason.toStdString();
    EXPECT_EQ(moto->object("pelora-uploads", "Site Inspections/Visit 12 final.pdf"), bytes);

    AWSHandler::shared().reset();
    cognito.credentials.secretKey = "not-the-secret-moto-gave";
    pdf("Site Inspections", "other.pdf", bytes);
    const QList<Outcome> refused = upload("other.pdf", "Site Inspections");
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0].status, AWSAmplifyStatus::uploadError);
    EXPECT_TRUE(refused[0].reason.contains("SignatureDoesNotMatch")) << refused[0].reason.toStdString();
    EXPECT_EQ(moto->object("pelora-uploads", "Site Inspections/other.pdf"), std::nullopt);
}
