// The form table as a person prints, copies and reads it, checked with
// poppler on the written file: every text inside the page with its margin,
// pictures in their own shape, and a text layer that gives back what was
// typed (the scripts: PDFScriptsTest).
#include "PDFTableLayout.h"
#include "PDFTestSupport.h"
#include "PDFTextLayer.h"
#include "PDFTools.h"

#include <QFile>
#include <QRegularExpression>

#include <optional>

namespace {

using PDFTools::Word;

class PDFTablePrintTest : public PDFTestBase {
protected:
    // Builds one PDF with the creator, titled "Form", in the given folder. The folder text is
    // printed as the page heading: the tests look for it there. A failed write is reported with
    // the creator's reason, but the test goes on. The returned path comes from pdfPath alone, so
    // it names where the file should be even when writing failed.
    QString make(const QList<PDFModel> &rows, const QString &folder, const std::optional<QImage> &logo = std::nullopt,
                 const std::optional<QImage> &signature = std::nullopt,
                 const std::optional<QImage> &stamp = std::nullopt,
                 const std::optional<QString> &company = std::nullopt)
    {
        PDFCreator creator(rows, QStringLiteral("Form"), folder, PDFFont(), logo, signature, stamp, company);
        EXPECT_TRUE(creator.result().isWritten()) << creator.result().reason().toStdString();
        const QString path = pdfPath(folder, QStringLiteral("Form"));
        // An empty result is the passing case; any other text is shown as the failure message.
        EXPECT_EQ(PDFTools::qpdfCheck(path), QString());
        return path;
    }
};

TEST_F(PDFTablePrintTest, EveryTextStaysInsideThePageWithItsMargin)
{
    // Long answers, a word longer than a line, long labels, a letterhead and
    // a heading each wider than the page.
    const QString link =
        QStringLiteral("https://northwind-facility.example.com/inspections/2024/warehouse-7/loading-bay-seals");
    QList<PDFModel> list;
    // Every fifth row gets a long label and every seventh a one-word answer, "Yes". Each other row
    // gets a long answer that ends in an unbroken link wider than a line. For example, row 35 gets
    // both the long label and "Yes", and row 1 gets "Check 1" with the long answer.
    for (int i = 0; i < 1000; ++i) {
        const QString title = i % 5 == 0 ? QStringLiteral("Condition of the loading bay door seals, row %1").arg(i)
                                         : QStringLiteral("Check %1").arg(i);
        QString body = QStringLiteral("The seal on the rear door was intact; two crates showed water damage on the "
                                      "lower boards and were set aside for the supplier's claim, see %1.")
                           .arg(link);
        if (i % 7 == 0)
            body = QStringLiteral("Yes");
        list.append(PDFModel(title, body));
    }
    const QString letterhead =
        QStringLiteral("Northwind Facility Services Ltd., Harbour Boulevard 1200, Building 7, Suite 400, Oslo\n"
                       "Org. no. 912 345 678, inspections@northwind-facility.example, +47 22 00 00 00");
    const QString heading = QStringLiteral("Quarterly fire safety and emergency exit inspection, north district");
    // The heading goes in as the folder, so it prints as the page heading. The letterhead goes in
    // as the company text, beside a blue logo, with no signature or stamp.
    const QString path = make(list, heading, solid(Qt::blue), std::nullopt, std::nullopt, letterhead);

    const QList<Word> words = PDFTools::words(path);
    // Over 20000 words shows the rows were really printed, so the bounds checks below cannot pass
    // on a nearly empty document.
    ASSERT_GT(words.size(), 20000);
    // The table starts below the header bar's "Value".
    qreal tableTop = 0;
    // The last "Value" on page 1 wins, and its bottom edge marks where the table starts.
    for (const Word &w : words)
        if (w.page == 1 && w.text == QLatin1String("Value"))
            tableTop = w.box.bottom();
    // A missing "Value" leaves 0 and fails here. Otherwise every page-1 word, the letterhead and
    // heading included, would be checked as a table label.
    ASSERT_GT(tableTop, 156);
    for (const Word &w : words) {
        const std::string where = w.text.toStdString() + " on page " + std::to_string(w.page);
        // The half point and the one point of slack absorb rounding between the layout constants
        // and the word boxes poppler reports.
        EXPECT_GE(w.box.left(), PDFTableLayout::textLeft - 0.5) << where;
        EXPECT_LE(w.box.right(), PDFTableLayout::textRight + 0.5) << where;
        EXPECT_LE(w.box.bottom(), PDFTableLayout::textLimit + 1) << where;
        // A label ends before the value column, a gutter apart.
        if ((w.page > 1 || w.box.top() > tableTop) && w.box.left() < PDFTableLayout::bodyX - 1) {
            EXPECT_LE(w.box.right(), PDFTableLayout::titleX + PDFTableLayout::cellWidth + 0.5) << where;
        }
    }
    // Wrapped, not cut: all of the letterhead and the heading is there (a
    // line may end after a hyphen).
    const auto compact = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s+"))); };
    const QString first = compact(PDFTools::pageText(words, 1));
    EXPECT_TRUE(first.contains(compact(letterhead))) << first.left(300).toStdString();
    EXPECT_TRUE(first.contains(compact(heading))) << first.left(300).toStdString();
}

// However long the letterhead, all of it is printed, and none of it under
// the heading: the heading, the header bar and the rows move below it.
TEST_F(PDFTablePrintTest, TheWholeLetterheadIsPrintedAboveTheHeading)
{
    // Forty words on one line, then three blank lines. Sixty separate lines make a letterhead
    // longer than a page.
    QStringList fortyWords;
    for (int i = 1; i <= 40; ++i)
        fortyWords.append(QStringLiteral("term%1").arg(i));
    QStringList pageAndMore;
    for (int i = 1; i <= 60; ++i)
        pageAndMore.append(QStringLiteral("Branch %1, Quay Street %1, 0150 Oslo").arg(i));
    const struct {
        const char *what;
        QString letterhead;
        // Only the four-line letterhead that does not wrap expects the heading on page 1 at y 136,
        // within 3 points. The other cases check only the order of heading, bar and rows.
        bool headingAtItsPlace; // the heading keeps y 136
    } cases[] = {
        {"four ordinary lines",
         "Acme Inspections Ltd.\nHarbour Road 1, 0150 Oslo\nOrg. no. 912 345 678\ninfo@acme.example", true},
        {"four lines that wrap to six",
         "Northwind Facility Services Ltd., Harbour Boulevard 1200, Building 7\nSuite 400, Oslo, Norway and "
         "Gothenburg, Sweden, since 1987\nOrg. no. 912 345 678\n+47 22 00 00 00",
         false},
        {"five lines", "Acme Inspections Ltd.\nHarbour Road 1\n0150 Oslo\nOrg. no. 912 345 678\ninfo@acme.example",
         false},
        {"one line of forty words", fortyWords.join(' ') + "\n\n\n", false},
        {"longer than a page", pageAndMore.join('\n'), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = make(rows(3), QStringLiteral("Site Inspection"), solid(Qt::blue), std::nullopt,
                                  std::nullopt, c.letterhead);
        const QList<Word> words = PDFTools::words(path);
        // The heading, and the first row below the header bar.
        const Word *heading = nullptr;
        const Word *value = nullptr;
        const Word *firstRow = nullptr;
        for (const Word &w : words) {
            if (!heading && w.text == QLatin1String("Inspection"))
                heading = &w;
            if (!value && w.text == QLatin1String("Value"))
                value = &w;
            if (!firstRow && w.text == QLatin1String("Answer"))
                firstRow = &w;
        }
        ASSERT_TRUE(heading && value && firstRow);
        if (c.headingAtItsPlace) {
            EXPECT_EQ(heading->page, 1);
            EXPECT_NEAR(heading->box.top(), 136, 3);
        }
        // The header bar shares the heading's page and lies below it. The first row is on a later
        // page or below the bar.
        EXPECT_TRUE(value->page == heading->page && value->box.top() > heading->box.bottom());
        EXPECT_TRUE(firstRow->page > value->page ||
                    (firstRow->page == value->page && firstRow->box.top() > value->box.bottom()));
        // Every word of the letterhead, in order, above the heading (or on an
        // earlier page), inside the text's width.
        qsizetype next = 0;
        for (const QString &expected : c.letterhead.split(QRegularExpression(QStringLiteral("\\s+")),
                                                          Qt::SkipEmptyParts)) {
            while (next < words.size() && words.at(next).text != expected)
                ++next;
            ASSERT_LT(next, words.size()) << expected.toStdString() << " is missing";
            const Word &w = words.at(next++);
            // Above means on an earlier page, or on the heading's page ending no more than half a
            // point below the heading's top.
            const bool above = w.page < heading->page ||
                               (w.page == heading->page && w.box.bottom() <= heading->box.top() + 0.5);
            EXPECT_TRUE(above) << expected.toStdString() << " on page " << w.page << " at " << w.box.bottom()
                               << ", the heading at " << heading->box.top() << " on page " << heading->page;
            // The left bound is the letterhead's own left edge, not the table text's; the right
            // and bottom limits are the table's.
            EXPECT_GE(w.box.left(), PDFTableLayout::letterheadLeft - 1) << expected.toStdString();
            EXPECT_LE(w.box.right(), PDFTableLayout::textRight + 0.5) << expected.toStdString();
            EXPECT_LE(w.box.bottom(), PDFTableLayout::textLimit + 1) << expected.toStdString();
        }
        // pdftotext reads all of it too.
        const QString text = QString::fromUtf8(PDFTools::run("pdftotext", {"-enc", "UTF-8", path, "-"}).out);
        // simplified() collapses each whitespace run to one space, so line breaks in the extracted
        // text and in the letterhead compare equal.
        EXPECT_TRUE(text.simplified().contains(c.letterhead.simplified())) << text.left(600).toStdString();
    }
}

TEST_F(PDFTablePrintTest, PicturesKeepTheirShapeCentredInTheirBoxes)
{
    const struct {
        const char *what;
        QColor colour;
        QSize size;
        // A row picture's box is given with top 0, since only its size and horizontal centre are
        // compared.
        QRectF box; // a row picture's box moves with the rows: its top is not checked
        bool rowPicture;
    } cases[] = {
        {"4:3 photo", QColor(220, 30, 30), {400, 300}, {306, 0, 200, 200}, true},
        {"3:4 photo", QColor(200, 0, 200), {300, 400}, {306, 0, 200, 200}, true},
        {"wide logo", QColor(30, 30, 220), {300, 150}, {36, 36, 75, 75}, false},
        {"square stamp", QColor(240, 200, 0), {200, 200}, PDFTableLayout::stampRect(), false},
        {"tall signature", QColor(0, 160, 0), {370, 422}, PDFTableLayout::signatureRect(), false},
    };
    // Only the two photos become rows, one image each. The logo, signature and stamp given to
    // make() below are taken from cases 2, 4 and 3 by index, so reordering the cases changes which
    // colour is looked for where.
    QList<PDFModel> list;
    for (const auto &c : cases) {
        if (!c.rowPicture)
            continue;
        PDFModel row(QString::fromLatin1(c.what), QStringLiteral("Image added"));
        row.imageAssets = QList<QImage>{solid(c.colour, c.size.width(), c.size.height())};
        list.append(row);
    }
    // make() takes logo, signature, stamp in that order: case 2 is the logo, case 4 the signature,
    // case 3 the stamp.
    const QString path = make(list, QStringLiteral("Pictures"), solid(cases[2].colour, 300, 150),
                              solid(cases[4].colour, 370, 422), solid(cases[3].colour, 200, 200));
    const QList<QImage> pages = PDFTools::renderAll(path);
    for (const auto &c : cases) {
        QRect drawn;
        // The first page on which the colour is found within a tolerance of 20 gives the box.
        // Every case has its own colour, so each box belongs to one picture.
        for (const QImage &page : pages)
            if (drawn.isNull())
                drawn = PDFTools::boxOf(page, c.colour, 20);
        ASSERT_FALSE(drawn.isNull()) << c.what;
        // This is the fit-inside scale. For the 4:3 photo, 400x300 in 200x200, min(0.5, 0.667) =
        // 0.5, so 200x150 is expected. For the wide logo, 300x150 in 75x75, min(0.25, 0.5) = 0.25,
        // giving 75x37.5. Drawn pixels are compared with points directly.
        const qreal scale = std::min(c.box.width() / c.size.width(), c.box.height() / c.size.height());
        EXPECT_NEAR(drawn.width(), c.size.width() * scale, 1.5) << c.what;
        EXPECT_NEAR(drawn.height(), c.size.height() * scale, 1.5) << c.what;
        EXPECT_NEAR(QRectF(drawn).center().x(), c.box.center().x(), 1.5) << c.what;
        // The vertical centre is checked only for the fixed boxes, since a row picture moves with
        // its row.
        if (!c.rowPicture) {
            EXPECT_NEAR(QRectF(drawn).center().y(), c.box.center().y(), 1.5) << c.what;
        }
    }
}

TEST_F(PDFTablePrintTest, CopiedTextIsTheTextTypedWithoutLigatureCharacters)
{
    // Each word holds an f pair or triple (fi, fl, ff, ffl, fj) that text shaping may draw as one
    // ligature glyph.
    const QStringList typed{QStringLiteral("floor"),  QStringLiteral("office"), QStringLiteral("fi"),
                            QStringLiteral("waffle"), QStringLiteral("fjord"),  QStringLiteral("efflux")};
    const QString text = typed.join(QLatin1Char(' '));
    const QString path =
        make({PDFModel(text, text), PDFModel(QStringLiteral("Flooring"), text)}, QStringLiteral("Fine flooring"),
             std::nullopt, std::nullopt, std::nullopt, QStringLiteral("Office fitters"));
    const QString copied = QString::fromUtf8(PDFTools::run("pdftotext", {"-enc", "UTF-8", path, "-"}).out);
    // U+FB00 to U+FB4F is Unicode's Alphabetic Presentation Forms block, where ligatures such as
    // U+FB01 live. None of them may reach the copied text.
    for (const QChar c : copied)
        EXPECT_FALSE(c.unicode() >= 0xFB00 && c.unicode() <= 0xFB4F)
            << "U+" << QString::number(c.unicode(), 16).toUpper().toStdString() << " in the text layer";
    // Exactly three: the label and answer of the first row, and the second row's answer. The
    // heading and letterhead are other texts, and count() counts occurrences that do not overlap.
    EXPECT_EQ(copied.count(text), 3) << copied.toStdString();      // both cells of the first row, the second value
    EXPECT_TRUE(copied.contains(QStringLiteral("Fine flooring"))); // bold heading
    EXPECT_TRUE(copied.contains(QStringLiteral("Office fitters")));
}

// withTypedText rewrites the destination side of bfchar and bfrange entries, turning a
// presentation form into its characters as UTF-16 hex. A counting range whose start is such a form
// becomes a listed array. For example, <0005> <0006> <FB01> gives fi for 0005 and, counting on to
// FB02, fl for 0006. Source codes that look like forms (<FB01> as a glyph code) stay as written.
TEST(PDFTextLayerTest, PresentationFormsInCharacterMapsBecomeTheCharactersTyped)
{
    const struct {
        const char *what;
        QByteArray cmap;
        QByteArray expected;
    } cases[] = {
        {"single code", "1 beginbfchar\n<0003> <FB02>\nendbfchar", "1 beginbfchar\n<0003> <0066006C>\nendbfchar"},
        {"range of listed codes", "1 beginbfrange\n<0001> <0003> [<0041> <FB01> <0042>]\nendbfrange",
         "1 beginbfrange\n<0001> <0003> [<0041> <00660069> <0042>]\nendbfrange"},
        {"range counting up", "1 beginbfrange\n<0005> <0006> <FB01>\nendbfrange",
         "1 beginbfrange\n<0005> <0006> [<00660069> <0066006C> ]\nendbfrange"},
        // Lam-alef: alef stands left of lam, and readers turn the line round.
        {"right-to-left ligature", "1 beginbfchar\n<0007> <FEFB>\nendbfchar",
         "1 beginbfchar\n<0007> <06270644>\nendbfchar"},
        {"glyph codes are not characters", "1 beginbfrange\n<FB01> <FB01> <0041>\nendbfrange",
         "1 beginbfrange\n<FB01> <FB01> <0041>\nendbfrange"},
        {"nothing to change", "2 beginbfchar\n<0001> <0066>\n<0002> <0069>\nendbfchar",
         "2 beginbfchar\n<0001> <0066>\n<0002> <0069>\nendbfchar"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PDFTextLayer::withTypedText(c.cmap), c.expected) << c.what;
}

} // namespace
