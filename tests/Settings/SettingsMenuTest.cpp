// The settings menu driven like a person: its rows before and after the
// first save, the logo and the watermark it stores, and what the next PDF
// makes of them.
#include "SettingsTestSupport.h"

#include "PDFGenerationJob.h"
#include "PDFTools.h"
#include "NavigationBar.h"
#include "PeloraDoneToolbar.h"
#include "PeloraSelectImageView.h"

#include "ViewAnimator.h"

#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using namespace settingstest;

namespace {

struct MenuRow {
    PeloraRowInputTypes kind;
    QString title;
    std::optional<QString> text;
};

QList<MenuRow> menuRows(const PDFSettingsViewController::Rows &rows)
{
    QList<MenuRow> out;
    for (const auto &row : rows) {
        out.append({row->inputType()->formType().value_or(PeloraRowInputTypes::Slider),
                    row->rowHeader()->title().value_or("<none>"), row->inputType()->rowplaceHolderLabel()});
    }
    return out;
}

// The fifteen rows, in the one order they always have.
QList<MenuRow> expectedMenu()
{
    using K = PeloraRowInputTypes;
    QList<MenuRow> rows = {
        {K::GoogleSignIn, "", std::nullopt},
        {K::ImagePicker, "Choose Logo", std::nullopt},
        {K::SimpleTextField, "PDF Watermark", std::nullopt},
        {K::MasterDetail, "", "PDF font size"},
        {K::MasterDetail, "", "Company letterhead"},
        {K::MasterDetail, "", "Email configuration"},
        {K::MasterDetail, "", "Stamps"},
        {K::MasterDetail, "", "AWS S3 Configuration"},
        {K::MasterDetail, "", "User guide"},
        {K::MasterDetail, "", "Contact us"},
        {K::MasterDetail, "", "Contact us on Whatsapp"},
        {K::MasterDetail, "", "Privacy Policy"},
        {K::MasterDetail, "", "Terms & Conditions"},
        {K::MasterDetail, "", "Update latest version"},
        {K::MasterDetailSimple, "", "Version 3.4.2"},
    };
    return rows;
}

void expectMenu(const QList<MenuRow> &shown, const QList<MenuRow> &expected)
{
    ASSERT_EQ(shown.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(shown[i].kind, expected[i].kind);
        EXPECT_EQ(shown[i].title, expected[i].title);
        EXPECT_EQ(shown[i].text, expected[i].text);
    }
}

// A logo with a transparent border around an opaque red square.
QImage transparentLogo(int side)
{
    QImage logo(side, side, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.fillRect(QRect(side / 4, side / 4, side / 2, side / 2), Qt::red);
    return logo;
}

class SettingsMenuTest : public SettingsTabTest {
public:
    // Presses the logo row's button, then the sheet's action.
    void pressLogoAction(const QString &action)
    {
        auto *view = control<PeloraSelectImageView>("Choose Logo");
        ASSERT_NE(view, nullptr);
        QTest::mouseClick(view->photoButton(), Qt::LeftButton);
        settleUi();
        AlertController *sheet = AlertController::presentedAlert();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->pressAction(action));
        settle();
    }
    void pickLogo(const QImage &logo)
    {
        pressLogoAction("Photo library");
        ASSERT_FALSE(picker->requests.isEmpty());
        EXPECT_EQ(picker->requests.last().longestPictureSide, PDFSettingsViewModel::maximumLogoSide)
            << "the logo is read at the size it is kept";
        picker->pickImage(logo);
        settle();
    }
    void clearLogo() { pressLogoAction("Clear Image"); }
    void typeWatermark(const QString &text)
    {
        auto *field = control<QLineEdit>("PDF Watermark");
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        settleUi();
    }
    // The final PDF of a form of rowCount rows, made as "Generate PDF"
    // makes it from what the stores hold now.
    QString nextPDF(int rowCount = 3)
    {
        QList<PDFModel> rows;
        for (int i = 1; i <= rowCount; ++i)
            rows.append(PDFModel(QStringLiteral("Field %1").arg(i), QStringLiteral("Answer %1").arg(i)));
        const PDFGenerationInputs inputs = PDFGenerationJob::snapshot(
            rows, QStringLiteral("Visit"), QStringLiteral("Inspection"), std::nullopt, std::nullopt);
        const PDFResult result = PDFGenerationJob::makeFinalPDF(inputs);
        EXPECT_TRUE(result.isWritten()) << result.reason().toStdString();
        return result.path();
    }
};

} // namespace

TEST_F(SettingsMenuTest, TheMenuKeepsOneOrderBeforeAndAfterTheFirstSave)
{
    expectMenu(menuRows(menu()->formModel()), expectedMenu());
    ASSERT_NE(menu()->form(), nullptr);
    EXPECT_EQ(menu()->form()->formRows().size(), 15);
    EXPECT_EQ(menu()->form()->submitButton()->titleText(), "Save settings");
    EXPECT_EQ(menu()->title(), "Settings");

    // Nothing stored: another appearance keeps the first menu and its form.
    PeloraForm *first = menu()->form();
    reappear();
    EXPECT_FALSE(storedSettings().has_value());
    EXPECT_EQ(menu()->form(), first);
    expectMenu(menuRows(menu()->formModel()), expectedMenu());

    pressSaveSettings();
    ASSERT_TRUE(storedSettings().has_value());
    // The rows change on the next appearance, in a new form.
    expectMenu(menuRows(menu()->formModel()), expectedMenu());
    reappear();
    expectMenu(menuRows(menu()->formModel()), expectedMenu());
    EXPECT_NE(menu()->form(), first);
    EXPECT_EQ(menu()->form()->formRows().size(), 15);
    EXPECT_TRUE(menu()->form()->isVisible());
    EXPECT_EQ(menu()->form()->submitButton()->titleText(), "Save settings");
}

TEST_F(SettingsMenuTest, EachAppearanceRetitlesTheTabFadesInAndReadsWithANewViewModel)
{
    bar()->viewControllers()[3]->tabBarItem().title = "Renamed";
    PDFSettingsViewModel *before = menu()->viewModel();
    bar()->setSelectedIndex(0);
    settle();
    bar()->setSelectedIndex(3);
    settleUi();
    EXPECT_EQ(bar()->viewControllers()[3]->tabBarItem().title, "Settings");
    EXPECT_FALSE(navigation()->isNavigationBarHidden());
    EXPECT_NE(menu()->viewModel(), before);
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(menu()->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->opacity(), 0.75);
    EXPECT_TRUE(ViewAnimator::isAnimating(menu(), QStringLiteral("opacity")));
    MainScheduler::advance(0.3);
    EXPECT_FALSE(ViewAnimator::isAnimating(menu(), QStringLiteral("opacity")));
}

TEST_F(SettingsMenuTest, APickedLogoIsStoredAtOnceSmallAndOnWhiteAndTheNextPDFDrawsItTopLeft)
{
    pickLogo(transparentLogo(1600));
    // Stored without "Save settings".
    const std::optional<PDFSettings> stored = storedSettings();
    ASSERT_TRUE(stored && stored->logoImage);
    const QImage logo = QImage::fromData(*stored->logoImage, "JPG");
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(600, 600));
    // The transparent border is white, not black.
    EXPECT_GT(qGray(logo.pixel(10, 10)), 240);
    EXPECT_GT(QColor(logo.pixel(300, 300)).red(), 200);
    EXPECT_LT(QColor(logo.pixel(300, 300)).green(), 60);

    const QString path = nextPDF();
    const QImage page = PDFTools::render(path, 1);
    // Drawn at (36, 36) as 75 x 75 points: red in the middle, white (no
    // black box) in its transparent border.
    EXPECT_TRUE(PDFTools::isMostly(page, QRect(60, 60, 27, 27), Qt::red, 0.9, 60));
    for (const QRect &border : {QRect(38, 38, 14, 70), QRect(95, 38, 14, 70), QRect(38, 38, 70, 14)}) {
        SCOPED_TRACE(border.x());
        EXPECT_TRUE(PDFTools::isMostly(page, border, Qt::white, 0.95, 40));
        EXPECT_EQ(PDFTools::darkPixels(page, border), 0);
    }

    // The next appearance shows it in the logo row.
    reappear();
    const auto shown = menu()->formModel().at(1)->inputType()->imageAttachments();
    ASSERT_TRUE(shown && shown->size() == 1);
    EXPECT_EQ(shown->first().size(), QSize(600, 600));

    // Clearing it is stored at once too: the next PDF has no logo.
    clearLogo();
    ASSERT_TRUE(storedSettings().has_value());
    EXPECT_FALSE(storedSettings()->logoImage.has_value());
    EXPECT_TRUE(PDFTools::isMostly(PDFTools::render(nextPDF(), 1), QRect(40, 40, 70, 70), Qt::white, 0.99, 20));
}

TEST_F(SettingsMenuTest, ASavedWatermarkIsOnEveryPageAndATypedOneIsKeptOnlyBySaving)
{
    // Capitals that no other text of the PDF holds.
    typeWatermark("WQXZ");
    pressSaveSettings();
    ASSERT_TRUE(storedSettings().has_value());
    EXPECT_EQ(storedSettings()->watermark, "WQXZ");
    EXPECT_FALSE(storedSettings()->logoImage.has_value());

    const QString path = nextPDF(80);
    const int pages = PDFTools::pageCount(path);
    ASSERT_GE(pages, 2);
    const QList<PDFTools::Word> words = PDFTools::words(path);
    const QList<QImage> rendered = PDFTools::renderAll(path);
    ASSERT_EQ(rendered.size(), pages);
    for (int page = 1; page <= pages; ++page) {
        // Drawn over the page, and no part of its text.
        EXPECT_GT(PDFTools::watermarkPatches(rendered.at(page - 1)), 100) << "page " << page;
        const QString text = PDFTools::pageText(words, page);
        for (const QChar c : QStringLiteral("WQXZ"))
            EXPECT_FALSE(text.contains(c)) << "page " << page << ": " << QString(c).toStdString();
    }

    // Typed, then the tab left without saving: nothing is stored, and what
    // was typed is still there on coming back, to be saved or not.
    reappear();
    typeWatermark("DRAFT");
    reappear();
    EXPECT_EQ(storedSettings()->watermark, "WQXZ");
    EXPECT_EQ(control<QLineEdit>("PDF Watermark")->text(), "DRAFT");
    pressSaveSettings();
    EXPECT_EQ(storedSettings()->watermark, "DRAFT");
}

TEST_F(SettingsMenuTest, ASaveTheDatabaseRefusesShowsErrorWithTheReason)
{
    rawSql("CREATE TRIGGER refuseInsert BEFORE INSERT ON \"PDFSettings\" BEGIN SELECT RAISE(ABORT, 'disk says no'); "
           "END; CREATE TRIGGER refuseUpdate BEFORE UPDATE ON \"PDFSettings\" BEGIN SELECT RAISE(ABORT, 'disk says "
           "no'); END");
    const struct {
        const char *how;
        std::function<void(SettingsMenuTest *)> save;
    } cases[] = {
        {"Save settings", [](SettingsMenuTest *t) { t->pressSaveSettings(); }},
        {"a picked logo", [](SettingsMenuTest *t) { t->pickLogo(transparentLogo(100)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        c.save(this);
        AlertController *alert = AlertController::presentedAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), "Error");
        EXPECT_TRUE(alert->message().contains("disk says no")) << alert->message().toStdString();
        EXPECT_TRUE(alert->pressAction("OK"));
        settle();
        EXPECT_FALSE(storedSettings().has_value());
    }
}

// While the watermark is edited its Done bar lies over the tab bar; a
// setting's screen opened and left by mouse ends the editing, so the bar
// goes and the tabs take clicks again: with nothing stored yet (the same
// menu comes back) and with settings stored (a new menu is made).
TEST_F(SettingsMenuTest, TheWatermarksDoneBarGoesWithAScreenOpenedAndLeft)
{
    QApplication::setActiveWindow(window.get());
    settle();
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "settings stored" : "nothing stored");
        if (stored) {
            pressSaveSettings();
            ASSERT_TRUE(storedSettings().has_value());
            reappear();
        }
        bar()->setSelectedIndex(3);
        settle();
        auto *field = control<QLineEdit>("PDF Watermark");
        ASSERT_NE(field, nullptr);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, "DRAFT");
        settle();
        ASSERT_NE(PeloraDoneToolbar::shownFor(field), nullptr) << "no Done bar while editing";

        tap("Stamps");
        ASSERT_EQ(navigation()->viewControllers().size(), 2);
        QTest::mouseClick(navigation()->navigationBar()->backButton(), Qt::LeftButton);
        settle();
        ASSERT_EQ(navigation()->viewControllers().size(), 1);

        for (PeloraDoneToolbar *doneBar : window->findChildren<PeloraDoneToolbar *>())
            EXPECT_FALSE(doneBar->isVisible()) << "the Done bar stays for " << doneBar->field();
        EXPECT_TRUE(control<QLineEdit>("PDF Watermark")->text().endsWith("DRAFT"));
        QWidget *pdfsTab = bar()->findChild<QWidget *>("tabBarButton:1");
        ASSERT_NE(pdfsTab, nullptr);
        QTest::mouseClick(pdfsTab, Qt::LeftButton);
        settle();
        EXPECT_EQ(bar()->selectedIndex(), 1) << "the tab bar took no click";
    }
}
