// The preview's search finds each word a form's PDF shows by the text that was
// typed, in every script: vowel signs and tone marks over and under letters,
// conjuncts, points and vowel marks of right-to-left words, joined letters.
#include "PreviewTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QRegularExpression>

namespace {

TEST_F(PreviewTest, SearchFindsEveryWordOfAFormByItsTypedTextInEveryScript)
{
    const struct {
        const char *script;
        QString words;
    } rows[] = {
        {"Thai", QString::fromUtf8("สวัสดี ครับ ขอบคุณ กรุงเทพ สัญญา ลายเซ็น ผู้ตรวจ ถูกต้อง")},
        {"Lao", QString::fromUtf8("ວັນທີ ນາມສະກຸນ ອະນຸມັດ ສິນຄ້າ")},
        {"Khmer", QString::fromUtf8("ចំនួន ភាសាខ្មែរ")},
        {"Myanmar", QString::fromUtf8("ရက်စွဲ ဖုန်း နံပါတ် မှန်ကန်")},
        {"Gurmukhi", QString::fromUtf8("ਜਾਂਚ ਪੰਜਾਬੀ")},
        {"Devanagari", QString::fromUtf8("नमस्ते क्षेत्र")},
        {"Bengali", QString::fromUtf8("স্বাক্ষর কোথায়")},
        {"Tamil", QString::fromUtf8("கையொப்பம் வணக்கம்")},
        {"Hebrew with points", QString::fromUtf8("שָׁלוֹם מְדִינָה בְּדִיקָה")},
        {"Arabic with harakat", QString::fromUtf8("مَرْحَبًا شُكْرًا مُدِير")},
        // Lam and alef are drawn as one glyph.
        {"Arabic", QString::fromUtf8("ملاحظة")},
        // A final ae is a joined form no character stands for.
        {"Uyghur", QString::fromUtf8("ئۇيغۇرچە تىلى")},
        // As some keyboards type it: letters followed by their marks.
        {"Vietnamese", QString::fromUtf8("Tiếng Việt").normalized(QString::NormalizationForm_D)},
        // Punctuation drawn in another font, touching the marks.
        {"Punctuation", QString::fromUtf8("ที่นี่. (นามสกุล) ผู้-จัดการ ສະບາຍດີ!")},
    };
    QList<PDFModel> list;
    for (const auto &row : rows)
        list.append(PDFModel(QString::fromLatin1(row.script), row.words));
    PDFCreator creator(list, QStringLiteral("Words"), QStringLiteral("Scripts"), PDFFont::large, std::nullopt,
                       std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(creator.result().isWritten()) << creator.result().reason().toStdString();
    auto *screen = open(QStringLiteral("Scripts"), QStringLiteral("Words.pdf"));
    ASSERT_TRUE(drawn(screen));
    auto *field = find<QLineEdit>("previewSearch");
    auto *count = find<QLabel>("previewSearchCount");
    ASSERT_NE(field, nullptr);
    for (const auto &row : rows) {
        for (QString word : row.words.split(QLatin1Char(' '))) {
            word.remove(QRegularExpression(QStringLiteral("^[(]|[.!)]$")));
            field->setText(word);
            // Each word stands once in the form.
            EXPECT_TRUE(QTest::qWaitFor([&] { return count->text() == "1 / 1"; }, 2000))
                << row.script << " " << word.toStdString() << ": " << count->text().toStdString();
        }
    }
}

// QtPdf's text of a form (what it copies) holds each row as typed, its words
// apart. Qt sets some marks past the origin of the letter after them (the
// vowel sign over the second letter of "สวัสดี"): that letter, a step back,
// starts a run of its own. A word joined into one run across such a step
// runs back on itself, and QtPdf lost the space after it. A word whose run
// ended in a mark of no advance (the vowel sign ending "नमस्ते") or in a glyph
// wider than six spaces ("ண்" ending "எண்") lost it too.
TEST_F(PreviewTest, QtPdfReadsEachRowOfAFormAsTypedWithItsWordsApart)
{
    const struct {
        const char *script;
        QString text;
    } rows[] = {
        {"Thai", QString::fromUtf8("สวัสดี ครับ ขอบคุณ กรุงเทพ สัญญา ลายเซ็น ผู้ตรวจ ถูกต้อง")},
        {"Thai punctuation", QString::fromUtf8("ที่นี่. (นามสกุล) ผู้-จัดการ")},
        {"Lao", QString::fromUtf8("ວັນທີ ນາມສະກຸນ ອະນຸມັດ ສິນຄ້າ")},
        {"Khmer", QString::fromUtf8("ចំនួន ភាសាខ្មែរ")},
        {"Tamil", QString::fromUtf8("கையொப்பம் வணக்கம்")},
        {"Hebrew with points", QString::fromUtf8("שָׁלוֹם מְדִינָה בְּדִיקָה")},
        {"Devanagari", QString::fromUtf8("नमस्ते क्षेत्र")},
        {"Devanagari among Latin", QString::fromUtf8("Site नमस्ते दुनिया visit")},
        {"Myanmar", QString::fromUtf8("ရက်စွဲ ဖုန်း")},
        {"Tamil ending in a wide letter", QString::fromUtf8("அலுவலகம் எண் விவரம்")},
    };
    QList<PDFModel> list;
    for (const auto &row : rows)
        list.append(PDFModel(QString::fromLatin1(row.script), row.text));
    PDFCreator creator(list, QStringLiteral("Rows"), QStringLiteral("Scripts"), PDFFont::large, std::nullopt,
                       std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(creator.result().isWritten()) << creator.result().reason().toStdString();
    QPdfDocument reader;
    ASSERT_EQ(reader.load(creator.filePath()), QPdfDocument::Error::None);
    QString shown;
    for (int page = 0; page < reader.pageCount(); ++page)
        shown += reader.getAllText(page).text() + QLatin1Char('\n');
    shown = shown.simplified();
    for (const auto &row : rows)
        EXPECT_EQ(shown.count(row.text), 1) << row.script << ": " << shown.toStdString();
}

} // namespace
