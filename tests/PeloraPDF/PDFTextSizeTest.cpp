// The "PDF font size" setting on the form table: "Large" is the table as it
// has always been drawn, "Medium" and "Small" draw the rows smaller and fit
// more on a page.
#include "PDFTableLayout.h"
#include "PDFTestSupport.h"
#include "PDFTools.h"

#include <QFile>

#include <algorithm>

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

// One line of a page's text as a reader finds it: where its glyphs stand and
// how tall they are, with the words for a message.
struct TextLine {
    int page = 0;
    qreal top = 0;
    qreal height = 0;
    QString text;
};

// The words of each page grouped into lines by their tops (the two cells of
// a row make one line), page by page, top to bottom.
QList<TextLine> textLines(const QList<Word> &words)
{
    QList<Word> sorted = words;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Word &a, const Word &b) {
        return a.page != b.page ? a.page < b.page : a.box.top() < b.box.top();
    });
    QList<TextLine> lines;
    for (const Word &w : sorted) {
        if (lines.isEmpty() || lines.last().page != w.page || w.box.top() > lines.last().top + 2)
            lines.append(TextLine{w.page, w.box.top(), w.box.height(), w.text});
        else
            lines.last().text += QLatin1Char(' ') + w.text;
    }
    return lines;
}

// "page top height text", one line each, as kept in the fixture.
QList<TextLine> readLines(const QString &path)
{
    QList<TextLine> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() < 4)
            continue;
        lines.append(TextLine{parts[0].toInt(), parts[1].toDouble(), parts[2].toDouble(), parts.mid(3).join(' ')});
    }
    return lines;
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

// "Large" is the table as it has always been drawn: the same pages, and on
// them the same lines of text at the same heights and baselines, so the rows
// keep their pitch. Kept within a quarter point, so a font or shaping update
// that moves nothing a reader sees still passes.
TEST_F(PDFTextSizeTest, LargeIsTheTableDrawnAsBefore)
{
    const QString path = make(PDFFont(PDFFont::large), QStringLiteral("Large"));
    const QList<TextLine> recorded = readLines(QStringLiteral(PELORA_FIXTURES_DIR "/pdf/inspection_large_lines.txt"));
    ASSERT_GT(recorded.size(), 40);
    EXPECT_EQ(PDFTools::pageCount(path), recorded.last().page);
    const QList<TextLine> lines = textLines(PDFTools::words(path));
    constexpr qreal tolerance = 0.25;
    for (qsizetype i = 0; i < std::max(lines.size(), recorded.size()); ++i) {
        if (i >= lines.size() || i >= recorded.size()) {
            ADD_FAILURE() << "line " << i + 1 << ": "
                          << (i >= lines.size() ? "missing, recorded \"" + recorded[i].text.toStdString() + "\""
                                                : "not recorded: \"" + lines[i].text.toStdString() + "\"");
            break;
        }
        const TextLine &a = lines[i];
        const TextLine &b = recorded[i];
        const bool same = a.page == b.page && qAbs(a.top - b.top) <= tolerance &&
                          qAbs(a.height - b.height) <= tolerance && a.text == b.text;
        if (!same) {
            ADD_FAILURE() << "first difference at line " << i + 1 << ": page " << a.page << ", top " << a.top
                          << ", height " << a.height << ", \"" << a.text.toStdString() << "\"; recorded page " << b.page
                          << ", top " << b.top << ", height " << b.height << ", \"" << b.text.toStdString() << "\"";
            break;
        }
    }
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
