// The settings tab's answers to its menu: which screen each row opens, the
// user guide, the text size screen, and the links handed to the desktop.
#include "SettingsTestSupport.h"

#include "ContactUsViewController.h"
#include "HostingViewController.h"
#include "NavigationBar.h"
#include "PDFFontSizeView.h"
#include "PDFGenerationJob.h"
#include "QtMessageCapture.h"
#include "SettingsStore.h"
#include "SimplePDFViewController.h"
#include "UserDefaultHandler.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>

using namespace settingstest;

namespace {

class SettingsTabRoutesTest : public SettingsTabTest {
protected:
    ViewController *top() const { return navigation()->topViewController(); }
    PDFFontSizeView *fontSizeView() const
    {
        auto *hosting = qobject_cast<HostingViewController *>(top());
        return hosting ? qobject_cast<PDFFontSizeView *>(hosting->rootView()) : nullptr;
    }
};

} // namespace

TEST_F(SettingsTabRoutesTest, EachRowOpensItsScreenOrLinkAndGoingBackLeavesNoChild)
{
    const struct {
        QString row;
        QString screen; // class of the screen pushed; empty: none
        QString title;
        QString loaded;  // what the web page requested
        QString opened;  // what was handed to the desktop
        QString console; // what the tab said instead
    } cases[] = {
        {"PDF font size", "HostingViewController", "PDF font size", "", "", ""},
        {"User guide", "SimplePDFViewController", "User guide", "", "", ""},
        {"Contact us", "ContactUsViewController", "Contact us", "https://support.pelora.test/contact", "", ""},
        {"Privacy Policy", "ContactUsViewController", "Privacy Policy", "https://support.pelora.test/privacy", "", ""},
        {"Terms & Conditions", "ContactUsViewController", "Terms & Conditions", "https://support.pelora.test/terms", "",
         ""},
        {"Contact us on Whatsapp", "", "", "", "https://chat.pelora.test/send?phone=1", ""},
        {"Update latest version", "", "", "", "https://store.pelora.test/app/peloraforms", ""},
        {"Company letterhead", "HostingViewController", "Company letterhead", "", "", ""},
        {"Email configuration", "HostingViewController", "Configure Email", "", "", ""},
        {"Stamps", "StampVistrel", "Stamps", "", "", ""},
        {"AWS S3 Configuration", "HostingViewController", "AWS S3 Configuration", "", "", ""},
        {"Version 3.4.2", "", "", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        opener->opened.clear();
        ConsoleLog::Capture console;
        tap(c.row);
        EXPECT_EQ(opener->opened, c.opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(c.opened)});
        if (!c.console.isEmpty()) {
            EXPECT_TRUE(console.contains(c.console)) << console.lines().join('\n').toStdString();
        }
        if (c.screen.isEmpty()) {
            EXPECT_EQ(top(), menu());
            EXPECT_EQ(childCount(), 1u);
            continue;
        }
        ASSERT_EQ(navigation()->viewControllers().size(), 2);
        EXPECT_EQ(top()->metaObject()->className(), c.screen);
        EXPECT_EQ(top()->title(), c.title);
        // Its bar says it where the screen draws no title of its own.
        if (!navigation()->isNavigationBarHidden()) {
            EXPECT_EQ(navigation()->navigationBar()->titleLabel()->text(), c.title);
        }
        if (qobject_cast<ContactUsViewController *>(top())) {
            ASSERT_FALSE(webViews.made.isEmpty());
            ASSERT_TRUE(webViews.made.last());
            EXPECT_EQ(webViews.made.last()->url(), QUrl(c.loaded));
        }
        // A hosting screen leaves no child behind; the others are let go as
        // they leave.
        EXPECT_EQ(childCount(), c.screen == "HostingViewController" ? 1u : 2u);
        goBack();
        EXPECT_EQ(top(), menu());
        EXPECT_EQ(childCount(), 1u);
    }
}

TEST_F(SettingsTabRoutesTest, ALinkNoDesktopApplicationTakesIsSaid)
{
    opener->result = false;
    QtMessageCapture capture;
    tap("Update latest version");
    EXPECT_EQ(opener->opened.size(), 1);
    EXPECT_TRUE(
        capture.contains(QtWarningMsg, "Nothing on this desktop opens https://store.pelora.test/app/peloraforms"));
}

TEST_F(SettingsTabRoutesTest, UserGuideOpensTheBundledGuide)
{
    tap("User guide");
    auto *guide = qobject_cast<SimplePDFViewController *>(top());
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->fileUrl(), QUrl("qrc:/documents/manual.pdf"));
    ASSERT_NE(guide->document(), nullptr);
    EXPECT_GT(guide->document()->pageCount(), 0);
    EXPECT_TRUE(guide->pdfView()->isVisible());
}

TEST_F(SettingsTabRoutesTest, TheTextSizeIsStoredWhenTheScreenGoesAndTheNextPDFUsesIt)
{
    const auto stored = [] { return UserDefaultHandler::shared().defaults()->stringValue("PDFFontSize"); };
    tap("PDF font size");
    PDFFontSizeView *view = fontSizeView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->label()->text(), "Please select PDF font size: ");
    // Read as the setting it is, labelled by the text beside it.
    EXPECT_EQ(view->picker()->accessibleName(), "PDF font size");
    EXPECT_EQ(view->label()->buddy(), view->picker());
    QStringList choices;
    for (int i = 0; i < view->picker()->count(); ++i)
        choices << view->picker()->itemText(i);
    EXPECT_EQ(choices, (QStringList{"Large", "Medium", "Small"}));
    // Nothing stored yet: "Large".
    EXPECT_EQ(view->selectedColor(), "Large");

    // Picked with the keyboard; not stored until the screen goes.
    view->picker()->setFocus();
    QTest::keyClick(view->picker(), Qt::Key_Down);
    EXPECT_EQ(view->selectedColor(), "Medium");
    EXPECT_FALSE(stored().has_value());
    goBack();
    EXPECT_EQ(stored(), "Medium");

    const PDFGenerationInputs inputs = PDFGenerationJob::snapshot({PDFModel("A", "B")}, QStringLiteral("F"),
                                                                  QStringLiteral("T"), std::nullopt, std::nullopt);
    EXPECT_EQ(inputs.pdfFont, PDFFont::medium);

    // Opened again it shows the stored choice; leaving unchanged writes it back.
    tap("PDF font size");
    ASSERT_NE(fontSizeView(), nullptr);
    EXPECT_EQ(fontSizeView()->selectedColor(), "Medium");
    UserDefaultHandler::shared().defaults()->remove("PDFFontSize");
    goBack();
    EXPECT_EQ(stored(), "Medium");
}

// A reader says the setting's name, then the choice: "PDF font size, combo
// box, Large", and the new choice once another is picked.
TEST_F(SettingsTabRoutesTest, TheTextSizePickerIsReadByItsNameWithTheChoiceAsItsValue)
{
    tap("PDF font size");
    PDFFontSizeView *view = fontSizeView();
    ASSERT_NE(view, nullptr);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(view->picker());
    ASSERT_NE(face, nullptr);
    const auto heard = [face] {
        QAccessibleTextInterface *text = face->textInterface();
        return QStringList{face->text(QAccessible::Name), face->text(QAccessible::Value),
                           text ? text->text(0, text->characterCount()) : QStringLiteral("<no text>")};
    };
    EXPECT_EQ(face->role(), QAccessible::ComboBox);
    EXPECT_EQ(heard(), (QStringList{"PDF font size", "Large", "Large"}));
    // Still labelled by the text beside it.
    QStringList labelledBy;
    for (const auto &[label, relation] : face->relations(QAccessible::Label))
        labelledBy.append(label->text(QAccessible::Name));
    EXPECT_EQ(labelledBy, QStringList{"Please select PDF font size: "});

    view->picker()->setFocus(Qt::TabFocusReason);
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window->windowHandle(), Qt::Key_Down);
    settleUi();
    EXPECT_EQ(heard(), (QStringList{"PDF font size", "Medium", "Medium"}));
    // It opens its list as Qt's own does.
    EXPECT_TRUE(face->actionInterface() && face->actionInterface()->actionNames().contains(
                                               QAccessibleActionInterface::showMenuAction()));
    EXPECT_EQ(face->childCount(), 1);
    // Its open list is read by the setting's name too, not as a bare "list".
    view->picker()->showPopup();
    settleUi();
    QAccessibleInterface *list = face->child(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), "PDF font size");
    view->picker()->hidePopup();
    settleUi();
}
