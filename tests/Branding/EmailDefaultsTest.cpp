// The e-mail defaults screen, what the mail of a PDF takes from it, and how
// the stored recipients become the mail's addresses.
#include "BrandingTestSupport.h"
#include "EmailLocalStore.h"
#include "EmailModel.h"
#include "EmailView.h"
#include "EmailViewModel.h"
#include "PDFVistrel.h"
#include "RecordingMailComposer.h"
#include "ScopedSharedService.h"
#include "SingleRecordWrite.h"
#include "UnavailableDatabase.h"
#include "XdgEmailCommand.h"

#include <QDir>
#include <QFile>
#include <QLabel>

using namespace branding;

namespace {

// Each open pushes a new screen with a new view model, so every open reads the stored record
// afresh.
class EmailDefaults : public EditorFixture {
protected:
    EmailView *open() { return push(new EmailView(std::make_shared<EmailViewModel>())); }
    static QStringList fields(EmailView *screen)
    {
        QStringList texts;
        for (CompanyViewRow *row : screen->rows())
            texts.append(row->textField()->text());
        return texts;
    }
    // Row i gets texts[i]; rows past the list's end keep their text.
    static void fill(EmailView *screen, const QStringList &texts)
    {
        for (int i = 0; i < texts.size(); ++i)
            typeInto(screen->rows().at(i), texts.at(i));
    }
    // An empty result is taken to mean that nothing was ever saved.
    static std::optional<Email> stored() { return EmailLocalStore().read(std::nullopt); }
};

} // namespace

TEST_F(EmailDefaults, FirstOpenShowsFourEmptyLabelledFieldsWithTheirPlaceholders)
{
    EmailView *screen = open();
    EXPECT_EQ(top()->title(), "Configure Email");
    QStringList labels;
    for (QLabel *label : screen->findChildren<QLabel *>(QStringLiteral("rowLabel")))
        labels.append(label->text());
    EXPECT_EQ(labels, QStringList({"Sub:", "To:", "cc:", "Body"}));
    QStringList placeholders;
    for (CompanyViewRow *row : screen->rows())
        placeholders.append(row->textField()->placeholderText());
    EXPECT_EQ(placeholders, QStringList({"Subject", "Email To ( , seperated values)", "Email CC ( , seperated values)",
                                         "Email Body"}));
    EXPECT_EQ(fields(screen), QStringList({"", "", "", ""}));
    EXPECT_EQ(screen->saveButton()->titleText(), "Save Email");
}

TEST_F(EmailDefaults, AnEmptySaveStoresFourEmptyTextsAndCloses)
{
    EmailView *screen = open();
    save(screen);
    EXPECT_FALSE(isShown(screen));
    const std::optional<Email> record = stored();
    ASSERT_TRUE(record);
    // Later cases remove the record by this same key.
    EXPECT_EQ(record->primaryId, "Id");
    for (const std::optional<QString> &text : {record->subject, record->emailTo, record->emailCC, record->emailBody}) {
        ASSERT_TRUE(text); // empty, not absent
        EXPECT_EQ(*text, "");
    }
}

TEST_F(EmailDefaults, WhatIsSavedIsStoredAsTypedAndShownOnTheNextOpen)
{
    // The spaces around "Report" and after the comma check that the texts are stored untrimmed.
    const QStringList typed = {"  Report ", "a@example.com, b@example.com", "c@example.com", "See attached."};
    EmailView *screen = open();
    fill(screen, typed);
    save(screen);
    EXPECT_FALSE(isShown(screen));
    const Email record = stored().value_or(Email());
    EXPECT_EQ(QStringList({*record.subject, *record.emailTo, *record.emailCC, *record.emailBody}), typed);
    // A new screen shows what was stored, not what the closed one held.
    EXPECT_EQ(fields(open()), typed);
}

TEST_F(EmailDefaults, TypingThenGoingBackStoresNothing)
{
    EmailView *screen = open();
    fill(screen, {"Stored", "a@example.com", "", ""});
    save(screen);
    // Typing on this second screen and going back must leave the first save untouched.
    screen = open();
    fill(screen, {"Typed only", "z@example.com", "y@example.com", "never"});
    back();
    EXPECT_EQ(stored()->subject, "Stored");
    EXPECT_EQ(fields(open()), QStringList({"Stored", "a@example.com", "", ""}));
}

TEST_F(EmailDefaults, AFailedWriteShowsErrorAndKeepsTheScreenWithWhatWasTyped)
{
    EmailView *screen = open();
    fill(screen, {"Report", "a@example.com", "", "Body"});
    {
        // Only the save and the dismissing of its alert happen inside the guard's scope; stored()
        // is read after the scope ends.
        UnavailableDatabase unavailable;
        ASSERT_TRUE(unavailable.isInPlace());
        save(screen);
        EXPECT_TRUE(alertText().startsWith("Error / ")) << alertText().toStdString();
        pressAlert("OK");
    }
    // The screen stays on top with its rows as typed, so the save can be tried again.
    ASSERT_TRUE(isShown(screen));
    EXPECT_EQ(fields(screen), QStringList({"Report", "a@example.com", "", "Body"}));
    EXPECT_FALSE(stored());
}

TEST_F(EmailDefaults, StoredRecipientsSplitAtEveryCommaAndTheMailClientGetsTrimmedAddresses)
{
    // Each case stores the same text as To and CC and checks the split that EmailModel returns and
    // the xdg-email arguments built from To.
    const struct {
        std::optional<QString> stored; // none: no record at all
        QStringList split;
        std::optional<QStringList> toArguments; // none: the mail is refused
    } cases[] = {
        {"a@x.org,b@x.org", {"a@x.org", "b@x.org"}, QStringList{"--to", "a@x.org", "--to", "b@x.org"}},
        {"a@x.org, b@x.org", {"a@x.org", " b@x.org"}, QStringList{"--to", "a@x.org", "--to", "b@x.org"}},
        {"a@x.org,,b@x.org", {"a@x.org", "", "b@x.org"}, QStringList{"--to", "a@x.org", "--to", "b@x.org"}},
        {"", {}, QStringList{}},
        {std::nullopt, {}, QStringList{}},
        // A line break would carry further headers into the mail.
        {"a@x.org\r\nBcc: all@x.org", {"a@x.org\r\nBcc: all@x.org"}, std::nullopt},
        {"a@x.org,b@x.org\tc", {"a@x.org", "b@x.org\tc"}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.value_or("<no record>").toStdString());
        // Removing "Id" first starts every case without a record, so the nullopt case really reads
        // no record.
        ASSERT_FALSE(SingleRecordWrite::remove<Email>(QStringLiteral("Id"), RealmDBHandler::shared().database()));
        if (c.stored) {
            Email record;
            record.subject = "S";
            record.emailTo = c.stored;
            record.emailCC = c.stored;
            // The body is never set, and the checks below expect "" for it.
            ASSERT_FALSE(EmailLocalStore().write(record));
        }
        EXPECT_EQ(EmailModel::emailTo(), c.split);
        EXPECT_EQ(EmailModel::emailCC(), c.split);
        // With no record at all the subject also reads "".
        EXPECT_EQ(EmailModel::subject(), c.stored ? "S" : "");
        EXPECT_EQ(EmailModel::emailBody(), "");
        MailMessage message;
        message.to = EmailModel::emailTo();
        QString problem;
        // On refusal, problem receives the reason, checked below.
        const std::optional<QStringList> arguments = XdgEmailCommand::arguments(message, &problem);
        ASSERT_EQ(arguments.has_value(), c.toArguments.has_value());
        if (!arguments) {
            EXPECT_TRUE(problem.contains(QStringLiteral("is not an e-mail address"))) << problem.toStdString();
            continue;
        }
        QStringList to = *arguments;
        // "--utf8" is removed so the comparison covers only the --to pairs, wherever it appears.
        to.removeAll("--utf8");
        EXPECT_EQ(to, *c.toArguments);
    }
}

TEST_F(EmailDefaults, ASaveMadeMidRunReachesTheVeryNextMail)
{
    // While installed is alive, the mails the list makes are recorded in mail->messages instead of
    // being sent.
    auto mail = std::make_shared<RecordingMailComposer>();
    ScopedSharedService<MailComposer> installed(mail);
    // One minimal PDF under the temporary documents tree, in the folder named after the template
    // set below.
    const QString folder = root.documents() + "/PDF/Reports";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + "/May.pdf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n%%EOF\n");
    file.close();

    auto *list = new PDFVistrel;
    list->setTemplateName(QStringLiteral("Reports"));
    navigation->pushViewController(list);
    settleUi();
    // Runs the tasks due now on the test clock, then lets the list show their result.
    MainScheduler::advance(0);
    settleUi();

    // Before any save the mail starts empty.
    list->mailPDF({0, 0});
    ASSERT_EQ(mail->messages.size(), 1);
    EXPECT_EQ(mail->messages.first().subject, "");
    EXPECT_EQ(mail->messages.first().to, QStringList());
    EXPECT_EQ(mail->messages.first().cc, QStringList());
    EXPECT_EQ(mail->messages.first().body, "");

    EmailView *screen = open();
    fill(screen, {"June report", "boss@example.com,team@example.com", "archive@example.com", "Attached."});
    save(screen);
    // Saving pops the editor, so the same list instance is on top again, not reopened.
    ASSERT_EQ(top(), list);

    // The same list, not reopened, now picks up the defaults saved a moment ago.
    list->mailPDF({0, 0});
    ASSERT_EQ(mail->messages.size(), 2);
    const MailMessage &next = mail->messages.last();
    EXPECT_EQ(next.subject, "June report");
    EXPECT_EQ(next.to, QStringList({"boss@example.com", "team@example.com"}));
    EXPECT_EQ(next.cc, QStringList({"archive@example.com"}));
    EXPECT_EQ(next.body, "Attached.");
}
