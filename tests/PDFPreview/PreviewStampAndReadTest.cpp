/*
 * Drives the PDF preview screen through its stamp and read-aloud buttons, and checks the files and
 * speech that result. The stamp tests build forms with PDFCreator or PDFGenerationJob and store
 * red stamps through StampListLocalStore. They then press the preview's stamp button, pick a stamp
 * from the alert sheet, and inspect the written file by rendering it and finding the red box.
 * Placement is also tested directly: PDFPreviewEditor::stampRect, run on page looks drawn here or
 * taken from real files, must agree with hand-known places and with the exhaustive
 * stampPlaceAtEveryPlace. The read-aloud tests rely on the fixture's recording synthesizer and
 * shared SpeechLog to check what was spoken, how often it stopped, and the idle timer.
 */
#include "PreviewTestSupport.h"

#include "AlertController.h"
#include "DocumentsHandler.h"
#include "IdleTimer.h"
#include "PDFDocumentFile.h"
#include "PDFGenerationJob.h"
#include "PDFPageOverlay.h"
#include "PDFPreviewEditor.h"
#include "PDFTableLayout.h"
#include "StampListLocalStore.h"
#include "StampPlaceAtEveryPlace.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPdfWriter>
#include <QPen>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Every stamp this file stores or applies is filled with this red, so boxOf can find it on a
// rendered page; the generator's green stamp and the blue signature stay clear of it.
const QColor stampRed(230, 20, 20);

// Adds helpers for forms that end in picture pages, for stored stamps, and for finding which
// rendered pages carry a stamp.
class PreviewStampTest : public PreviewTest {
protected:
    // A form of two table pages followed by two picture pages (Author 2).
    QString makeFormWithPictures(int *tablePages)
    {
        // Thirty rows at the large font run past one page; the test below asserts at least two
        // table pages.
        QList<PDFModel> rows;
        for (int i = 0; i < 30; ++i)
            rows.append(PDFModel(QStringLiteral("Question %1").arg(i + 1), QStringLiteral("Answer %1").arg(i + 1)));
        // currentPage() is read before any picture is inserted, so tablePages counts only the
        // table pages.
        PDFCreator creator(rows, QStringLiteral("Site visit 1"), QStringLiteral("Site checks"), PDFFont::large,
                           std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        *tablePages = creator.currentPage();
        // Pictures of a page each, with paper round them a stamp may go on.
        const auto picture = [](const QColor &colour) {
            // A letter page in points, mostly white, so a stamp put on a picture page by mistake
            // would find room and show up in stampedPages.
            QImage page(612, 792, QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter(&page).fillRect(QRect(40, 40, 300, 300), colour);
            return page;
        };
        // Two picture pages; the test expects the file's Author to read "2" after these inserts.
        creator.insertImage(picture(QColor(0, 160, 0)), QStringLiteral("Gate"));
        creator.insertImage(picture(QColor(0, 0, 200)), QStringLiteral("Dock"));
        // The path where PDFCreator writes a form for this folder and title.
        return root.documents() + "/PDF/Site checks/Site visit 1.pdf";
    }
    void storeStamp(const QString &name)
    {
        // The size stampedPages looks for, so a found box of this size is this stamp.
        QImage picture(190, 110, QImage::Format_RGB32);
        picture.fill(stampRed);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        Stamp stamp;
        stamp.stampName = name;
        stamp.stampImage = png;
        // A true result from save fails the test; only a false one lets it go on with the stamp
        // stored.
        ASSERT_FALSE(StampListLocalStore().save(stamp));
    }
    // Which pages carry the stamp: its red, 190 x 110 points.
    static QList<int> stampedPages(const QString &path)
    {
        QList<int> stamped;
        // Each page is tested on its own, and the list keeps 0-based page indexes in order.
        const QList<QImage> pages = PDFTools::renderAll(path);
        for (int i = 0; i < pages.size(); ++i) {
            // boxOf gives the bounding box of pixels within 40 of the red.
            const QRect where = PDFTools::boxOf(pages[i], stampRed, 40);
            // The box must be within 3 of 190 x 110, and its inside, 4 pixels in from each edge to
            // skip blended borders, at least 90% red; red ink of another shape or size does not
            // count.
            if (std::abs(where.width() - 190) <= 3 && std::abs(where.height() - 110) <= 3 &&
                PDFTools::isMostly(pages[i], where.adjusted(4, 4, -4, -4), stampRed, 0.9, 40))
                stamped.append(i);
        }
        return stamped;
    }
};

// The file's pages as QtPdf draws them, as the preview shows them.
PDFPreviewEditor::PageLook qtPdfLook(const QString &path, const QString &password = QString())
{
    // Held by a shared_ptr so the returned lambda keeps the loaded document alive after this
    // function returns, and every call renders from that one load.
    auto document = std::make_shared<QPdfDocument>();
    document->setPassword(password);
    document->load(path);
    return [document](int page, const QSize &pixels) {
        QPdfDocumentRenderOptions options;
        // Annotations are drawn too, so content written as annotations appears in the look as it
        // does in the preview.
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        return document->render(page, pixels, options);
    };
}

TEST_F(PreviewStampTest, TheStampGoesOnTheLastFormPageBeforeThePicturePages)
{
    int tablePages = 0;
    const QString path = makeFormWithPictures(&tablePages);
    // With two or more table pages, the last form page is not also the first page.
    ASSERT_GE(tablePages, 2);
    ASSERT_EQ(PDFTools::info(path).value("Author"), "2");
    storeStamp("Approved");
    storeStamp("Rejected");
    auto *screen = open("Site checks", "Site visit 1.pdf");
    ASSERT_TRUE(drawn(screen));
    // Taken before stamping, so the checks below can show that stamping adds no page.
    const int pages = screen->pageCount();

    press("previewStamp");
    AlertController *sheet = AlertController::presentedAlert();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->alertTitle(), "Stamp");
    EXPECT_EQ(sheet->message(), "Please Select a Stamp");
    QStringList titles;
    for (const AlertAction &action : sheet->actions())
        titles.append(action.title);
    // The stored stamps come first in the order they were stored, then Dismiss.
    EXPECT_EQ(titles, (QStringList{"Approved", "Rejected", "Dismiss"}));
    sheet->pressAction("Approved");
    settleUi();

    EXPECT_TRUE(screen->stampImage().has_value());
    // tablePages - 1 is the 0-based index of the last table page; neither picture page may carry
    // the stamp.
    EXPECT_EQ(stampedPages(path), QList<int>{tablePages - 1});
    EXPECT_EQ(PDFTools::pageCount(path), pages);
    // An empty string from qpdfCheck means qpdf found nothing wrong with the file.
    EXPECT_EQ(PDFTools::qpdfCheck(path), "");
    // The stamp lies over the page: its text is still text.
    EXPECT_TRUE(PDFTools::pageText(PDFTools::words(path), tablePages).contains("Question"));
    // The screen shows the stamped file.
    EXPECT_EQ(screen->pageCount(), pages);
    // The screen reloads the written file and draws its first page again.
    EXPECT_TRUE(drawn(screen));
}

// What the stamp covers: a signed form, made as the generation screen makes
// it, stamped from the preview keeps its signature and every row in sight.
// The stamp goes where the generator puts its own when nothing is drawn
// there, beside it when something is, and nowhere when the page is full.
TEST_F(PreviewStampTest, AStampFromThePreviewCoversNeitherTheSignatureNorARow)
{
    // Transparent with two thick blue strokes, so only the strokes are ink on the page.
    QImage signature(300, 240, QImage::Format_ARGB32);
    signature.fill(Qt::transparent);
    {
        QPainter painter(&signature);
        painter.setPen(QPen(QColor(20, 40, 200), 14));
        painter.drawLine(20, 200, 140, 30);
        painter.drawLine(140, 30, 280, 210);
    }
    // Green, so the generator's own stamp is told apart from the red one the preview adds.
    QImage generatorStamp(190, 110, QImage::Format_RGB32);
    generatorStamp.fill(QColor(0, 150, 0));
    const QRectF own = PDFTableLayout::stampRect();
    // expected is set only where the generator's place is free; with the generator's stamp already
    // there, the red one goes somewhere beside it, and 39 rows leave no room at all.
    const struct {
        const char *what;
        int rows;
        bool signed_;
        bool stampedWhenMade;
        std::optional<QString> watermark;
        std::optional<QRectF> expected; // where, when only one place is right
        bool room;
    } cases[] = {
        {"signed", 4, true, false, std::nullopt, own, true},
        {"signed, with a watermark", 4, true, false, QStringLiteral("DRAFT"), own, true},
        {"signed and stamped when made", 4, true, true, std::nullopt, std::nullopt, true},
        {"signed, two pages", 26, true, false, std::nullopt, own, true},
        {"rows down to the foot", 39, false, false, std::nullopt, std::nullopt, false},
    };
    storeStamp("Approved");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PDFGenerationInputs inputs;
        for (int i = 0; i < c.rows; ++i)
            inputs.rows.append(
                PDFModel(QStringLiteral("Question %1").arg(i + 1), QStringLiteral("Answer %1").arg(i + 1)));
        // Each case's name becomes its form id, so every case writes and opens its own file.
        inputs.formId = QString::fromLatin1(c.what);
        inputs.templateName = QStringLiteral("Site checks");
        if (c.signed_)
            inputs.signature = signature;
        if (c.stampedWhenMade)
            inputs.stamp = generatorStamp;
        inputs.watermark = c.watermark;
        const PDFResult made = PDFGenerationJob::makeFinalPDF(inputs);
        ASSERT_TRUE(made.isWritten()) << made.reason().toStdString();
        const QString path = made.path();
        // The stamp goes on the last page, so only that page's render and the file's bytes are
        // kept for comparison.
        const int page = PDFTools::pageCount(path);
        const QImage before = PDFTools::render(path, page);
        const QByteArray bytes = PDFTools::readFile(path);

        auto *screen = open(QStringLiteral("Site checks"), inputs.formId + QStringLiteral(".pdf"));
        ASSERT_TRUE(drawn(screen));
        press("previewStamp");
        ASSERT_NE(AlertController::presentedAlert(), nullptr);
        AlertController::presentedAlert()->pressAction("Approved");
        settleUi();
        // With no room, an alert must say so and the file must be byte for byte as it was.
        if (!c.room) {
            // Said, and the file as it was.
            AlertController *error = AlertController::presentedAlert();
            ASSERT_NE(error, nullptr);
            EXPECT_TRUE(error->message().contains("no room")) << error->message().toStdString();
            error->pressAction("OK");
            settleUi();
            EXPECT_EQ(PDFTools::readFile(path), bytes);
            leave();
            continue;
        }
        // A successful stamp leaves no alert showing.
        EXPECT_EQ(AlertController::presentedAlert(), nullptr);
        leave();
        EXPECT_EQ(PDFTools::qpdfCheck(path), "");
        const QImage after = PDFTools::render(path, page);
        ASSERT_EQ(after.size(), before.size());
        // The red box found on the stamped page must be the stamp's 190 x 110, within 3.
        const QRect stamp = PDFTools::boxOf(after, stampRed, 40);
        EXPECT_NEAR(stamp.width(), 190, 3);
        EXPECT_NEAR(stamp.height(), 110, 3);
        // Its corner is held to within 2 of the expected place only when exactly one place is
        // right.
        if (c.expected) {
            EXPECT_NEAR(stamp.left(), c.expected->left(), 2);
            EXPECT_NEAR(stamp.top(), c.expected->top(), 2);
        }
        // Only the stamp changed the page, and only where the page was blank.
        const QRect around = stamp.adjusted(-1, -1, 1, 1);
        int changed = 0;
        int covered = 0;
        // Inside the stamp's area, any pixel of the old page with a channel below 220 is ink the
        // stamp now hides; outside it, any pixel that moved by more than 8 is an unwanted change.
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                const QRgb was = before.pixel(x, y);
                if (around.contains(x, y))
                    covered += std::min({qRed(was), qGreen(was), qBlue(was)}) < 220 ? 1 : 0;
                else
                    changed += PDFTools::near(after.pixel(x, y), QColor(was), 8) ? 0 : 1;
            }
        }
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(covered, 0) << "drawn pixels under the stamp at " << stamp.x() << ", " << stamp.y();
    }
}

// The stamp's place on pages that look one way or another (drawn at two
// pixels a point): what is drawn is never under it, the watermark's light
// grey and paper left bare are not drawn.
TEST(PreviewStampPlace, TheGeneratorsPlaceWhenFreeElseTheNearestFreePlaceElseNone)
{
    // A pure check of stampRect on looks drawn here at two pixels a point, with no file or screen
    // involved.
    const QSizeF page(612, 792);
    const QRectF own = PDFTableLayout::stampRect(page);
    const QRectF signature = PDFTableLayout::signatureRect(page);
    const auto look = [&](const QColor &paper, const QList<std::pair<QRectF, QColor>> &drawn) {
        // The image is twice the page size, and the painter is scaled by 2 so the rects below are
        // given in points.
        QImage image((page * 2).toSize(), QImage::Format_ARGB32);
        image.fill(paper);
        QPainter painter(&image);
        painter.scale(2, 2);
        for (const auto &[rect, colour] : drawn)
            painter.fillRect(rect, colour);
        return image;
    };
    // Spans x 30 to 582 and y 640 to 670, reaching down into the generator's stamp place.
    const QRectF lastRow(30, 640, 552, 30); // a row running into the foot
    // above is the top of the highest thing drawn below the stamp; the blank looks use the page
    // height, and the all-black look uses 0 because it has no room.
    const struct {
        const char *what;
        QImage look;
        std::optional<QRectF> expected; // none: anywhere free
        bool room;
        qreal above; // what is drawn starts here: the stamp ends above it
    } cases[] = {
        {"blank", look(Qt::white, {}), own, true, page.height()},
        {"left transparent", look(Qt::transparent, {}), own, true, page.height()},
        {"watermarked", look(QColor(229, 229, 229), {}), own, true, page.height()},
        {"a row over the generator's place", look(Qt::white, {{lastRow, Qt::black}}), std::nullopt, true,
         lastRow.top()},
        {"a grey rule under the generator's place", look(Qt::white, {{QRectF(10, 700, 592, 1), QColor(170, 170, 170)}}),
         std::nullopt, true, 700},
        {"drawn all over", look(Qt::black, {}), std::nullopt, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QRectF> place = PDFPreviewEditor::stampRect(c.look, page);
        ASSERT_EQ(place.has_value(), c.room);
        if (!place)
            continue;
        EXPECT_EQ(place->size(), own.size());
        // value_or(*place) makes this check pass trivially when any free place will do.
        EXPECT_EQ(*place, c.expected.value_or(*place));
        EXPECT_FALSE(place->intersects(signature));
        // The place must lie wholly on the page, clear of the signature's box.
        EXPECT_TRUE(QRectF(QPointF(0, 0), page).contains(*place));
        EXPECT_LE(place->bottom(), c.above);
    }
}

namespace {

// A look of a page drawn at pixels, with count rectangles of ink of every
// size where a seeded chance puts them.
QImage clutteredLook(const QSize &pixels, quint32 seed, int count)
{
    // A fixed seed gives the same clutter on every run, so a failing page can be drawn again.
    QImage image(pixels, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QRandomGenerator chance(seed);
    QPainter painter(&image);
    for (int i = 0; i < count; ++i) {
        // Every third blot may be up to half the width wide, and the others up to a twelfth; on
        // 1224 pixels that is 1 to 612 pixels or 1 to 102. std::max keeps the bound at least 1 on
        // tiny looks.
        const int w = 1 + chance.bounded(std::max(1, pixels.width() / (i % 3 == 0 ? 2 : 12)));
        // Heights follow the same rule shifted by one, so some blots are tall and narrow, some
        // wide and flat, and the rest small.
        const int h = 1 + chance.bounded(std::max(1, pixels.height() / (i % 3 == 1 ? 2 : 12)));
        painter.fillRect(QRect(chance.bounded(pixels.width()), chance.bounded(pixels.height()), w, h),
                         i % 4 == 0 ? QColor(200, 200, 200) : Qt::black);
    }
    return image;
}

// Ink all over but where places of the stamp (at two pixels a point, on a
// letter page) are left bare, pixel for pixel with their clearance.
QImage inkBut(const QList<QPointF> &places)
{
    // A letter page of 612 x 792 points at two pixels a point.
    QImage image(1224, 1584, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (const QPointF &at : places)
        painter.fillRect(QRectF(at * 2 - QPointF(6, 6), QSizeF(392, 232)), Qt::white);
    return image;
}

// Places are compared as text so a failure prints both sizes and corners; a missing place prints
// as "no room".
QString placeText(const std::optional<QRectF> &place)
{
    if (!place)
        return QStringLiteral("no room");
    return QStringLiteral("%1 x %2 at %3, %4").arg(place->width()).arg(place->height()).arg(place->x()).arg(place->y());
}

// Where the preview's part puts the stamp on the last form page of a file,
// and the page's look it went by.
struct StampSeen {
    QImage look;
    QSizeF pageSize;
};

// Runs the real stampLastFormPage on the file, which writes the stamp into it. The look callback
// records which page was asked for and the QtPdf render handed back, so the same look can be
// placed again later.
StampSeen stampLastFormPageSeen(const QString &path)
{
    StampSeen seen;
    const PDFPreviewEditor::PageLook qtPdf = qtPdfLook(path);
    QImage stamp(190, 110, QImage::Format_RGB32);
    stamp.fill(stampRed);
    int index = -1;
    (void)PDFPreviewEditor::stampLastFormPage(path, QString(), stamp, [&](int page, const QSize &pixels) {
        index = page;
        seen.look = qtPdf(page, pixels);
        return seen.look;
    });
    QString error;
    auto document = PDFDocumentFile::open(path, &error);
    EXPECT_TRUE(document) << error.toStdString();
    // index stays -1 when the look was never asked for, and pageSize is then left empty.
    if (document && index >= 0)
        seen.pageSize = PDFPageOverlay::pageSize(document->pages()[size_t(index)]);
    return seen;
}

} // namespace

// The stamp's place is the one found by looking at every place in turn: the
// nearest free one, of places as near the highest, then the leftmost; on
// pages drawn here and on the last form pages of files as the preview draws
// them (signed, turned, long, imported, poster-sized).
TEST_F(PreviewStampTest, TheStampsPlaceIsTheOneFoundByLookingAtEveryPlace)
{
    // expected has two levels: outer nullopt means no place is known by hand; an inner nullopt
    // means no room is expected.
    struct Page {
        QString what;
        QImage look;
        QSizeF size;
        // Where the stamp goes, when known by hand (none: no room).
        std::optional<std::optional<QRectF>> expected = std::nullopt;
    };
    QList<Page> pages;
    const QSizeF letter(612, 792);
    const QRectF own = PDFTableLayout::stampRect(letter);
    const auto placeAt = [&](qreal x, qreal y) { return std::optional<QRectF>(QRectF(QPointF(x, y), own.size())); };
    // Two places five points from the stamp's own: the higher one.
    pages.append({"as near, one higher", inkBut({own.topLeft() + QPointF(-3, -4), own.topLeft() + QPointF(0, -5)}),
                  letter, placeAt(own.left(), own.top() - 5)});
    // (0,-9) lies 9 points away and (-6,-6) about 8.5, so the second, nearer one must win.
    pages.append({"the nearer of two", inkBut({own.topLeft() + QPointF(0, -9), own.topLeft() + QPointF(-6, -6)}),
                  letter, placeAt(own.left() - 6, own.top() - 6)});
    // The only free place is at the margins' corner, far from the stamp's own.
    pages.append({"a place by the margins' corner", inkBut({QPointF(30, 36)}), letter, placeAt(30, 36)});
    pages.append({"a place above the signature's", inkBut({QPointF(392, 400)}), letter, placeAt(392, 400)});
    // No place is left bare, so there must be no room.
    pages.append({"ink all over", inkBut({}), letter, std::optional<QRectF>()});
    // Sizes of letters, of A4 as other makers write it, turned, tiny and
    // poster-like; looks at two pixels a point and fewer.
    const struct {
        QSizeF size;
        QSize pixels;
    } sizes[] = {
        {letter, QSize(1224, 1584)},
        {QSizeF(595.28, 841.89), QSize(1191, 1684)},
        {QSizeF(792, 612), QSize(1584, 1224)},
        {QSizeF(300, 260), QSize(600, 520)},
        {QSizeF(200, 200), QSize(400, 400)},
        {QSizeF(2000, 2000), QSize(2000, 2000)},
        {QSizeF(1190.55, 1683.78), QSize(1683, 2381)},
    };
    for (const auto &size : sizes) {
        // Fewer of the large pages: looking at every place on them is slow.
        const quint32 seeds = size.size.width() > 1000 ? 1 : 3;
        // A page with no blots looks the same for any seed, so it is made once.
        for (const int count : {0, 6, 40, 160, 600})
            for (quint32 seed = 1; seed <= (count == 0 ? 1u : seeds); ++seed)
                pages.append({QStringLiteral("%1 x %2 pt, %3 blots (%4)")
                                  .arg(size.size.width())
                                  .arg(size.size.height())
                                  .arg(count)
                                  .arg(seed),
                              clutteredLook(size.pixels, seed * 7919 + quint32(count), count), size.size});
    }

    // Files as the preview sees their last form page.
    QImage signature(300, 240, QImage::Format_ARGB32);
    // Filled solid, so the whole 300 x 240 signature is ink on the page.
    signature.fill(QColor(20, 40, 200));
    const auto form = [&](const QString &name, int rows, bool signedForm) {
        PDFGenerationInputs inputs;
        for (int i = 0; i < rows; ++i)
            inputs.rows.append(PDFModel(QStringLiteral("Question %1").arg(i + 1),
                                        QStringLiteral("Answer %1, seen on the round and signed off").arg(i + 1)));
        inputs.formId = name;
        inputs.templateName = QStringLiteral("Site checks");
        if (signedForm)
            inputs.signature = signature;
        const PDFResult made = PDFGenerationJob::makeFinalPDF(inputs);
        EXPECT_TRUE(made.isWritten()) << made.reason().toStdString();
        return made.path();
    };
    const QString signedForm = form(QStringLiteral("signed"), 12, true);
    // 1409 rows must make 98 pages, so the last form page lies deep in a long file.
    const QString longForm = form(QStringLiteral("long"), 1409, true);
    ASSERT_EQ(PDFTools::pageCount(longForm), 98);
    // Unsigned and with 39 rows running down to the foot, the case that had no room above.
    const QString full = form(QStringLiteral("full"), 39, false);
    // Made under the Documents root, so its files sit beside the generated ones.
    QTemporaryDir dir(root.documents() + QStringLiteral("/made-XXXXXX"));
    const auto turned = [&](const QString &path, int degrees) {
        QString error;
        auto document = PDFDocumentFile::open(path, &error);
        EXPECT_TRUE(document) << error.toStdString();
        // Only the last page is turned, the one the stamp goes on.
        document->pages().back().rotatePage(degrees, false);
        const QString to = dir.filePath(QStringLiteral("turned %1.pdf").arg(degrees));
        EXPECT_TRUE(document->writeTo(to, &error)) << error.toStdString();
        return to;
    };
    // Another maker's A4 page: a heading, lines of text, a box and a rule.
    const QString imported = dir.filePath(QStringLiteral("imported.pdf"));
    {
        QPdfWriter writer(imported);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // At 72 dots an inch, the painter's units are PDF points.
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.setFont(PDFTypefaces::regular(11));
        for (int line = 0; line < 40; ++line)
            painter.drawText(QPointF(50, 80 + line * 16),
                             QStringLiteral("Line %1 of a letter written elsewhere").arg(line));
        // The box and the rule sit near the foot, where a stamp would otherwise go.
        painter.drawRect(QRectF(60, 740, 200, 60));
        painter.drawLine(QPointF(300, 760), QPointF(540, 760));
    }
    // A poster: rows of text over all of it but a corner.
    const auto poster = [&](const QSizeF &size, const QString &name) {
        PDFRendererContext context(size);
        context.beginPage();
        context.painter().setFont(PDFTypefaces::regular(40));
        for (qreal y = 60; y < size.height() - 40; y += 60)
            context.painter().drawText(QPointF(size.width() * 0.3, y),
                                       QStringLiteral("Poster row %1, far across the page").arg(y));
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(context.finish());
        return path;
    };
    const QList<std::pair<QString, QString>> files{
        {"signed", signedForm},
        {"98 pages, signed", longForm},
        {"rows down to the foot", full},
        {"signed, turned a quarter", turned(signedForm, 90)},
        {"full, turned three quarters", turned(full, 270)},
        {"imported A4", imported},
        {"poster 2,000 pt", poster(QSizeF(2000, 2000), QStringLiteral("poster.pdf"))},
    };
    // Each file is stamped through stampLastFormPageSeen, and its look joins the pages with no
    // hand-known place.
    for (const auto &[what, path] : files) {
        const StampSeen seen = stampLastFormPageSeen(path);
        ASSERT_FALSE(seen.look.isNull()) << what.toStdString();
        pages.append({what, seen.look, seen.pageSize});
    }

    int placed = 0;
    for (const Page &page : pages) {
        SCOPED_TRACE(page.what.toStdString());
        const std::optional<QRectF> found = PDFPreviewEditor::stampRect(page.look, page.size);
        // Every found place must match the exhaustive search's place exactly, down to its printed
        // numbers.
        EXPECT_EQ(placeText(found), placeText(stampPlaceAtEveryPlace(page.look, page.size)));
        if (page.expected) {
            EXPECT_EQ(placeText(found), placeText(*page.expected));
        }
        placed += found ? 1 : 0;
    }
    // Both kinds of page were met: with room and without.
    EXPECT_GT(placed, pages.size() / 4);
    EXPECT_LT(placed, pages.size());
}

TEST_F(PreviewStampTest, AnAuthorThatCountsNoPicturePagesOfTheDocumentStampsTheLastPage)
{
    // expected is the 0-based page stamped, or -1 for a document without pages.
    struct Case {
        int pages;
        std::optional<QString> author;
        int expected;
    };
    // Author counts the trailing picture pages: with 5 pages, "2" gives 5-1-2 = 2, "+1" gives 3
    // and "4" gives 0. "5" would give -1, and text, a leading space, hex, a minus sign or an empty
    // value are not taken, so these stamp the last page, 4. One page with "1" gives 0 the same
    // way, and no pages give -1.
    const QList<Case> cases{
        {5, QStringLiteral("2"), 2},  {5, QStringLiteral("+1"), 3},  {5, std::nullopt, 4},
        {5, QStringLiteral("0"), 4},  {5, QStringLiteral("4"), 0},   {5, QStringLiteral("5"), 4},
        {5, QStringLiteral("60"), 4}, {5, QStringLiteral("-1"), 4},  {5, QStringLiteral("Ann Smith"), 4},
        {5, QStringLiteral(" 2"), 4}, {5, QStringLiteral("0x2"), 4}, {5, QStringLiteral(""), 4},
        {1, QStringLiteral("1"), 0},  {0, QStringLiteral("0"), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 pages, Author %2").arg(c.pages).arg(c.author.value_or("(none)")).toStdString());
        EXPECT_EQ(PDFPreviewEditor::lastFormPageIndex(c.pages, c.author), c.expected);
    }

    // An imported PDF whose Author is a person's name: the last page.
    int tablePages = 0;
    const QString path = makeFormWithPictures(&tablePages);
    QString error;
    auto document = PDFDocumentFile::open(path, &error);
    ASSERT_TRUE(document) << error.toStdString();
    // With a person's name as Author, no picture pages are skipped, so the last page, a picture
    // page, is the one stamped.
    document->setInfoText("/Author", QStringLiteral("Ann Smith"));
    ASSERT_TRUE(document->writeTo(path, &error)) << error.toStdString();
    QImage stamp(190, 110, QImage::Format_RGB32);
    stamp.fill(stampRed);
    // An empty password is passed because this file is not locked.
    ASSERT_TRUE(PDFPreviewEditor::stampLastFormPage(path, QString(), stamp, qtPdfLook(path)).isWritten());
    EXPECT_EQ(stampedPages(path), QList<int>{PDFTools::pageCount(path) - 1});
}

TEST_F(PreviewStampTest, StampingALockedFileAsksThePasswordAndKeepsTheLock)
{
    int tablePages = 0;
    const QString path = makeFormWithPictures(&tablePages);
    // A true result from lockPDF fails the test; only a false one lets it go on with the file
    // locked.
    ASSERT_FALSE(DocumentsHandler::lockPDF(QStringLiteral("Site visit 1.pdf"), QStringLiteral("Site checks"),
                                           QStringLiteral("s3cret")));
    storeStamp("Approved");
    // Opening the locked file asks for its password first.
    auto *screen = open("Site checks", "Site visit 1.pdf");
    // Not now: the page stays empty.
    ASSERT_NE(AlertController::presentedAlert(), nullptr);
    AlertController::presentedAlert()->pressAction("Cancel");
    settleUi();

    press("previewStamp");
    // The stamp is chosen before any password has been given.
    AlertController::presentedAlert()->pressAction("Approved");
    settleUi();
    // The stamping waits for the password.
    AlertController *prompt = AlertController::presentedAlert();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->alertTitle(), "Enter the PDF password");
    // The stamp is written only after this password is submitted.
    QTest::keyClicks(prompt->textFields().first(), "s3cret");
    prompt->pressAction("Submit");
    settleUi();
    EXPECT_GT(screen->pageCount(), 0);

    // After stamping, the file must still be encrypted and still open with the same password.
    EXPECT_TRUE(DocumentsHandler::isEncryptedFile(path));
    EXPECT_EQ(PDFTools::run("qpdf", {"--check", "--password=s3cret", path}).exitCode, 0);
    QTemporaryDir dir;
    const QString copy = dir.filePath("open.pdf");
    // Decrypts a copy so stampedPages can render it.
    PDFTools::run("qpdf", {"--password=s3cret", "--decrypt", path, copy});
    EXPECT_EQ(stampedPages(copy), QList<int>{tablePages - 1});
}

TEST_F(PreviewStampTest, NoStampsOffersOnlyDismissAndAMissingFileIsNotStamped)
{
    // No stamps are stored in this test and the file does not exist.
    auto *screen = open("Site checks", "Nothing here.pdf");
    press("previewStamp");
    AlertController *sheet = AlertController::presentedAlert();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->actions().size(), 1);
    EXPECT_EQ(sheet->actions().first().title, "Dismiss");
    sheet->pressAction("Dismiss");
    settleUi();
    QImage stamp(190, 110, QImage::Format_RGB32);
    stamp.fill(stampRed);
    // Called directly on the missing file: no alert may appear, and no file may be created.
    screen->stampPage(stamp, QStringLiteral("Site checks"), QStringLiteral("Nothing here.pdf"));
    settleUi();
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(root.documents() + "/PDF/Site checks/Nothing here.pdf"));
}

class PreviewReadAloudTest : public PreviewTest {};

TEST_F(PreviewReadAloudTest, ReadPDFSpeaksTheSubjectInEnglishAndStopsOnATapOrWhenLeaving)
{
    makeFormPDF("Site checks", "Site visit 1", 3);
    auto *screen = open("Site checks", "Site visit 1.pdf");
    ASSERT_TRUE(drawn(screen));
    auto *read = find<QPushButton>("Read PDF");
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->isVisible());
    // The label starts with a space, and its accessible name carries that space too.
    EXPECT_EQ(read->text(), " Read PDF");
    EXPECT_EQ(read->accessibleName(), " Read PDF");
    EXPECT_EQ(read->size(), QSize(85, 44));
    // The button's right edge sits 15 pixels in from the screen's right edge.
    EXPECT_EQ(screen->width() - read->geometry().right() - 1, 15);
    EXPECT_FALSE(IdleTimer::isDisabled());

    QTest::mouseClick(read, Qt::LeftButton);
    ASSERT_EQ(speech->spoken.size(), 1);
    // The three rows are read as "question:answer" pairs joined by commas.
    EXPECT_EQ(speech->spoken.first().text, "Question 1:Answer 1,Question 2:Answer 2,Question 3:Answer 3");
    EXPECT_EQ(speech->spoken.first().language, "en-US");
    EXPECT_DOUBLE_EQ(speech->spoken.first().rate, 0.45);
    EXPECT_TRUE(screen->isPDFPlaying());
    EXPECT_EQ(read->text(), "Stop");
    // The idle timer is off while reading and back on once reading stops.
    EXPECT_TRUE(IdleTimer::isDisabled());

    QTest::mouseClick(read, Qt::LeftButton);
    EXPECT_EQ(speech->stops, 1);
    EXPECT_FALSE(screen->isPDFPlaying());
    EXPECT_EQ(read->text(), " Read PDF");
    EXPECT_FALSE(IdleTimer::isDisabled());

    // Each reading has a synthesizer of its own; leaving stops it at once.
    QTest::mouseClick(read, Qt::LeftButton);
    EXPECT_EQ(speech->spoken.size(), 2);
    leave();
    EXPECT_EQ(speech->stops, 2);
    EXPECT_FALSE(IdleTimer::isDisabled());
}

TEST_F(PreviewReadAloudTest, SpeechEndingByItselfKeepsStopUntilTapped)
{
    makeFormPDF("Site checks", "Site visit 1", 3);
    auto *screen = open("Site checks", "Site visit 1.pdf");
    ASSERT_TRUE(drawn(screen));
    auto *read = find<QPushButton>("Read PDF");
    QTest::mouseClick(read, Qt::LeftButton);
    // The screen's own synthesizer is the recording fake the fixture's factory made.
    auto *voice = dynamic_cast<RecordingSpeechSynthesizer *>(screen->synthesizer());
    ASSERT_NE(voice, nullptr);
    // Speech ends by itself: the idle timer comes back, but the button keeps "Stop" until it is
    // tapped.
    voice->finishSpeaking();
    EXPECT_EQ(read->text(), "Stop");
    EXPECT_FALSE(IdleTimer::isDisabled());
    QTest::mouseClick(read, Qt::LeftButton);
    EXPECT_EQ(read->text(), " Read PDF");
    // That tap only resets the button; nothing is spoken again.
    EXPECT_EQ(speech->spoken.size(), 1);
}

TEST_F(PreviewReadAloudTest, NoButtonWithoutAnEnglishLanguageASubjectOrAnOpenDocument)
{
    makeFormPDF("Site checks", "Site visit 1", 3);
    makeTextPDF("Site checks", "No subject", 1);
    makeFormPDF("Site checks", "Locked", 3);
    ASSERT_FALSE(DocumentsHandler::lockPDF(QStringLiteral("Locked.pdf"), QStringLiteral("Site checks"),
                                           QStringLiteral("s3cret")));
    const auto readShown = [&](PeloraPDFPreviewViewController *screen) {
        auto *read = screen->findChild<QPushButton *>("Read PDF");
        return read && read->isVisible();
    };

    // A German default locale hides the button; TearDown restores the locale the test began with.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto *screen = open("Site checks", "Site visit 1.pdf");
    ASSERT_TRUE(drawn(screen));
    EXPECT_FALSE(readShown(screen));
    leave();

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // An English locale, but the file has no Subject to read, so the button stays hidden.
    screen = open("Site checks", "No subject.pdf");
    ASSERT_TRUE(drawn(screen));
    EXPECT_FALSE(readShown(screen));
    leave();

    // A locked file: only once the password opened it.
    screen = open("Site checks", "Locked.pdf");
    EXPECT_FALSE(readShown(screen));
    AlertController *prompt = AlertController::presentedAlert();
    ASSERT_NE(prompt, nullptr);
    QTest::keyClicks(prompt->textFields().first(), "s3cret");
    prompt->pressAction("Submit");
    settleUi();
    EXPECT_TRUE(readShown(screen));
}

} // namespace
