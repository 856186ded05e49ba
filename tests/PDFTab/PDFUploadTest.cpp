// "Upload to S3" in a PDF's actions, driven like a person: offered once a
// cloud configuration is in place; the upload through a fake identity pool
// and S3 (and moto's S3, checking signatures, when it is installed) ends in
// "Success" or in "Error" with the reason.
#include "PDFTabTestSupport.h"

#include "AWSHandler.h"
#include "AWSTestSupport.h"
#include "BusyOverlay.h"
#include "FakeCognitoIdentity.h"
#include "IsolatedConfigFolders.h"
#include "MotoServer.h"
#include "NavigationBar.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QToolButton>

using namespace pdftab;

namespace {

class PDFUploadTest : public PDFTabFixture {
protected:
    void SetUp() override
    {
        PDFTabFixture::SetUp();
        AWSHandler::shared().reset();
        awstest::writeStorageSettings(root.applicationSupport(), cognito.url(), s3.url());
    }
    void TearDown() override
    {
        PDFTabFixture::TearDown();
        AWSHandler::shared().reset();
    }

    void importConfiguration(const QString &name = "amplifyconfiguration.json")
    {
        const QString path = root.path() + "/Downloads/" + name;
        awstest::writeFile(path, awstest::amplifyConfiguration(cognito.poolId, "pelora-uploads"));
        ASSERT_EQ(AWSHandler::shared().importConfigFile(QUrl::fromLocalFile(path)), std::nullopt);
    }
    // The titles of the actions "More" offers for the file.
    QStringList actionsFor(const QString &name)
    {
        swipe(name, "More");
        AlertController *alert = AlertController::presentedAlert();
        QStringList titles;
        if (alert)
            for (const AlertAction &action : alert->actions())
                titles << action.title;
        pressAlert("Cancel");
        advance(0.35);
        return titles;
    }
    // "More", "Upload to S3", then the answer: the alert that says how it went.
    QString upload(const QString &name)
    {
        swipe(name, "More");
        pressAlert("Upload to S3");
        awstest::waitFor([] {
            advance(0.35);
            return AlertController::presentedAlert() != nullptr;
        });
        return alertText();
    }

    IsolatedConfigFolders config;
    FakeCognitoIdentity cognito;
    // S3 as it answers a stored object (200 with its ETag), or with s3Status;
    // s3Tags off, a server in its place that gives no ETag.
    int s3Status = 200;
    bool s3Tags = true;
    FakeHttpServer s3{[this](const FakeHttpRequest &request) {
        FakeHttpResponse response;
        response.status = s3Status;
        response.contentType = "application/xml";
        if (s3Status == 200 && s3Tags)
            response.headers.append({"ETag", awstest::s3ETag(request.body)});
        return response;
    }};
};

} // namespace

TEST_F(PDFUploadTest, UploadToS3IsOfferedBeforeCancelOnceAConfigurationIsListed)
{
    makeFolder("Visits", {"visit.pdf"});
    start();
    openFolder(0);
    EXPECT_EQ(actionsFor("visit.pdf"), (QStringList{"Lock PDF", "Share", "Cancel"}));
    // Put there by other means: a name the list does not show.
    awstest::writeFile(AWSHandler::configFolderPath() + "/AMPLIFY.JSON",
                       awstest::amplifyConfiguration(cognito.poolId, "pelora-uploads"));
    EXPECT_EQ(actionsFor("visit.pdf"), (QStringList{"Lock PDF", "Share", "Cancel"}));
    importConfiguration();
    EXPECT_EQ(actionsFor("visit.pdf"), (QStringList{"Lock PDF", "Share", "Upload to S3", "Cancel"}));
}

TEST_F(PDFUploadTest, AnUploadShowsSuccessOrErrorWithTheReason)
{
    makeFolder("Site Visits", {"visit 12.pdf"});
    importConfiguration();
    start();
    openFolder(0);

    swipe("visit 12.pdf", "More");
    pressAlert("Upload to S3");
    BusyOverlay *busy = BusyOverlay::current(navigation());
    ASSERT_NE(busy, nullptr);
    EXPECT_TRUE(busy->message().startsWith("Uploading to S3..."));
    awstest::waitFor([] {
        advance(0.35);
        return AlertController::presentedAlert() != nullptr;
    });
    EXPECT_EQ(alertText(), "Success / The PDF was uploaded to S3.");
    pressAlert("OK");
    advance(0.35);
    EXPECT_EQ(BusyOverlay::current(navigation()), nullptr);
    ASSERT_EQ(s3.requests().size(), 1);
    EXPECT_EQ(s3.requests()[0].rawPath, "/pelora-uploads/Site%20Visits/visit%2012.pdf");
    EXPECT_EQ(s3.requests()[0].body, contents(filePath("Site Visits", "visit 12.pdf")));

    s3Status = 500;
    EXPECT_EQ(upload("visit 12.pdf"), "Error / S3 refused the file (HTTP 500): no reason given");
    pressAlert("OK");
    advance(0.35);
    EXPECT_EQ(BusyOverlay::current(navigation()), nullptr);

    // Another server answering in S3's place: the file is not known to be stored.
    s3Status = 200;
    s3Tags = false;
    EXPECT_EQ(upload("visit 12.pdf"),
              "Error / S3's answer does not show that the file was stored (HTTP 200; no ETag). S3 answers a stored "
              "file with HTTP 200 and the file's ETag; another server may have answered in its place.");
    pressAlert("OK");
    advance(0.35);
}

TEST_F(PDFUploadTest, WhileUploadingNoKeyTakesTheScreenAwayAndCancelStopsTheUpload)
{
    makeFolder("Site Visits", {"visit 12.pdf"});
    importConfiguration();
    start();
    openFolder(0);
    ViewController *list = navigation()->topViewController();
    ASSERT_EQ(navigation()->viewControllers().size(), 2);
    // S3 takes the file and never answers.
    FakeHttpServer silent([](const FakeHttpRequest &) { return FakeHttpResponse::held(); });
    awstest::writeStorageSettings(root.applicationSupport(), cognito.url(), silent.url());

    swipe("visit 12.pdf", "More");
    pressAlert("Upload to S3");
    ASSERT_TRUE(awstest::waitFor([&] { return silent.heldConnections() == 1; }));
    BusyOverlay *busy = BusyOverlay::current(navigation());
    ASSERT_NE(busy, nullptr);

    // Back keys, and a click on the screen below, change nothing.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } backKeys[] = {{Qt::Key_Left, Qt::AltModifier}, {Qt::Key_Back, Qt::NoModifier}};
    for (const auto &k : backKeys) {
        QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
        advance(0.35);
        EXPECT_EQ(navigation()->topViewController(), list);
    }
    QTest::mouseClick(navigation()->navigationBar()->backButton(), Qt::LeftButton);
    advance(0.35);
    EXPECT_EQ(navigation()->topViewController(), list);
    EXPECT_EQ(BusyOverlay::current(navigation()), busy);

    ASSERT_NE(busy->cancelButton(), nullptr);
    EXPECT_EQ(busy->cancelButton()->text(), "Cancel");
    QAccessibleInterface *cancel = QAccessible::queryAccessibleInterface(busy->cancelButton());
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->role(), QAccessible::Button);
    EXPECT_EQ(cancel->text(QAccessible::Name), "Cancel");
    EXPECT_EQ(QApplication::focusWidget(), busy->cancelButton());

    // Esc is the overlay's Cancel: the upload stops, the screen stays, and
    // nothing is said about an upload the person stopped.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    advance(0.35);
    EXPECT_EQ(navigation()->topViewController(), list);
    EXPECT_EQ(BusyOverlay::current(navigation()), nullptr);
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    EXPECT_TRUE(awstest::waitFor([&] { return silent.heldConnections() == 0; })) << "the request is given up";

    // With the overlay gone, Esc goes back again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    advance(0.35);
    EXPECT_EQ(navigation()->viewControllers().size(), 1);
}

TEST_F(PDFUploadTest, MotoHoldsTheUploadedPDFUnderFolderAndName)
{
    if (MotoServer::executable().isEmpty())
        GTEST_SKIP() << "moto_server is not installed (pip install 'moto[server]'): no S3 checks signatures here";
    MotoServer moto;
    QString problem;
    ASSERT_TRUE(moto.start("pelora-uploads", &problem)) << problem.toStdString();
    cognito.credentials = moto.credentials();
    awstest::writeStorageSettings(root.applicationSupport(), cognito.url(), moto.url());
    makeFolder("Site Visits", {"visit 12.pdf"});
    importConfiguration();
    start();
    openFolder(0);

    EXPECT_EQ(upload("visit 12.pdf"), "Success / The PDF was uploaded to S3.");
    EXPECT_EQ(moto.object("pelora-uploads", "Site Visits/visit 12.pdf"),
              contents(filePath("Site Visits", "visit 12.pdf")));
}
