// What the settings screens keep while they stay open, and what they say
// instead of showing nothing: text typed into an editor or the watermark
// survives a trip to another tab; the menu's rows keep working after a
// save; a web page with no address says it is not set up.
#include "SettingsTestSupport.h"

#include "BrandingEditorView.h"
#include "BrandingSaveButton.h"
#include "CompanyViewRow.h"
#include "ContactUsViewController.h"
#include "HostingViewController.h"
#include "Tavrix/ListTableView.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>

using namespace settingstest;

namespace {

class SettingsKeepAndSay : public SettingsTabTest {
protected:
    ViewController *top() const { return navigation()->topViewController(); }
    // The first text row of the editor shown now.
    QLineEdit *firstField() const
    {
        auto *hosting = qobject_cast<HostingViewController *>(top());
        auto *row = hosting ? hosting->rootView()->findChild<CompanyViewRow *>() : nullptr;
        return row ? row->textField() : nullptr;
    }
    void typeInto(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        settleUi();
    }
};

} // namespace

TEST_F(SettingsKeepAndSay, TextTypedInAnEditorStaysWhileItIsOpenAndTheStoreIsReadWhenItOpensAnew)
{
    for (const QString row : {"Company letterhead", "Stamps", "Email configuration"}) {
        SCOPED_TRACE(row.toStdString());
        const bool stamps = row == "Stamps";
        // The editor of the row; for stamps, of the first stamp in the list
        // (a new one from the list's "+" while there is none).
        const auto open = [&] {
            tap(row);
            if (!stamps)
                return;
            auto *list = top()->findChild<Tavrix::ListTableView *>();
            if (list && list->numberOfRows(0) > 0)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rectForRow(0).center());
            else
                QTest::mouseClick(top()->findChild<QAbstractButton *>("floatingButton"), Qt::LeftButton);
            MainScheduler::advance(0.2);
            settle();
        };
        const auto leave = [&] {
            while (navigation()->viewControllers().size() > 1)
                goBack();
        };
        // Something stored first, so that a read of the store would show it.
        open();
        QLineEdit *field = firstField();
        ASSERT_NE(field, nullptr);
        typeInto(field, "Stored");
        auto *hosting = qobject_cast<HostingViewController *>(top());
        ASSERT_NE(hosting, nullptr);
        auto *editor = qobject_cast<BrandingEditorView *>(hosting->rootView());
        ASSERT_NE(editor, nullptr);
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        MainScheduler::advance(0.2);
        settle();
        leave();

        open();
        field = firstField();
        ASSERT_NE(field, nullptr);
        ASSERT_EQ(field->text(), "Stored");
        typeInto(field, "Typed, not saved");
        // To another tab and back: still there.
        reappear();
        ASSERT_EQ(firstField(), field);
        EXPECT_EQ(field->text(), "Typed, not saved");
        // Left by Back and opened anew: the store's again.
        leave();
        open();
        ASSERT_NE(firstField(), nullptr);
        EXPECT_EQ(firstField()->text(), "Stored");
        leave();
    }
}

TEST_F(SettingsKeepAndSay, EveryRowStillOpensItsScreenAfterSaveSettingsAndAfterComingBack)
{
    const QStringList rows = {"PDF font size", "Company letterhead", "Email configuration", "Stamps",
                              "AWS S3 Configuration", "User guide", "Contact us", "Privacy Policy",
                              "Terms & Conditions"};
    // The first save stores the settings: from then on the menu is made
    // from what is stored, at every appearance.
    pressSaveSettings();
    ASSERT_TRUE(storedSettings().has_value());
    for (int round = 0; round < 2; ++round) {
        for (const QString &row : rows) {
            SCOPED_TRACE(QStringLiteral("%1, round %2").arg(row).arg(round).toStdString());
            tap(row);
            EXPECT_EQ(navigation()->viewControllers().size(), 2);
            goBack();
            EXPECT_EQ(top(), menu());
        }
        pressSaveSettings();
        reappear();
    }
}

TEST_F(SettingsKeepAndSay, APageWithNoAddressOrARefusedOneSaysItIsNotSetUp)
{
    const struct {
        const char *row;
        QJsonObject addresses;
        QString said; // empty: the page is loaded
    } cases[] = {
        {"Terms & Conditions", QJsonObject{}, "“Terms & Conditions” is not set up for this installation: it has no web address."},
        {"Privacy Policy", QJsonObject{{"privacyPolicy", "http://pelora.test/privacy"}},
         "“Privacy Policy” is not set up correctly: its web address is refused."},
        {"Contact us", QJsonObject{}, "“Contact us” is not set up for this installation: it has no web address."},
        {"Terms & Conditions", defaultAddresses(), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        writeWebPages(c.addresses);
        tap(c.row);
        auto *page = qobject_cast<ContactUsViewController *>(top());
        ASSERT_NE(page, nullptr);
        auto *notice = page->findChild<QLabel *>("webPageNotice");
        EXPECT_EQ(notice && notice->isVisible() ? notice->text() : QString(), c.said);
        if (!c.said.isEmpty()) {
            // Where the focus is, a screen reader says it too.
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(page);
            EXPECT_EQ(face->text(QAccessible::Description), c.said);
        }
        goBack();
    }
}
