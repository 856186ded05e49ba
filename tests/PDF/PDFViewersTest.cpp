// The read-only viewers, the user guide shipped with the app and the old
// single-file PDF clean-up.
#include "SignScreenFixture.h"

#include "BundleResource.h"
#include "CustomNavigationBar.h"
#include "EventCounter.h"
#include "PDFViewController.h"
#include "PeloraPDFUtility.h"
#include "PeloraPDFViewController.h"
#include "SimplePDFViewController.h"
#include "TabBarController.h"

#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>

using namespace pdftest;

namespace {

// A PDF of `pages` pages written where asked, made by the app's own PDF maker.
void writePDF(const QString &path, int rows)
{
    const QByteArray bytes = PDFCreator::renderTablePDF(formRows(rows), std::nullopt, std::nullopt, std::nullopt,
                                                        QStringLiteral("T"), std::nullopt);
    ASSERT_FALSE(bytes.isEmpty());
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class RecordingSimpleDelegate : public SimplePDFViewCoordinatorDelegate {
public:
    void close(const std::shared_ptr<CoordinatorClient> &coordinator) override { closed.push_back(coordinator); }
    std::vector<std::shared_ptr<CoordinatorClient>> closed;
};

class ViewersTest : public SignScreenTest {
protected:
    // Presents the viewer over the window's root as the PDF screen does.
    void present(ViewController *viewer)
    {
        host = new ViewController;
        window->setRootViewController(host);
        window->show();
        settleUi();
        host->present(viewer);
        settleUi();
    }
    ViewController *host = nullptr;
};

} // namespace

TEST_F(ViewersTest, ThePreviewViewerShowsTheFileThenDeletesItLeavingTheRealPDF)
{
    const QString preview = previewPath("Site visit");
    const QString real = pdfPath("Inspection", "Site visit");
    writePDF(preview, 60);
    writePDF(real, 1);
    auto *viewer = new PeloraPDFViewController(QUrl::fromLocalFile(preview), QStringLiteral("Site visit"),
                                               QStringLiteral("Inspection"));
    EXPECT_EQ(viewer->title(), "Preview");
    present(viewer);

    ASSERT_NE(viewer->document(), nullptr);
    EXPECT_GE(viewer->document()->pageCount(), 2);
    EXPECT_FALSE(QFile::exists(preview));
    EXPECT_TRUE(QFile::exists(real));
    // Read into memory: every page still renders with the file gone.
    const int last = viewer->document()->pageCount() - 1;
    const QImage page = viewer->document()->render(last, QSize(306, 396));
    EXPECT_FALSE(page.isNull());
    EXPECT_LT(PDFTools::countNear(page.convertToFormat(QImage::Format_RGB32), page.rect(), Qt::white, 10),
              page.width() * page.height());
    // The bar: "Preview PDF", no right button, the PDF below it.
    auto *bar = viewer->findChild<CustomNavigationBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->titleText(), "Preview PDF");
    EXPECT_FALSE(bar->rightButton()->isVisible());
    EXPECT_EQ(bar->geometry(), QRect(0, 10, viewer->width(), 50));
    EXPECT_EQ(viewer->pdfView()->geometry(), QRect(0, 60, viewer->width(), viewer->height() - 60));
    EXPECT_TRUE(viewer->pdfView()->isVisible());
    // And the view draws it: QtPdf renders on its worker, so wait for ink.
    QWidget *viewport = viewer->pdfView()->viewport();
    const auto inked = [viewport] {
        const QImage shown = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return PDFTools::countNear(shown, shown.rect(), Qt::white, 60) +
                   PDFTools::countNear(shown, shown.rect(), QColor(160, 160, 160), 60) <
               shown.width() * shown.height();
    };
    QElapsedTimer waited;
    waited.start();
    while (!inked() && waited.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_TRUE(inked()) << "the view shows blank pages";

    // Back dismisses the viewer and nothing else.
    QPointer<PeloraPDFViewController> guard = viewer;
    QTest::mouseClick(bar->backButton(), Qt::LeftButton);
    settleUi();
    MainScheduler::advance(1.0);
    settleUi();
    EXPECT_TRUE(guard.isNull() || !guard->isPresented());
    EXPECT_TRUE(QFile::exists(real));
}

// A form with a picture previews as a letter page of text and a picture page
// of the picture's shape. In the phone-sized window the two pages fill the
// view to within a few pixels: the view must settle and draw them.
TEST_F(ViewersTest, APreviewThatJustFillsTheWindowSettlesAndIsDrawn)
{
    // As the app made it for a form of three text rows and a 4:3 photo.
    const QString preview = pdfPath("Inspection", "Preview_Site visit");
    QDir().mkpath(QFileInfo(preview).path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(PELORA_FIXTURES_DIR "/pdf/preview_text_and_photo.pdf"), preview));
    auto *viewer = new PeloraPDFViewController(QUrl::fromLocalFile(preview), QStringLiteral("Site visit"),
                                               QStringLiteral("Inspection"));
    // Both pages on screen at once, as in the phone-sized window.
    window->resize(390, 844);
    present(viewer);
    ASSERT_NE(viewer->document(), nullptr);
    ASSERT_EQ(viewer->document()->pageCount(), 2);
    ASSERT_NE(viewer->document()->pagePointSize(0), viewer->document()->pagePointSize(1));

    QWidget *viewport = viewer->pdfView()->viewport();
    // Settled: the viewport no longer changes size (a scroll bar coming and
    // going kept re-laying the pages out, drawing none and taking no clicks).
    QTest::qWait(100);
    int resizes = 0;
    EventCounter counter(viewport, QEvent::Resize, &resizes);
    QTest::qWait(300);
    EXPECT_EQ(resizes, 0);

    // Some text, or a good part of the picture.
    const auto shows = [viewport](const QColor &color) {
        const QImage shown = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return color == Qt::black ? PDFTools::countNear(shown, shown.rect(), color, 120) > 100
                                  : PDFTools::countNear(shown, shown.rect(), color, 40) > 10000;
    };
    const auto waitFor = [&](const QColor &color) {
        QElapsedTimer waited;
        waited.start();
        while (!shows(color) && waited.elapsed() < 5000)
            QTest::qWait(20);
        return shows(color);
    };
    EXPECT_TRUE(waitFor(Qt::black)) << "the text page is blank";
    QScrollBar *scroll = viewer->pdfView()->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    EXPECT_TRUE(waitFor(Qt::yellow)) << "the picture page is blank";
}

TEST_F(ViewersTest, OnlyAPreviewInThePrivatePreviewFolderIsDeletedWhetherItOpensOrNot)
{
    const struct {
        const char *shown;  // what fileUrl names, below the root
        QByteArray content; // "" : a real PDF
        bool opens;
        bool deleted;
    } cases[] = {
        {"Caches/Preview/Preview_Site visit.pdf", "", true, true},
        {"Caches/Preview/Preview_Site visit.pdf", "not a PDF at all", false, true},
        // A form named "Preview_Site visit" keeps its own PDF.
        {"Documents/PDF/Inspection/Preview_Site visit.pdf", "", true, false},
        {"elsewhere/Other.pdf", "", true, false},
        {"Caches/Preview/missing.pdf", "-", false, false},
    };
    for (const auto &c : cases) {
        const QString shown = root.path() + QLatin1Char('/') + QString::fromUtf8(c.shown);
        if (c.content.isEmpty())
            writePDF(shown, 1);
        else if (c.content != "-")
            writeBytes(shown, c.content);
        auto *viewer = new PeloraPDFViewController(QUrl::fromLocalFile(shown), QStringLiteral("Site visit"),
                                                   QStringLiteral("Inspection"));
        present(viewer);
        EXPECT_EQ(viewer->document() != nullptr, c.opens) << c.shown;
        EXPECT_EQ(viewer->pdfView()->isVisible(), c.opens) << c.shown;
        EXPECT_TRUE(viewer->findChild<CustomNavigationBar *>()->isVisible()) << c.shown;
        if (c.content != "-") {
            EXPECT_EQ(QFile::exists(shown), !c.deleted) << c.shown;
        }
    }
}

TEST_F(ViewersTest, TheUserGuideIsShippedAsAReadablePDFAboutTheAppsScreens)
{
    const std::optional<QUrl> url = BundleResource::url(QStringLiteral("manual"), QStringLiteral("pdf"));
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toString(), "qrc:/documents/manual.pdf");
    EXPECT_FALSE(BundleResource::url(QStringLiteral("manual"), QStringLiteral("txt")).has_value());
    const std::optional<QByteArray> bytes = BundleResource::read(*url);
    ASSERT_TRUE(bytes.has_value());
    const QString copy = root.path() + QStringLiteral("/manual.pdf");
    writeBytes(copy, *bytes);
    EXPECT_EQ(PDFTools::qpdfCheck(copy), QString());
    EXPECT_GE(PDFTools::pageCount(copy), 2);
    QString text = allText(copy);
    text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    for (const char *topic :
         {"Pelora Forms User Guide", "Generate PDF", "Build Forms tab", "PDFs tab", "Settings tab", "stamp", "Page 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(topic))) << topic;
}

TEST_F(ViewersTest, TheUserGuideScreenReloadsAtEveryAppearanceAndReportsItsClosingOnce)
{
    const QString file = root.path() + QStringLiteral("/guide.pdf");
    writePDF(file, 1);
    auto *guide = new SimplePDFViewController;
    auto guideDelegate = std::make_shared<RecordingSimpleDelegate>();
    guide->setCoordinatorDelegate(guideDelegate);
    guide->setFileUrl(QUrl::fromLocalFile(file));
    guide->setTitleText(QStringLiteral("User guide"));
    EXPECT_EQ(guide->title(), "User guide");
    guide->setTitleText(std::nullopt);
    EXPECT_EQ(guide->title(), "");
    guide->setTitleText(QStringLiteral("User guide"));

    // Two tabs: the guide pushed on the first, the second to switch to.
    auto *tabs = new TabBarController;
    navigation = new NavigationController(new ViewController);
    auto *other = new NavigationController(new ViewController);
    tabs->setViewControllers({navigation, other});
    window->setRootViewController(tabs);
    window->show();
    settleUi();
    navigation->pushViewController(guide);
    settleUi();
    ASSERT_NE(guide->document(), nullptr);
    EXPECT_EQ(guide->document()->pageCount(), 1);
    EXPECT_TRUE(guide->pdfView()->isVisible());
    EXPECT_EQ(guide->pdfView()->geometry(), guide->rect());
    EXPECT_EQ(guide->pdfView()->verticalScrollBar()->value(), 0);

    // Away to the other tab, the file changes, and back: the new one shows, from its top.
    tabs->setSelectedIndex(1);
    settleUi();
    writePDF(file, 60);
    guide->pdfView()->verticalScrollBar()->setValue(200);
    tabs->setSelectedIndex(0);
    settleUi();
    ASSERT_NE(guide->document(), nullptr);
    EXPECT_GE(guide->document()->pageCount(), 2);
    EXPECT_EQ(guide->pdfView()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(guideDelegate->closed.empty()) << "a tab switch is no closing";

    // A file that no longer opens leaves the screen white.
    tabs->setSelectedIndex(1);
    settleUi();
    writeBytes(file, "gone bad");
    tabs->setSelectedIndex(0);
    settleUi();
    EXPECT_EQ(guide->document(), nullptr);
    EXPECT_FALSE(guide->pdfView()->isVisible());

    navigation->popViewController();
    settleUi();
    EXPECT_EQ(guideDelegate->closed.size(), 1u);
}

TEST_F(ViewersTest, TheGeneratedPDFScreenAsksThePreviewForItsFile)
{
    auto *screen = new PDFViewController;
    present(screen);
    MainScheduler::advance(0.0);
    settleUi();
    EXPECT_TRUE(presenter->paths.isEmpty()) << "no file there: the preview refuses, nothing is shown";
    writePDF(root.documents() + QStringLiteral("/Generated PDF.pdf"), 1);
    auto *again = new PDFViewController;
    present(again);
    MainScheduler::advance(0.0);
    settleUi();
    EXPECT_EQ(presenter->paths, QStringList({root.documents() + QStringLiteral("/Generated PDF.pdf")}));
}

TEST_F(ViewersTest, DeletingTheOldSinglePDFOfAFormTouchesOnlyThatFile)
{
    const QString documents = root.documents();
    writePDF(documents + QStringLiteral("/Form 1.pdf"), 1);
    writePDF(documents + QStringLiteral("/Form 2.pdf"), 1);
    writePDF(root.path() + QStringLiteral("/outside.pdf"), 1);
    const struct {
        std::optional<QString> name;
        QStringList left;
        const char *printed;
    } cases[] = {
        {std::nullopt, {"Form 1.pdf", "Form 2.pdf"}, nullptr},
        {QStringLiteral("Form 1"), {"Form 2.pdf"}, nullptr},
        {QStringLiteral("Form 1"), {"Form 2.pdf"}, "Could not delete"},
        {QStringLiteral("../outside"), {"Form 2.pdf"}, "not deleted"},
        {QStringLiteral(""), {"Form 2.pdf"}, "not deleted"},
    };
    for (const auto &c : cases) {
        const qsizetype before = console.lines().size();
        PeloraPDFUtility::deletePDF(c.name);
        EXPECT_EQ(filesBelow(documents), c.left) << c.name.value_or("<none>").toStdString();
        const QStringList printed = console.lines().mid(before);
        if (c.printed) {
            ASSERT_EQ(printed.size(), 1);
            EXPECT_TRUE(printed.first().contains(QString::fromUtf8(c.printed))) << printed.first().toStdString();
        } else {
            EXPECT_TRUE(printed.isEmpty());
        }
    }
    EXPECT_TRUE(QFile::exists(root.path() + QStringLiteral("/outside.pdf")));
}
