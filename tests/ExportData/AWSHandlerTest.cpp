// The cloud storage client: imports of the configuration file, reading it,
// and uploads through a fake identity pool and a fake S3 on 127.0.0.1; then
// the same uploads against moto's S3, which checks every signature, when
// moto is installed.
#include "AWSHandler.h"
#include "AWSTestSupport.h"
#include "ConsoleLog.h"
#include "FakeCognitoIdentity.h"
#include "IsolatedConfigFolders.h"
#include "MotoServer.h"
#include "QtMessageCapture.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>

#include <sys/stat.h>

namespace {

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
    // S3 as it answers a stored object, or with s3Status and s3Body.
    int s3Status = 200;
    QByteArray s3Body;
    FakeHttpServer s3{[this](const FakeHttpRequest &) {
        FakeHttpResponse response;
        response.status = s3Status;
        response.contentType = "application/xml";
        response.body = s3Body;
        return response;
    }};
};

} // namespace

TEST_F(AWSHandlerTest, AnImportReplacesTheConfigurationOnlyWhenThePickedFileCanBeCopiedWhole)
{
    const QString first = picked("amplifyconfiguration.json", configuration());
    EXPECT_EQ(import(first), std::nullopt);
    EXPECT_EQ(listed(), QStringList{"amplifyconfiguration.json"});

    // Stray files put there by other means go with the next import.
    awstest::writeFile(AWSHandler::configFolderPath() + "/.hidden", "x");
    awstest::writeFile(AWSHandler::configFolderPath() + "/notes.txt", "x");
    const QByteArray secondText = awstest::amplifyConfiguration(cognito.poolId, "second-bucket");
    const QString second = picked("second.json", secondText);
    EXPECT_EQ(import(second), std::nullopt);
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

    // Exactly as large as allowed is taken; "X.JSON" is kept but not listed.
    EXPECT_EQ(import(picked("full.json", QByteArray(64 * 1024, ' '))), std::nullopt);
    EXPECT_EQ(import(picked("X.JSON", configuration())), std::nullopt);
    EXPECT_EQ(inFolder(), QStringList{"X.JSON"});
    EXPECT_EQ(listed(), QStringList());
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
