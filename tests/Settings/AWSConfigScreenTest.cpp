// "AWS S3 Configuration" driven like a person: the screen with nothing
// imported, imports through the file picker, the file list, the viewer of a
// file's text, and the setup guide link.
#include "SettingsTestSupport.h"

#include "AWSConfigView.h"
#include "AWSHandler.h"
#include "AWSTestSupport.h"
#include "AlertDriving.h"
#include "HostingViewController.h"
#include "JSONDataView.h"
#include "RecordingFilePicker.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace settingstest;

namespace {

class AWSConfigScreenTest : public SettingsTabTest {
protected:
    void SetUp() override
    {
        // The handler is reset before the base setup runs, so whatever that setup builds starts
        // from a handler holding nothing from an earlier test.
        AWSHandler::shared().reset();
        SettingsTabTest::SetUp();
    }
    void TearDown() override
    {
        // The base teardown goes first and the handler is reset after it, so the next test again
        // finds it empty.
        SettingsTabTest::TearDown();
        AWSHandler::shared().reset();
    }

    ViewController *top() const { return navigation()->topViewController(); }
    // Returns null when the top controller is not a hosting one, or when it hosts something other
    // than the configuration screen, for example the file viewer; callers assert on it before use.
    AWSConfigView *screen() const
    {
        auto *hosting = qobject_cast<HostingViewController *>(top());
        return hosting ? qobject_cast<AWSConfigView *>(hosting->rootView()) : nullptr;
    }
    // The same lookup as screen(), for the read-only viewer pushed when a file row is opened; null
    // while the configuration screen itself is on top.
    JSONDataView *viewer() const
    {
        auto *hosting = qobject_cast<HostingViewController *>(top());
        return hosting ? qobject_cast<JSONDataView *>(hosting->rootView()) : nullptr;
    }
    // Button texts of the file rows, in the screen's order; screen() is dereferenced unchecked, so
    // call this only while the configuration screen is on top.
    QStringList rows() const
    {
        QStringList names;
        for (QPushButton *row : screen()->fileRows())
            names << row->text();
        return names;
    }
    // Writes the bytes under the temporary root's Downloads folder and returns that path, which
    // the tests hand to the picker as the person's choice.
    QString picked(const QString &name, const QByteArray &bytes)
    {
        const QString path = root.path() + "/Downloads/" + name;
        awstest::writeFile(path, bytes);
        return path;
    }
    // "Import AWS … json", then the person's choice in the picker.
    void importFile(const std::optional<QString> &path)
    {
        // An ASSERT in a void helper only returns from the helper, so a caller that must stop on
        // failure has to check for fatal failures itself.
        ASSERT_NE(screen(), nullptr);
        QTest::mouseClick(screen()->importButton(), Qt::LeftButton);
        settle();
        // The import button must have opened a picker request before the test can answer it.
        ASSERT_TRUE(files->pending) << "the picker is up";
        // An empty optional answers the picker with a cancel instead of a file.
        if (path)
            files->pick(*path);
        else
            files->cancel();
        settle();
    }
    // Clicks the first row whose text matches exactly; when none matches it records a non-fatal
    // failure and the test goes on.
    void openRow(const QString &name)
    {
        for (QPushButton *row : screen()->fileRows())
            if (row->text() == name) {
                QTest::mouseClick(row, Qt::LeftButton);
                settle();
                return;
            }
        ADD_FAILURE() << "no row " << name.toStdString();
    }

    // This member is declared before filesInstalled because that member is initialized from it, so
    // the order of the two declarations matters.
    std::shared_ptr<RecordingFilePicker> files = std::make_shared<RecordingFilePicker>();
    ScopedSharedService<FilePicker> filesInstalled{files};
};

} // namespace

// The screen's state before any configuration has been imported, followed by where its setup guide
// link leads.
TEST_F(AWSConfigScreenTest, WithNothingImportedTheScreenShowsTheButtonTheExplanationAndTheLink)
{
    tap("AWS S3 Configuration");
    ASSERT_NE(screen(), nullptr);
    // Its bar says what it is, as the menu row does.
    EXPECT_EQ(top()->title(), "AWS S3 Configuration");
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(screen()->importButton()->text(), "Import AWS amplifyconfiguration json");
    EXPECT_EQ(screen()->explanation()->text(),
              "Save PDF files to your AWS S3 bucket by uploading configuration JSON. Please reach us at 'Settings -> "
              "Contact us' if you need any help in setting up the AWS amplifyconfiguration json for your AWS S3 "
              "account ");
    EXPECT_EQ(screen()->explanation()->font().pixelSize(), 15);
    EXPECT_EQ(screen()->knowMoreLink()->text(), "Click to know more");
    EXPECT_EQ(screen()->knowMoreLink()->font().pixelSize(), 15);
    for (QWidget *shown :
         {static_cast<QWidget *>(screen()->importButton()), static_cast<QWidget *>(screen()->explanation()),
          static_cast<QWidget *>(screen()->knowMoreLink())})
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();

    // The setup guide goes to the browser; its address is the installation's.
    QTest::mouseClick(screen()->knowMoreLink(), Qt::LeftButton);
    // One click opens exactly one address, which is the built-in guide when no AWSStorage.json has
    // been written.
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened[0].host(), "docs.amplify.aws");
    // A setupPage entry in AWSStorage.json replaces the built-in address on the next click.
    awstest::writeFile(root.applicationSupport() + "/AWSStorage.json", R"({"setupPage": "https://guide.example/s3"})");
    QTest::mouseClick(screen()->knowMoreLink(), Qt::LeftButton);
    EXPECT_EQ(opener->opened.last(), QUrl("https://guide.example/s3"));
    // Not an address, plain http, and a javascript scheme are each refused; the opened count
    // staying at 2 shows nothing was opened.
    for (const char *refused : {"not an address", "http://guide.example/s3", "javascript:alert(1)"}) {
        awstest::writeFile(root.applicationSupport() + "/AWSStorage.json",
                           QByteArray(R"({"setupPage": ")") + refused + "\"}");
        QTest::mouseClick(screen()->knowMoreLink(), Qt::LeftButton);
        EXPECT_EQ(opener->opened.size(), 2) << refused;
    }
}

// A full round of importing, viewing, re-importing, failing and cancelling, after which the folder
// is listed again.
TEST_F(AWSConfigScreenTest, APickedFileIsListedAndShownAndAFailedImportKeepsTheOneThereWas)
{
    tap("AWS S3 Configuration");
    const QByteArray firstText = awstest::amplifyConfiguration("us-east-1:pool-one", "first-bucket");
    importFile(picked("amplifyconfiguration.json", firstText));
    // The picker was asked once, and only for JSON files.
    EXPECT_EQ(files->kinds, QList<FilePicker::Kind>{FilePicker::Kind::JSON});
    EXPECT_EQ(rows(), QStringList{"amplifyconfiguration.json"});
    EXPECT_FALSE(screen()->shows());

    openRow("amplifyconfiguration.json");
    ASSERT_NE(viewer(), nullptr);
    // The viewer shows the imported bytes unchanged, decoded as UTF-8.
    EXPECT_EQ(viewer()->text()->toPlainText(), QString::fromUtf8(firstText));
    EXPECT_TRUE(viewer()->text()->isReadOnly());
    goBack();

    // By the keyboard: the button takes the space bar.
    const QByteArray secondText = awstest::amplifyConfiguration("us-east-1:pool-two", "second-bucket");
    // The same import, started from the keyboard instead of by mouse.
    screen()->importButton()->setFocus();
    QTest::keyClick(screen()->importButton(), Qt::Key_Space);
    settle();
    ASSERT_TRUE(files->pending);
    files->pick(picked("second.json", secondText));
    settle();
    // The second import replaces the first, so only the new name is listed.
    EXPECT_EQ(rows(), QStringList{"second.json"});

    // Refused: said, and the list and the file stay.
    importFile(picked("large.json", QByteArray(1024 * 1024, ' ')));
    EXPECT_EQ(alertText(), "Error / “large.json” is larger than the 64 KiB a configuration file may have.");
    pressAlert("OK");
    EXPECT_EQ(rows(), QStringList{"second.json"});
    openRow("second.json");
    EXPECT_EQ(viewer()->text()->toPlainText(), QString::fromUtf8(secondText));
    goBack();

    // Cancelled: nothing changes, nothing is said.
    importFile(std::nullopt);
    EXPECT_EQ(alertText(), "<no alert>");
    EXPECT_EQ(rows(), QStringList{"second.json"});

    // Not a name the list would show, or not a configuration: refused.
    const struct {
        const char *name;
        QByteArray bytes;
        QString said;
    } unusable[] = {
        {"X.JSON", firstText, "Error / “X.JSON” is not a configuration file: its name must end in “.json”."},
        {"Inspection.json", R"({"templateName": "Inspection"})",
         "Error / “Inspection.json” can't be used: \"auth\" is missing."},
    };
    // Each refusal must leave the listed file unchanged before the next case is tried.
    for (const auto &u : unusable) {
        SCOPED_TRACE(u.name);
        importFile(picked(u.name, u.bytes));
        EXPECT_EQ(alertText(), u.said);
        pressAlert("OK");
        ASSERT_EQ(rows(), QStringList{"second.json"});
    }

    // The folder is listed again on each appearance: the configuration
    // written last, never a JSON file of the person's own beside it.
    awstest::writeFile(AWSHandler::configFolderPath() + "/added.json",
                       awstest::amplifyConfiguration("us-east-1:pool-three", "added-bucket"));
    awstest::writeFile(AWSHandler::configFolderPath() + "/notes.json", R"({"my":"own notes"})");
    // Opening a row and coming back makes the screen appear again, which relists the folder; only
    // the configuration written last is shown, and notes.json is not.
    openRow("second.json");
    goBack();
    EXPECT_EQ(rows(), QStringList{"added.json"});
}

// The viewer reads the file when it is opened, not when it was listed, and says why when the bytes
// are not UTF-8 text.
TEST_F(AWSConfigScreenTest, TheViewerShowsTheTextAsItIsOrSaysWhyNot)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QString shown;
        // Null means the text is expected to be shown; otherwise the words the problem label must
        // contain.
        const char *problem; // what the viewer says instead; none when shown
    } cases[] = {
        {"utf8.json", "{\"note\": \"Prüfung – 日本\"}", QString::fromUtf8("{\"note\": \"Prüfung – 日本\"}"), nullptr},
        {"utf16.json", QByteArray("\xFF\xFE{\0}\0", 6), "{}", nullptr},
        {"latin1.json",
         "{\"note\": \"Pr\xFC"
         "fung\"}",
         "", "not text in UTF-8"},
    };
    // Captures console output for the whole loop, checked after it so that no case logs the file's
    // text.
    ConsoleLog::Capture console;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Listed as the configuration, then changed by other means before
        // it is opened: the viewer reads the file as it is then.
        QDir(AWSHandler::configFolderPath()).removeRecursively();
        awstest::writeFile(AWSHandler::configFolderPath() + "/" + c.name,
                           awstest::amplifyConfiguration("us-east-1:pool", "bucket"));
        // The screen lists the file while it still holds a valid configuration; it is then
        // overwritten with the case's bytes before the row is opened.
        tap("AWS S3 Configuration");
        awstest::writeFile(AWSHandler::configFolderPath() + "/" + c.name, c.bytes);
        openRow(c.name);
        ASSERT_NE(viewer(), nullptr);
        EXPECT_EQ(viewer()->text()->toPlainText(), c.shown);
        QLabel *problem = viewer()->problem();
        if (c.problem) {
            EXPECT_TRUE(problem->isVisible()) << "a file that is not shown says why";
            EXPECT_TRUE(problem->text().contains(c.name)) << problem->text().toStdString();
            EXPECT_TRUE(problem->text().contains(c.problem)) << problem->text().toStdString();
        } else {
            EXPECT_FALSE(problem->isVisible());
        }
        // The first Back leaves the viewer and the second leaves the screen, returning to the menu
        // so the next round's tap finds its row.
        goBack();
        goBack();
    }
    EXPECT_FALSE(console.lines().join('\n').contains("Prüfung")) << "the text is shown, never logged";
}

TEST_F(AWSConfigScreenTest, OnANarrowWindowTheScreenKeepsToItsWidth)
{
    tap("AWS S3 Configuration");
    // A very long file name, to check that its row does not widen the screen beyond a narrow
    // window.
    importFile(picked("amplifyconfiguration-of-the-field-teams-bucket-in-frankfurt.json",
                      awstest::amplifyConfiguration("us-east-1:pool", "bucket")));
    window->resize(320, 480);
    settle();
    ASSERT_NE(screen(), nullptr);
    EXPECT_LE(screen()->width(), 320);
    for (QWidget *shown :
         {static_cast<QWidget *>(screen()->importButton()), static_cast<QWidget *>(screen()->explanation()),
          static_cast<QWidget *>(screen()->knowMoreLink()), static_cast<QWidget *>(screen()->fileRows()[0])}) {
        // Maps each widget's top-left corner into screen coordinates and checks that its whole
        // rectangle lies inside the screen.
        const QRect inScreen(shown->mapTo(screen(), QPoint(0, 0)), shown->size());
        EXPECT_TRUE(screen()->rect().contains(inScreen)) << shown->objectName().toStdString();
    }
    // The import button keeps its full text at this width.
    EXPECT_EQ(screen()->importButton()->text(), "Import AWS amplifyconfiguration json");
}

TEST_F(AWSConfigScreenTest, KeysGoThroughTheFilesThenTheButtonAndTheLink)
{
    tap("AWS S3 Configuration");
    importFile(picked("amplifyconfiguration.json", awstest::amplifyConfiguration("us-east-1:pool", "bucket")));
    ASSERT_NE(screen(), nullptr);
    ASSERT_EQ(screen()->fileRows().size(), 1);
    // The window has to be active for keyboard focus and Tab presses to take effect.
    window->activateWindow();
    screen()->fileRows()[0]->setFocus(Qt::TabFocusReason);
    settleUi();
    QList<QWidget *> order;
    // Two Tab presses from the only file row, recording which widget holds focus after each one.
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settleUi();
        order << QApplication::focusWidget();
    }
    EXPECT_EQ(order, (QList<QWidget *>{screen()->importButton(), screen()->knowMoreLink()}));
}
