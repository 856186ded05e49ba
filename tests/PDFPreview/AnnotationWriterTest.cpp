#include "PreviewTestSupport.h"

#include "PDFDocumentFile.h"
#include "PDFPreviewEditor.h"
#include "TempRoot.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A blank letter page with a grey frame, so renders have something to keep.
QString blankPDF(const QTemporaryDir &dir, const QString &name)
{
    PDFRendererContext context(QSizeF(612, 792));
    context.beginPage();
    context.painter().setPen(QColor(200, 200, 200));
    context.painter().drawRect(QRectF(10, 10, 592, 772));
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(context.finish());
    return path;
}

// A folder of its own in a temporary Documents folder: the editor writes
// nothing outside Documents.
class AnnotationWriter : public ::testing::Test {
protected:
    TempRoot root;
    const bool made = QDir().mkpath(root.documents());
    QTemporaryDir dir{root.documents() + QStringLiteral("/marks-XXXXXX")};
};

// The page as viewers show it: its crop box, turned by its rotation.
QImage shownPage(const QString &path)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath("page");
    PDFTools::run("pdftoppm", {"-png", "-r", "72", "-cropbox", "-singlefile", path, prefix});
    return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

// The bounding box of the dark pixels inside area.
QRect darkBox(const QImage &image, const QRect &area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

QList<PDFMark> sampleMarks()
{
    QList<PDFMark> marks;
    QList<QPointF> stroke;
    for (int x = 100; x <= 300; x += 10)
        stroke.append(QPointF(x, 100));
    marks.append(PDFMark::ink(0, stroke, Qt::black, 4));
    const QRectF lit(100, 400, 200, 20);
    marks.append(PDFMark::highlight(
        0, {QPolygonF({lit.topLeft(), lit.topRight(), lit.bottomRight(), lit.bottomLeft()})}, QColor(255, 221, 0)));
    marks.append(PDFMark::textBox(0, QPointF(400, 300), QStringLiteral("Looked at: fine"), Qt::black));
    return marks;
}

// Every mark shows where it was made on the page as shown, whatever the
// page's rotation or crop box: the shown page is what the person drew on.
TEST_F(AnnotationWriter, MarksLandWhereTheyWereDrawnOnRotatedAndCroppedPages)
{
    const QString plain = blankPDF(dir, "plain.pdf");
    struct Case {
        const char *label;
        std::function<void(QPDFPageObjectHelper)> change;
        QSize shown;
    };
    const QList<Case> cases{
        {"upright", [](QPDFPageObjectHelper) {}, QSize(612, 792)},
        {"turned a quarter", [](QPDFPageObjectHelper page) { page.rotatePage(90, false); }, QSize(792, 612)},
        {"upside down", [](QPDFPageObjectHelper page) { page.rotatePage(180, false); }, QSize(612, 792)},
        {"turned three quarters", [](QPDFPageObjectHelper page) { page.rotatePage(270, false); }, QSize(792, 612)},
        {"cropped",
         [](QPDFPageObjectHelper page) {
             page.getObjectHandle().replaceKey(
                 "/CropBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(40, 20, 580, 760)));
         },
         QSize(540, 740)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QString error;
        auto document = PDFDocumentFile::open(plain, &error);
        ASSERT_TRUE(document) << error.toStdString();
        c.change(document->pages().front());
        const QString path = dir.filePath(QStringLiteral("%1.pdf").arg(c.label));
        ASSERT_TRUE(document->writeTo(path, &error)) << error.toStdString();

        ASSERT_TRUE(PDFPreviewEditor::saveMarks(path, QString(), sampleMarks()).isWritten());
        EXPECT_EQ(PDFTools::qpdfCheck(path), "");
        const QImage page = shownPage(path);
        ASSERT_EQ(page.size(), c.shown);
        // The stroke along y 100 from x 100 to 300.
        EXPECT_GT(PDFTools::darkPixels(page, QRect(110, 98, 180, 5)), 500);
        EXPECT_EQ(PDFTools::darkPixels(page, QRect(110, 110, 180, 30)), 0);
        // The highlight over (100, 400, 200, 20).
        EXPECT_TRUE(PDFTools::isMostly(page, QRect(104, 404, 192, 12), QColor(255, 221, 0), 0.95, 30));
        // The text box from (400, 300), upright: a line wider than tall.
        const QRect text = darkBox(page, QRect(390, 290, std::min(300, c.shown.width() - 395), 40));
        EXPECT_GT(text.width(), 3 * text.height()) << text.width() << "x" << text.height();
        EXPECT_NEAR(text.left(), 400 + PDFMark::textPadding, 3);
    }
}

// What a text box shows reads back as typed, as the form's pages do: its
// drawing, put on the page (as printing and flattening do), copies and is
// found by its words.
TEST_F(AnnotationWriter, TextBoxesReadBackAsTyped)
{
    const QString path = blankPDF(dir, "boxes.pdf");
    const QStringList typed{
        QString::fromUtf8("Checked नमस्ते ok"),   // a conjunct
        QString::fromUtf8("สวัสดี ผู้ตรวจ ถูกต้อง"),  // vowel signs and tone marks
        QStringLiteral("Office floor, waffle"), // ligatures
        QString::fromUtf8("שָׁלוֹם עוֹלָם"),         // points of a right-to-left word
        QString::fromUtf8("ملاحظة"),            // lam-alef
        QString::fromUtf8("ئۇيغۇرچە"),          // a final form no character stands for
        QString::fromUtf8("ที่นี่. (นามสกุล)"),      // punctuation in another font
    };
    QList<PDFMark> marks;
    for (qsizetype i = 0; i < typed.size(); ++i)
        marks.append(PDFMark::textBox(0, QPointF(60, 80 + 60 * i), typed[i], Qt::black));
    ASSERT_TRUE(PDFPreviewEditor::saveMarks(path, QString(), marks).isWritten());
    const QString flat = dir.filePath("flat.pdf");
    ASSERT_EQ(PDFTools::run("qpdf", {"--flatten-annotations=all", path, flat}).exitCode, 0);
    EXPECT_EQ(PDFTools::qpdfCheck(flat), "");
    QPdfDocument reader;
    ASSERT_EQ(reader.load(flat), QPdfDocument::Error::None);
    const QString shown = reader.getAllText(0).text();
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QRectF box = marks[i].rect;
        const QString copied = QString::fromUtf8(
            PDFTools::run("pdftotext", {"-f", "1", "-l", "1", "-x", QString::number(int(box.x()) - 2), "-y",
                                        QString::number(int(box.y()) - 2), "-W", QString::number(int(box.width()) + 4),
                                        "-H", QString::number(int(box.height()) + 4), "-enc", "UTF-8", flat, "-"})
                .out);
        // Readers mark a right-to-left line with embedding controls: no characters of the text.
        EXPECT_EQ(copied.trimmed().remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]"))), typed[i])
            << "pdftotext";
        // Once, whole, among the lines of the page.
        EXPECT_EQ(shown.count(typed[i]), 1) << "QtPdf: " << shown.toStdString();
    }
}

TEST_F(AnnotationWriter, AMarkOnAPageTheDocumentLacksChangesNothing)
{
    const QString path = blankPDF(dir, "one page.pdf");
    const QByteArray before = PDFTools::readFile(path);
    QList<PDFMark> marks = sampleMarks();
    marks.append(PDFMark::ink(3, {QPointF(10, 10), QPointF(20, 20)}, Qt::black, 2));
    const PDFResult result = PDFPreviewEditor::saveMarks(path, QString(), marks);
    EXPECT_TRUE(result.isFailed());
    EXPECT_TRUE(result.reason().contains("page 4")) << result.reason().toStdString();
    EXPECT_EQ(PDFTools::readFile(path), before);

    // Nothing to write: nothing is done.
    EXPECT_EQ(PDFPreviewEditor::saveMarks(path, QString(), {}).status(), PDFResult::unchanged);
    EXPECT_EQ(PDFTools::readFile(path), before);
}

TEST_F(AnnotationWriter, ALockedFileNeedsItsPasswordToBeChanged)
{
    const QString plain = blankPDF(dir, "plain.pdf");
    const QString path = dir.filePath("locked.pdf");
    ASSERT_EQ(PDFTools::run("qpdf", {"--encrypt", "s3cret", "s3cret", "256", "--", plain, path}).exitCode, 0);
    const QByteArray before = PDFTools::readFile(path);
    for (const QString &wrong : {QString(), QStringLiteral("wrong")}) {
        const PDFResult result = PDFPreviewEditor::saveMarks(path, wrong, sampleMarks());
        EXPECT_TRUE(result.isFailed());
        EXPECT_FALSE(result.reason().contains("wrong")); // the typed text never shows
        EXPECT_EQ(PDFTools::readFile(path), before);
    }
    ASSERT_TRUE(PDFPreviewEditor::saveMarks(path, QStringLiteral("s3cret"), sampleMarks()).isWritten());
    EXPECT_NE(PDFTools::run("qpdf", {"--check", path}).exitCode, 0);
    EXPECT_EQ(countSubtype(writtenAnnotations(path, "s3cret"), "/FreeText"), 1);
}

} // namespace
