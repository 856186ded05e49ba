// What stays together on a page of the form table, read back from the
// written file with poppler: a picture with its row, the stamp and signature
// with the last row.
#include "PDFTableLayout.h"
#include "PDFTestSupport.h"
#include "PDFTools.h"

#include <QStringList>

#include <algorithm>
#include <string>

namespace {

using PDFTools::Word;

const QColor photoColour(40, 110, 180);
const QColor stampColour(220, 30, 30);
const QColor signatureColour(0, 160, 0);

class PDFTableKeepTogetherTest : public PDFTestBase {
protected:
    // Every word of a row carries one of these marks; letterhead, heading
    // and header bar words carry none.
    static bool isRowWord(const Word &w)
    {
        for (const char *mark : {"Row-", "Answer-", "Photo-row", "Image-added", "Long-"})
            if (w.text.startsWith(QLatin1String(mark)))
                return true;
        return false;
    }

    static QString longText(int words)
    {
        QStringList list;
        for (int i = 0; i < words; ++i)
            list.append(QStringLiteral("Long-%1").arg(i));
        return list.join(QLatin1Char(' '));
    }

    // Writes the form and checks what a reader needs: the picture under its
    // title on one page, the foot on a page with a row, and no page without
    // a row.
    void check(const QList<PDFModel> &rows, const std::string &what)
    {
        SCOPED_TRACE(what);
        const QImage stamp = solid(stampColour, 190, 110);
        const QImage signature = solid(signatureColour, 150, 120);
        PDFCreator creator(rows, QStringLiteral("Form"), QStringLiteral("Site"), PDFFont(), std::nullopt, signature,
                           stamp, QStringLiteral("Acme Ltd"));
        ASSERT_TRUE(creator.result().isWritten());
        const QString path = pdfPath(QStringLiteral("Site"), QStringLiteral("Form"));
        const QList<Word> words = PDFTools::words(path);
        const QList<QImage> pages = PDFTools::renderAll(path);
        ASSERT_EQ(pages.size(), creator.currentPage());

        for (int page = 1; page <= pages.size(); ++page) {
            const bool holdsARow =
                std::any_of(words.begin(), words.end(), [&](const Word &w) { return w.page == page && isRowWord(w); });
            EXPECT_TRUE(holdsARow) << "page " << page << " of " << pages.size() << " holds no row";
        }

        const auto pictureRow = std::find_if(
            rows.begin(), rows.end(), [](const PDFModel &r) { return r.imageAssets && !r.imageAssets->isEmpty(); });
        if (pictureRow != rows.end()) {
            int photoPage = 0;
            QRect photo;
            for (int i = 0; i < pages.size(); ++i) {
                const QRect box = PDFTools::boxOf(pages[i], photoColour, 20);
                if (!box.isNull()) {
                    EXPECT_EQ(photoPage, 0) << "the picture is on two pages";
                    photoPage = i + 1;
                    photo = box;
                }
            }
            ASSERT_NE(photoPage, 0);
            EXPECT_LE(photo.bottom(), PDFTableLayout::textLimit + 1);
            // Its title above it, or for an answer longer than a page the
            // answer's last part.
            const bool longAnswer = pictureRow->body.startsWith(QLatin1String("Long-"));
            const bool withItsRow = std::any_of(words.begin(), words.end(), [&](const Word &w) {
                const bool ofTheRow =
                    longAnswer ? w.text.startsWith(QLatin1String("Long-")) : w.text == QLatin1String("Photo-row");
                return ofTheRow && w.page == photoPage && w.box.bottom() < photo.top();
            });
            EXPECT_TRUE(withItsRow) << "the picture on page " << photoPage << " is not below its row";
            for (const Word &w : words) {
                if (w.page == photoPage && isRowWord(w) && w.box.right() > photo.left() && w.box.top() > photo.top()) {
                    EXPECT_GT(w.box.top(), photo.bottom()) << w.text.toStdString() << " is drawn over the picture";
                }
            }
        }

        const QImage &last = pages.last();
        const QRect stampBox = PDFTools::boxOf(last, stampColour, 20);
        const QRect signatureBox = PDFTools::boxOf(last, signatureColour, 20);
        ASSERT_FALSE(stampBox.isNull()) << "the stamp is not on the last page";
        ASSERT_FALSE(signatureBox.isNull()) << "the signature is not on the last page";
        EXPECT_FALSE(stampBox.intersects(signatureBox));
        for (const Word &w : words) {
            if (w.page == pages.size()) {
                EXPECT_LT(w.box.bottom(), std::min(stampBox.top(), signatureBox.top()))
                    << w.text.toStdString() << " runs into the foot";
            }
        }
    }

    static PDFModel photoRow(const QString &title = QStringLiteral("Photo-row"),
                             const QString &body = QStringLiteral("Image-added"))
    {
        PDFModel row(title, body);
        row.imageAssets = QList<QImage>{solid(photoColour, 400, 300)};
        return row;
    }
    static QList<PDFModel> textRows(int count)
    {
        QList<PDFModel> list;
        for (int i = 0; i < count; ++i)
            list.append(PDFModel(QStringLiteral("Row-%1").arg(i), QStringLiteral("Answer-%1").arg(i)));
        return list;
    }
};

// One-line rows take 31 points: 16 of them fill the first page, so 0 to 17
// rows before the picture put it at every place of that page and past it.
// With 10 rows it is the 11-row form whose photo row comes last.
TEST_F(PDFTableKeepTogetherTest, APictureRowLastStaysWithItsTitleAndTheFoot)
{
    for (int before = 0; before <= 17; ++before)
        check(textRows(before) + QList<PDFModel>{photoRow()}, std::to_string(before) + " rows before the photo");
}

TEST_F(PDFTableKeepTogetherTest, APictureRowInsideTheFormStaysWithItsTitle)
{
    for (int before : {8, 11, 14})
        check(textRows(before) + QList<PDFModel>{photoRow()} + textRows(3),
              std::to_string(before) + " rows before the photo, 3 after");
}

TEST_F(PDFTableKeepTogetherTest, LongTextsTakeTheirLastPartToThePictureAndTheFoot)
{
    // Longer than a page: split as before, the end kept with what follows.
    check(textRows(3) + QList<PDFModel>{photoRow(QStringLiteral("Photo-row"), longText(700))},
          "a photo row whose answer fills pages");
    // After five rows, a last answer of these lengths ends where the foot
    // would not fit below it: on the first page, on the second after a
    // split, and after several pages.
    for (int words : {48, 160, 716})
        check(textRows(5) + QList<PDFModel>{PDFModel(QStringLiteral("Row-long"), longText(words))},
              "a last row of " + std::to_string(words) + " words");
}

} // namespace
