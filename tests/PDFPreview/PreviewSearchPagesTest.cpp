// The preview's search finds every word a form's PDF prints, as often as it is
// printed, on every page: pages with the table's two columns and the gap
// between them, an Arabic form, and forms of every script over several pages.
#include "PreviewTestSupport.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// How often a search for query finds it in text: the search ignores case, and
// a space in it stands for any run of white space.
int occurrences(const QString &text, const QString &query)
{
    QString pattern = QRegularExpression::escape(query);
    pattern.replace(QLatin1String("\\ "), QLatin1String("\\s+"));
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    int count = 0;
    for (auto it = re.globalMatch(text); it.hasNext(); it.next())
        ++count;
    return count;
}

QStringList wordsOf(const QString &text)
{
    QString plain = text;
    plain.replace(QRegularExpression(QStringLiteral("[,.!()]")), QStringLiteral(" "));
    QStringList words = plain.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    words.removeDuplicates();
    return words;
}

struct Form {
    const char *name;
    QList<PDFModel> rows;
    // What is searched for; each must be found as often as the form prints it.
    QStringList queries;
    int minimumPages;
};

Form latinForm()
{
    Form form{"40 rows in Latin", {}, {QStringLiteral("Answer")}, 4};
    for (int i = 0; i < 40; ++i) {
        form.rows.append(PDFModel(QStringLiteral("Question %1").arg(i),
                                  QStringLiteral("Answer text for row %1. ").arg(i).repeated(3).trimmed()));
        form.queries.append(QStringLiteral("Question %1").arg(i));
    }
    return form;
}

Form arabicForm()
{
    const QString sentences[] = {
        QString::fromUtf8("هذا نص عربي طويل لأن النموذج يحتاج إلى ملاحظة واضحة من المفتش قبل التوقيع على الطلب"),
        QString::fromUtf8("شارع الملك فيصل في الرياض رقم الهاتف غير متوفر لأن الخط مقطوع منذ اليوم الأول من الشهر"),
        QString::fromUtf8("تمت الموافقة على الطلب بعد المراجعة ولا توجد ملاحظات أخرى لأن كل شيء صحيح وكامل"),
    };
    const QString titles[] = {QString::fromUtf8("ملاحظة"), QString::fromUtf8("العنوان"), QString::fromUtf8("الحالة")};
    Form form{"7 rows in Arabic", {}, {QStringLiteral("Scripts")}, 1};
    QString typed;
    for (int i = 0; i < 7; ++i) {
        const QString body = sentences[i % 3] + QLatin1Char(' ') + sentences[(i + 1) % 3];
        form.rows.append(PDFModel(titles[i % 3], body));
        typed += titles[i % 3] + QLatin1Char(' ') + body + QLatin1Char(' ');
    }
    form.queries += wordsOf(typed);
    return form;
}

Form everyScriptForm()
{
    const struct {
        const char *script;
        const char *text;
    } scripts[] = {
        {"Latin", "Office floor, a waffle in the fjord"},
        {"Greek", "Καλημέρα κόσμε"},
        {"Cyrillic", "Привет, мир"},
        {"Hebrew", "שלום עולם"},
        {"Hebrew with brackets", "שלום (עולם) 123"},
        {"Hebrew with points", "שָׁלוֹם מְדִינָה בְּדִיקָה"},
        {"Arabic", "مرحبا بالعالم"},
        {"Arabic with harakat", "مَرْحَبًا شُكْرًا مُدِير"},
        {"Lam and alef", "ملاحظة لأن"},
        {"Uyghur", "ئۇيغۇرچە تىلى"},
        {"Chinese, Japanese, Korean", "中文字体 日本語のテキスト 한국어"},
        {"Devanagari", "नमस्ते क्षेत्र लिपि"},
        {"Bengali", "স্বাক্ষর কোথায়"},
        {"Tamil", "கையொப்பம் வணக்கம்"},
        {"Telugu", "తెలుగు లిపి"},
        {"Gujarati", "ગુજરાતી લિપિ"},
        {"Gurmukhi", "ਜਾਂਚ ਪੰਜਾਬੀ"},
        {"Thai", "สวัสดี ครับ ผู้ตรวจ ถูกต้อง"},
        // The marks of the last word of a line stand past the origin of the
        // space after it.
        {"Lao", "ພາສາລາວ ທີ່ນີ້"},
        {"Khmer", "ចំនួន ភាសាខ្មែរ"},
        {"Myanmar", "ရက်စွဲ ဖုန်း မှန်ကန်"},
        {"Sinhala", "සිංහල භාෂාව"},
        {"Georgian", "ქართული ენა"},
        {"Armenian", "Հայերեն լեզու"},
        {"Ethiopic", "ግዕዝ ፊደል"},
    };
    Form form{"every script", {}, {QString::fromUtf8("(עולם)")}, 4};
    for (const auto &s : scripts) {
        const QString text = QString::fromUtf8(s.text);
        const QStringList words = wordsOf(text);
        // Rows titled in their own script (QtPdf reads a left-to-right title
        // and a right-to-left value on one line in one direction), two a
        // script and a few lines each, so the form runs over pages.
        for (int i = 0; i < 2; ++i)
            form.rows.append(PDFModel(words.at(i % words.size()), QStringList(4, text).join(QLatin1Char(' '))));
        form.queries += words;
    }
    return form;
}

TEST_F(PreviewTest, SearchFindsEveryPrintedWordAsOftenAsItIsPrintedOnEveryPage)
{
    const Form forms[] = {latinForm(), arabicForm(), everyScriptForm()};
    auto *field = find<QLineEdit>("previewSearch");
    for (const Form &form : forms) {
        SCOPED_TRACE(form.name);
        PDFCreator creator(form.rows, QString::fromLatin1(form.name), QStringLiteral("Scripts"), PDFFont::large,
                           std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        ASSERT_TRUE(creator.result().isWritten()) << creator.result().reason().toStdString();
        ASSERT_GE(creator.currentPage(), form.minimumPages);
        // What the page prints besides the rows: the heading and the header bar.
        QString typed = QStringLiteral("Scripts\nField\nValue");
        for (const PDFModel &row : form.rows)
            typed += QLatin1Char('\n') + row.title + QLatin1Char('\n') + row.body;

        auto *screen = open(QStringLiteral("Scripts"), QString::fromLatin1(form.name) + QStringLiteral(".pdf"));
        ASSERT_TRUE(drawn(screen));
        field = find<QLineEdit>("previewSearch");
        auto *count = find<QLabel>("previewSearchCount");
        ASSERT_NE(field, nullptr);
        ASSERT_NE(count, nullptr);
        for (const QString &query : form.queries) {
            const int printed = occurrences(typed, query);
            ASSERT_GT(printed, 0) << query.toStdString();
            const QString wanted = QStringLiteral("1 / %1").arg(printed);
            field->setText(query);
            // Results come page by page: wait for the count wanted, or for the
            // count to stay the same a while.
            QString last;
            QElapsedTimer still;
            still.start();
            (void)QTest::qWaitFor(
                [&] {
                    if (count->text() != last) {
                        last = count->text();
                        still.restart();
                    }
                    return last == wanted || still.elapsed() > 2000;
                },
                20000);
            EXPECT_EQ(count->text(), wanted) << query.toStdString();
        }
        field->clear();
        leave();
    }
}

} // namespace
