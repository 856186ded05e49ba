// The "PDF font size" setting on the form table: "Large" is the table as it
// has always been drawn, "Medium" and "Small" draw the rows smaller and fit
// more on a page.
#include "PDFTableLayout.h"
#include "PDFTestSupport.h"
#include "PDFTools.h"

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QFile>

#include <memory>

namespace {

using PDFTools::Word;

// Today's form, as it is written: letterhead and logo, heading, header bar,
// short and long answers over two pages, stamp and signature.
QList<PDFModel> inspectionRows()
{
    static const char *titles[] = {"Inspector", "Site address",     "Date",          "Weather", "Findings",
                                   "Severity",  "Follow-up needed", "Contact phone", "Notes",   "Area"};
    static const char *answers[] = {
        "Ann Berg",
        "Harbour Road 12, 0150 Oslo",
        "2024-05-14",
        "Overcast, 12 degrees",
        "The north wall shows moisture near the floor; the drain was blocked and has been cleared.",
        "Medium",
        "Yes",
        "+47 912 34 567",
        "Keep the drain clear and check the wall again after the winter; photos attached to the report.",
        "B2"};
    QList<PDFModel> list;
    for (int i = 0; i < 30; ++i)
        list.append(PDFModel(QStringLiteral("%1 %2").arg(QLatin1String(titles[i % 10])).arg(i + 1),
                             QString::fromLatin1(answers[i % 10])));
    return list;
}

// The decoded drawing of every page, one after another.
QByteArray pageContents(const QString &path)
{
    QPDF pdf;
    pdf.processFile(path.toLocal8Bit().constData());
    Pl_Buffer buffer("contents");
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages())
        page.pipeContents(&buffer);
    buffer.finish();
    std::unique_ptr<Buffer> data(buffer.getBuffer());
    return QByteArray(reinterpret_cast<const char *>(data->getBuffer()), qsizetype(data->getSize()));
}

class PDFTextSizeTest : public PDFTestBase {
protected:
    QString make(PDFFont size, const QString &title)
    {
        QImage logo(300, 300, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        PDFCreator creator(inspectionRows(), title, QStringLiteral("Site Inspection"), size, logo,
                           solid(Qt::darkBlue, 300, 200), solid(Qt::red, 200, 200),
                           QStringLiteral("Acme Inspections Ltd.\nHarbour Road 1, 0150 Oslo\nOrg. no. 912 345 678\n"
                                          "info@acme.example, +47 22 00 00 00"));
        EXPECT_TRUE(creator.result().isWritten()) << creator.result().reason().toStdString();
        const QString path = pdfPath(QStringLiteral("Site Inspection"), title);
        EXPECT_EQ(PDFTools::qpdfCheck(path), QString());
        return path;
    }
};

TEST_F(PDFTextSizeTest, LargeIsTheTableDrawnAsBeforeToTheByte)
{
    QFile recorded(QStringLiteral(PELORA_FIXTURES_DIR "/pdf/inspection_large_pages.txt"));
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pageContents(make(PDFFont(PDFFont::large), QStringLiteral("Large"))) == recorded.readAll());
}

TEST_F(PDFTextSizeTest, MediumAndSmallDrawTheRowsSmallerAndFitMoreOnAPage)
{
    const struct {
        PDFFont size;
        qreal cellPixels; // the rows' text size
    } cases[] = {{PDFFont(PDFFont::large), 16}, {PDFFont(PDFFont::medium), 13}, {PDFFont(PDFFont::small), 11}};
    qreal previousHeight = 1000;
    int previousPages = 1000;
    qreal previousBottom = 1000;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size.name().toStdString());
        const QString path = make(c.size, c.size.name());
        const QList<Word> words = PDFTools::words(path);
        // The glyph box of a word of every row, and of the column titles.
        qreal answer = 0;
        qreal field = 0;
        qreal lastRowBottom = 0;
        int lastRowPage = 0;
        for (const Word &w : words) {
            if (w.text == QLatin1String("Medium") && answer == 0)
                answer = w.box.height();
            if (w.text == QLatin1String("Field"))
                field = w.box.height();
            if (w.text == QLatin1String("Area")) {
                lastRowPage = w.page;
                lastRowBottom = w.box.bottom();
            }
            // Smaller text still keeps to the page and its margins.
            EXPECT_LE(w.box.right(), PDFTableLayout::textRight + 0.5) << w.text.toStdString();
            EXPECT_LE(w.box.bottom(), PDFTableLayout::textLimit + 1) << w.text.toStdString();
        }
        // DejaVu's glyph box is 1.164 of its size.
        EXPECT_NEAR(answer, c.cellPixels * 1.164, 0.6);
        EXPECT_NEAR(field, PDFTableLayout::scaledSize(18, c.size) * 1.164, 0.6);
        EXPECT_LT(answer, previousHeight);
        previousHeight = answer;
        // Row heights and page breaks follow: the last row ends higher up,
        // on the same page or an earlier one.
        const int pages = PDFTools::pageCount(path);
        EXPECT_EQ(pages, lastRowPage);
        EXPECT_TRUE(pages < previousPages || (pages == previousPages && lastRowBottom < previousBottom));
        previousPages = pages;
        previousBottom = lastRowBottom;
    }
}

} // namespace
