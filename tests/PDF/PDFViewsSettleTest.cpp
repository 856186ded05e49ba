// Every screen that shows a PDF settles at any window size and draws its
// pages: no scroll bar that comes and goes for ever, leaving the pages blank
// and the window deaf to clicks.
#include "AppWindow.h"
#include "DesktopDocumentPresenter.h"
#include "EventCounter.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "ObjectDatabase.h"
#include "PDFViewController.h"
#include "PeloraPDFPreviewViewController.h"
#include "PeloraPDFViewController.h"
#include "PeloraPDFViewer.h"
#include "SimplePDFViewController.h"
#include "TempRoot.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPdfView>
#include <QPdfWriter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The pages of one test document, in points.
struct Document {
    const char *name;
    QList<QSizeF> pages;
};

const QSizeF letter(612, 792);
const QSizeF letterLandscape(792, 612);
const QSizeF picture(640, 480); // a 4:3 photo on a page of its own

const Document documents[] = {
    {"one portrait page", {letter}},
    {"two portrait pages", {letter, letter}},
    {"three portrait pages", {letter, letter, letter}},
    {"one landscape page", {letterLandscape}},
    {"one 4:3 picture page", {picture}},
    {"a text page and a 4:3 picture page", {letter, picture}},
};

// Each page dark near its top, so any window shows ink once it is drawn.
void writeDocument(const QString &path, const Document &document)
{
    QDir().mkpath(QFileInfo(path).path());
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF());
    writer.setPageSize(QPageSize(document.pages.first(), QPageSize::Point));
    QPainter painter(&writer);
    for (qsizetype i = 0; i < document.pages.size(); ++i) {
        const QSizeF page = document.pages.at(i);
        if (i > 0) {
            writer.setPageSize(QPageSize(page, QPageSize::Point));
            writer.newPage();
        }
        const bool isPicture = page == picture;
        painter.fillRect(QRectF(0, 0, page.width(), page.height() / 3), isPicture ? QColor(20, 40, 120) : Qt::black);
    }
}

// A few turns of the event loop, each bounded in time: a view that never
// settles keeps posting work, and must fail the test, not hang it.
void turns(int count = 3)
{
    for (int i = 0; i < count; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A view whose scroll bar comes and goes for ever does so inside one turn of
// the event loop, which then never ends: watching every scroll bar of the
// application, this stops such a view after many flips (its bar held on)
// and tells which views it had to stop, so the test fails instead of hanging.
class FlipWatch : public QObject {
public:
    FlipWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~FlipWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        auto *bar = qobject_cast<QScrollBar *>(watched);
        auto *area = bar ? qobject_cast<QAbstractScrollArea *>(bar->parentWidget() ? bar->parentWidget()->parentWidget()
                                                                                   : nullptr)
                         : nullptr;
        if (!area || ++m_flips[bar] < 200)
            return false;
        m_flips.remove(bar);
        stopped.append(area->objectName());
        if (bar->orientation() == Qt::Vertical)
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        else
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return false;
    }

    // The views it stopped, by objectName.
    QStringList stopped;

private:
    QHash<QScrollBar *, int> m_flips;
};

// One screen that shows a PDF, opened the way the app opens it.
struct Shown {
    // The page view; null when the screen shows none.
    std::function<QPdfView *()> view;
    // The window (or the screen) to a new size; a screen that keeps the frame
    // it loaded with is opened anew at that size.
    std::function<void(QSize)> resize;
};

class PDFViewsSettleTest : public ::testing::Test {
public:
    void SetUp() override { MainScheduler::useTestClock(true); }
    void TearDown() override
    {
        viewer.reset();
        window.reset();
        settleUi();
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
        ObjectDatabase::closeThreadConnections();
    }

    QString path(const QString &folder, const QString &name) const
    {
        return root.documents() + QStringLiteral("/PDF/") + folder + QLatin1Char('/') + name;
    }

    // The app's window, sized, with a screen at its root.
    // Lets a presented or pushed screen load and its transition end.
    static void shown()
    {
        turns();
        MainScheduler::advance(1.0);
        turns();
    }
    ViewController *hostAt(QSize size)
    {
        window = std::make_unique<AppWindow>();
        window->resize(size);
        auto *host = new ViewController;
        window->setRootViewController(host);
        window->show();
        settleUi();
        return host;
    }
    NavigationController *stackAt(QSize size)
    {
        window = std::make_unique<AppWindow>();
        window->resize(size);
        auto *navigation = new NavigationController(new ViewController);
        window->setRootViewController(navigation);
        window->show();
        settleUi();
        return navigation;
    }
    Shown inWindow(const QString &viewName)
    {
        return Shown{[this, viewName] { return window ? window->findChild<QPdfView *>(viewName) : nullptr; },
                     [this](QSize size) {
                         // Below the window's own minimum only to measure.
                         window->setMinimumSize(std::min(size.width(), AppWindow::minimumWidth),
                                                std::min(size.height(), AppWindow::minimumHeight));
                         window->resize(size);
                     }};
    }

    // "Generate PDF": the finished file in the desktop's document preview.
    Shown openGenerated(const Document &document, QSize size)
    {
        const QString file = path("Inspection", "Site visit.pdf");
        writeDocument(file, document);
        ViewController *host = hostAt(size);
        EXPECT_TRUE(DesktopDocumentPresenter().presentDocument(host, file));
        shown();
        return inWindow(QStringLiteral("previewPdfView"));
    }
    // The screen that previews "Generated PDF.pdf" of the Documents folder.
    Shown openGeneratedPDFScreen(const Document &document, QSize size)
    {
        writeDocument(PDFViewController::generatedPDFPath(), document);
        stackAt(size)->pushViewController(new PDFViewController, false);
        shown();
        shown(); // the preview comes one turn after the screen
        return inWindow(QStringLiteral("previewPdfView"));
    }
    // The sign screen's preview, before the PDF is made.
    Shown openSignPreview(const Document &document, QSize size)
    {
        const QString file = path("Inspection", "Preview_Site visit.pdf");
        writeDocument(file, document);
        auto *viewer = new PeloraPDFViewController(QUrl::fromLocalFile(file), QStringLiteral("Site visit"),
                                                   QStringLiteral("Inspection"));
        viewer->setModalPresentationStyle(PresentationStyle::OverFullScreen);
        hostAt(size)->present(viewer);
        shown();
        return inWindow(QStringLiteral("pdfView"));
    }
    // The settings tab's user guide.
    Shown openUserGuide(const Document &document, QSize size)
    {
        const QString file = root.path() + QStringLiteral("/manual.pdf");
        writeDocument(file, document);
        auto *guide = new SimplePDFViewController;
        guide->setFileUrl(QUrl::fromLocalFile(file));
        stackAt(size)->pushViewController(guide, false);
        shown();
        return inWindow(QStringLiteral("pdfView"));
    }
    // A PDF of the PDFs tab, shown, or marked up.
    Shown openListedPDF(const Document &document, QSize size, bool markingUp)
    {
        writeDocument(path("Inspection", "Site visit.pdf"), document);
        auto *screen = new PeloraPDFPreviewViewController;
        screen->setTemplateName(QStringLiteral("Inspection"));
        screen->setFormId(QStringLiteral("Site visit.pdf"));
        stackAt(size)->pushViewController(screen, false);
        turns();
        if (markingUp)
            screen->setMarkingUp(true);
        shown();
        return inWindow(QStringLiteral("previewPdfView"));
    }
    // The PDF framework's own viewer: its view keeps the frame it loaded with.
    Shown openFrameworkViewer(const Document &document, QSize size)
    {
        const QString file = root.path() + QStringLiteral("/shown.pdf");
        writeDocument(file, document);
        const auto open = [this, file](QSize at) {
            viewer = std::make_unique<PeloraPDFViewer>(QUrl::fromLocalFile(file));
            viewer->resize(at);
            viewer->show();
            turns();
        };
        open(size);
        return Shown{[this] { return viewer ? viewer->pdfView() : nullptr; }, open};
    }

    // Lets the view lay itself out and draw its first page.
    static bool drawn(QPdfView *view)
    {
        const auto inked = [view] {
            const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int dark = 0;
            for (int y = 0; y < shown.height(); ++y) {
                const QRgb *line = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
                for (int x = 0; x < shown.width(); ++x)
                    dark += qGray(line[x]) < 100 ? 1 : 0;
            }
            return dark > 200;
        };
        turns();
        // QtPdf draws on its worker and posts the page back: wake on it.
        QElapsedTimer waited;
        waited.start();
        QTimer wakeUp;
        wakeUp.start(20);
        while (!inked()) {
            if (waited.elapsed() > 3000)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }
    // What the view does once it has nothing more to do: nothing.
    static int changesWhenSettled(QPdfView *view)
    {
        int changes = 0;
        EventCounter viewport(view->viewport(), QEvent::Resize, &changes);
        EventCounter vertical(view->verticalScrollBar(), {QEvent::Show, QEvent::Hide, QEvent::Resize}, &changes);
        EventCounter horizontal(view->horizontalScrollBar(), {QEvent::Show, QEvent::Hide, QEvent::Resize}, &changes);
        turns(20);
        return changes;
    }
    // The window height at which the pages of a view of this width are just
    // as tall as the view: a bar shown only as needed comes and goes there.
    static int fillingHeight(Shown &shown, int width)
    {
        const int measuredAt = 200; // the pages of every document are taller here
        shown.resize(QSize(width, measuredAt));
        QPdfView *view = shown.view();
        if (!view || !drawn(view))
            return 0;
        const QScrollBar *bar = view->verticalScrollBar();
        if (bar->maximum() == 0)
            return 0;
        const int documentHeight = bar->maximum() + bar->pageStep();
        return measuredAt + documentHeight - view->viewport()->height();
    }

    TempRoot root;
    FlipWatch flips;
    std::unique_ptr<AppWindow> window;
    std::unique_ptr<PeloraPDFViewer> viewer;
};

} // namespace

TEST_F(PDFViewsSettleTest, EveryPDFViewSettlesAndDrawsItsPagesAtAnyWindowSize)
{
    const struct {
        const char *name;
        std::function<Shown(PDFViewsSettleTest &, const Document &, QSize)> open;
    } views[] = {
        {"the generated PDF", [](auto &t, auto &d, QSize s) { return t.openGenerated(d, s); }},
        {"the Generated PDF screen", [](auto &t, auto &d, QSize s) { return t.openGeneratedPDFScreen(d, s); }},
        {"the sign screen's preview", [](auto &t, auto &d, QSize s) { return t.openSignPreview(d, s); }},
        {"the user guide", [](auto &t, auto &d, QSize s) { return t.openUserGuide(d, s); }},
        {"the PDFs tab's preview", [](auto &t, auto &d, QSize s) { return t.openListedPDF(d, s, false); }},
        {"the markup view", [](auto &t, auto &d, QSize s) { return t.openListedPDF(d, s, true); }},
        {"the framework's viewer", [](auto &t, auto &d, QSize s) { return t.openFrameworkViewer(d, s); }},
    };
    const QList<QSize> fixedSizes{{320, 480}, {390, 844}, {1280, 1024}};

    for (const auto &kind : views) {
        for (const Document &document : documents) {
            SCOPED_TRACE(std::string(kind.name) + ", " + document.name);
            const auto check = [this](QPdfView *view) {
                EXPECT_EQ(flips.stopped, QStringList()) << "a scroll bar came and went for ever";
                flips.stopped.clear();
                ASSERT_NE(view, nullptr);
                EXPECT_TRUE(drawn(view)) << "the pages are blank";
                EXPECT_EQ(changesWhenSettled(view), 0) << "the view keeps laying itself out";
            };
            // Opened in the smallest window first, as where the freeze was seen.
            Shown shown = kind.open(*this, document, fixedSizes.first());
            check(shown.view());
            QList<QSize> sizes = fixedSizes.mid(1);
            for (const int width : {320, 390}) {
                const int filling = fillingHeight(shown, width);
                ASSERT_GT(filling, 0) << "the pages were not taller than a view " << width << " wide";
                for (const int height : {filling - 1, filling, filling + 1})
                    sizes.append(QSize(width, height));
            }
            for (const QSize size : sizes) {
                SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
                shown.resize(size);
                check(shown.view());
            }
            viewer.reset();
            window.reset();
            settleUi();
        }
    }
}
