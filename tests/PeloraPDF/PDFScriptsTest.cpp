// Every script a form may be filled in, drawn and copied with only the fonts
// the app loads itself. The cases run in a process of their own whose
// fontconfig offers no font at all: a script whose font the app does not load
// then prints as empty boxes on any machine, whatever fonts it has installed.
#include "PDFTableLayout.h"
#include "PDFTestSupport.h"
#include "PDFTools.h"
#include "PDFTypefaces.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

namespace {

using PDFTools::Word;

// Run only in the process the last test starts (hence DISABLED_).
class PDFScriptsTest : public PDFTestBase {
protected:
    QString make(const QList<PDFModel> &rows, const QString &folder)
    {
        PDFCreator creator(rows, QStringLiteral("Form"), folder, PDFFont(), std::nullopt, std::nullopt, std::nullopt,
                           std::nullopt);
        EXPECT_TRUE(creator.result().isWritten()) << creator.result().reason().toStdString();
        const QString path = pdfPath(folder, QStringLiteral("Form"));
        EXPECT_EQ(PDFTools::qpdfCheck(path), QString());
        return path;
    }
};

// The process sees the fonts the app loads and Qt's generic names, nothing else.
TEST_F(PDFScriptsTest, DISABLED_OnlyTheFontsTheAppLoadsAreOffered)
{
    PDFTypefaces::load();
    const QStringList loaded = QStringList{PDFTypefaces::family()} + PDFTypefaces::fallbackFamilies();
    for (const QString &family : QFontDatabase::families()) {
        const bool generic = family == "Sans Serif" || family == "Serif" || family == "Monospace";
        // A collection's other faces ("WenQuanYi Micro Hei Mono") come with it.
        const bool fromTheApp =
            std::any_of(loaded.begin(), loaded.end(), [&](const QString &f) { return family.startsWith(f); });
        EXPECT_TRUE(generic || fromTheApp) << family.toStdString() << " is offered by the system";
    }
}

// What a reader copies, searches and reads aloud is what was typed, in every
// script: each value cell, cut out of the page, gives back its row's text.
TEST_F(PDFScriptsTest, DISABLED_EachScriptCopiesAsItWasTyped)
{
    const struct {
        const char *name;
        const char *typed;
    } rows[] = {
        {"Latin", "Office floor, a waffle in the fjord"},
        {"Greek", "Καλημέρα κόσμε"},
        {"Cyrillic", "Привет, мир"},
        {"Hebrew", "שלום עולם"},
        {"Arabic", "مرحبا بالعالم"},
        {"CJK", "中文字体 日本語のテキスト 한국어"},
        {"Devanagari", "नमस्ते दुनिया, क्षेत्र की लिपि"},
        {"Bengali", "বাংলা লিপি কোথায়"},
        {"Tamil", "தமிழ் எழுத்து கொண்டு"},
        {"Telugu", "తెలుగు లిపి"},
        {"Gujarati", "ગુજરાતી લિપિ"},
        {"Gurmukhi", "ਗੁਰਮੁਖੀ ਲਿਪੀ"},
        {"Thai", "ภาษาไทย ที่นี่"},
        {"Lao", "ພາສາລາວ ທີ່ນີ້"},
        {"Khmer", "ភាសាខ្មែរ"},
        {"Myanmar", "မြန်မာဘာသာ"},
        {"Sinhala", "සිංහල භාෂාව"},
        {"Georgian", "ქართული ენა"},
        {"Armenian", "Հայերեն լեզու"},
        {"Ethiopic", "ግዕዝ ፊደል"},
        // Vowel signs and tone marks over and under letters, points and
        // vowel marks of right-to-left words, letters drawn as one glyph,
        // marks typed after their letters.
        {"ThaiVowels", "สวัสดี ผู้ตรวจ อนุมัติ"},
        {"LaoVowels", "ອະນຸມັດ ວັນທີ"},
        {"KhmerSigns", "ចំនួន"},
        {"HebrewPoints", "שָׁלוֹם עוֹלָם"},
        {"ArabicHarakat", "مَرْحَبًا بِالْعَالَمِ"},
        {"LamAlef", "ملاحظة"},
        {"UyghurFinalAe", "ئۇيغۇرچە تىلى"},
        {"ThaiPunctuation", "ที่นี่. (นามสกุล)"},
        {"ThaiHyphen", "ผู้-จัดการ"},
        {"Decomposed", "Tie\xCC\x82\xCC\x81ng Vie\xCC\xA3\xCC\x82t"},
    };
    QList<PDFModel> list;
    for (const auto &row : rows)
        list.append(PDFModel(QString::fromLatin1(row.name), QString::fromUtf8(row.typed)));
    const QString path = make(list, QStringLiteral("Scripts"));
    const QList<Word> words = PDFTools::words(path);
    // Each title's word, where its row starts.
    QList<const Word *> titles;
    for (const auto &row : rows) {
        const auto title =
            std::find_if(words.begin(), words.end(), [&](const Word &w) { return w.text == QLatin1String(row.name); });
        ASSERT_NE(title, words.end()) << row.name;
        titles.append(&*title);
    }
    // The value column between two heights of a page.
    const auto valueCell = [&](int page, qreal top, qreal bottom) {
        const PDFTools::Result cell = PDFTools::run(
            "pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-x",
                          QString::number(int(PDFTableLayout::bodyX) - 2), "-y", QString::number(int(top)), "-W",
                          QString::number(int(PDFTableLayout::cellWidth) + 4), "-H", QString::number(int(bottom - top)),
                          "-enc", "UTF-8", path, "-"});
        return QString::fromUtf8(cell.out);
    };
    for (qsizetype i = 0; i < titles.size(); ++i) {
        // From the row's title to the next one; a value whose line did not
        // fit below its title goes on at the top of the next page.
        const Word &title = *titles[i];
        const Word *next = i + 1 < titles.size() ? titles[i + 1] : nullptr;
        const bool samePage = next && next->page == title.page;
        QString copied =
            valueCell(title.page, title.box.top() - 4, samePage ? next->box.top() - 4 : PDFTableLayout::textLimit + 4);
        if (next && !samePage)
            copied += valueCell(next->page, PDFTableLayout::margin - 4, next->box.top() - 4);
        // Readers mark a right-to-left line with embedding controls: no characters of the text.
        copied.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}\\f]")));
        EXPECT_EQ(copied.trimmed(), QString::fromUtf8(rows[i].typed)) << rows[i].name;
    }
}

// A glyph no font has, drawn as the empty box, is looked for in each row.
TEST_F(PDFScriptsTest, DISABLED_EveryScriptIsDrawnWithAGlyphFromAnEmbeddedFont)
{
    // Scripts DejaVu lacks come from the fallbacks named for them (sans
    // serif like the rest of the page, whatever the system would pick).
    const struct {
        const char *name;
        QString text;
        const char *font;
    } samples[] = {
        {"Emoji", QString::fromUtf8("👍 🏽 👍🏽 😀 ☀ ★ ✓ ♥ ☎"), "Symbola"},
        {"Hebrew", QString::fromUtf8("שלום עולם"), "DejaVuSans"},
        {"Arabic", QString::fromUtf8("مرحبا بالعالم"), "DejaVuSans"},
        {"Chinese", QString::fromUtf8("中文字体测试"), "WenQuanYiMicroHei"},
        {"Japanese", QString::fromUtf8("日本語のテキスト"), "WenQuanYiMicroHei"},
        {"Korean", QString::fromUtf8("한국어 텍스트"), "WenQuanYiMicroHei"},
        {"Marks", QString::fromUtf8("e\u0301 a\u0308 n\u0303 o\u0302\u0323 Z\u030C"), "DejaVuSans"},
        {"Devanagari", QString::fromUtf8("नमस्ते क्षेत्र"), "NotoSansDevanagari"},
        {"Bengali", QString::fromUtf8("বাংলা লিপি"), "NotoSansBengali"},
        {"Tamil", QString::fromUtf8("தமிழ் எழுத்து"), "NotoSansTamil"},
        {"Telugu", QString::fromUtf8("తెలుగు లిపి"), "NotoSansTelugu"},
        {"Gujarati", QString::fromUtf8("ગુજરાતી લિપિ"), "NotoSansGujarati"},
        {"Gurmukhi", QString::fromUtf8("ਗੁਰਮੁਖੀ ਲਿਪੀ"), "NotoSansGurmukhi"},
        {"Thai", QString::fromUtf8("ภาษาไทย ที่นี่"), "NotoSansThai"},
        {"Lao", QString::fromUtf8("ພາສາລາວ"), "DejaVuSans"},
        {"Khmer", QString::fromUtf8("ភាសាខ្មែរ"), "NotoSansKhmer"},
        {"Myanmar", QString::fromUtf8("မြန်မာဘာသာ"), "NotoSansMyanmar"},
        {"Sinhala", QString::fromUtf8("සිංහල භාෂාව"), "NotoSansSinhala"},
        {"Georgian", QString::fromUtf8("ქართული ენა"), "DejaVuSans"},
        {"Armenian", QString::fromUtf8("Հայերեն լեզու"), "DejaVuSans"},
        {"Ethiopic", QString::fromUtf8("ግዕዝ ፊደል"), "NotoSansEthiopic"},
    };
    QList<PDFModel> list{PDFModel(QStringLiteral("Missing"), QString::fromUtf8("\U0010FFFD"))};
    for (const auto &s : samples)
        list.append(PDFModel(QString::fromLatin1(s.name), s.text));
    const QString path = make(list, QStringLiteral("Scripts"));

    // Embedded, and only what the page uses: far less than the font's file.
    const QStringList fonts =
        QString::fromUtf8(PDFTools::run("pdffonts", {path}).out).split('\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_GE(fonts.size(), 3 + 11) << fonts.join('\n').toStdString(); // DejaVu, two fallbacks, the scripts
    for (const QString &line : fonts) {
        const QStringList columns = line.simplified().split(' ');
        EXPECT_EQ(columns.at(columns.size() - 5), "yes") << line.toStdString(); // embedded
    }
    for (const auto &s : samples)
        EXPECT_FALSE(PDFTools::glyphsDrawnIn(path, QString::fromLatin1(s.font)).isEmpty()) << s.name << " " << s.font;
    for (const auto &[name, embedded] : PDFTools::embeddedFontSizes(path)) {
        const QFileInfo file(QStringLiteral("/usr/share/fonts/truetype/noto/") + name + QStringLiteral(".ttf"));
        if (file.exists()) {
            EXPECT_LT(embedded, file.size() / 3) << name.toStdString();
        }
    }

    constexpr int dpi = 144;
    constexpr qreal scale = dpi / 72.0;
    const QList<QImage> pages = PDFTools::renderAll(path, dpi);
    const QList<Word> words = PDFTools::words(path);
    // The value cell beside a title, and its page.
    const auto valueCell = [&](const QString &title, int *page) {
        for (const Word &w : words)
            if (w.text == title) {
                *page = w.page;
                return QRect(int(PDFTableLayout::bodyX * scale), int((w.box.top() - 6) * scale),
                             int(PDFTableLayout::cellWidth * scale), int((w.box.height() + 12) * scale));
            }
        return QRect();
    };
    const auto isDark = [&](const QImage &page, int x, int y) { return qGray(page.pixel(x, y)) < 128; };
    int tofuPage = 0;
    const QRect tofuCell = valueCell(QStringLiteral("Missing"), &tofuPage);
    ASSERT_GT(tofuPage, 0);
    const QImage &tofuImage = pages.at(tofuPage - 1);
    QRect tofu;
    for (int y = tofuCell.top(); y <= tofuCell.bottom(); ++y)
        for (int x = tofuCell.left(); x <= tofuCell.right(); ++x)
            if (isDark(tofuImage, x, y))
                tofu = tofu.united(QRect(x, y, 1, 1));
    ASSERT_GT(tofu.width(), 4);
    ASSERT_GT(tofu.height(), 8);
    // Where the missing glyph's box, white inside included, matches the page.
    const auto findsTofu = [&](const QImage &page, const QRect &cell) {
        const int area = tofu.width() * tofu.height();
        for (int y = cell.top(); y + tofu.height() <= cell.bottom(); ++y)
            for (int x = cell.left(); x + tofu.width() <= cell.right(); ++x) {
                int differ = 0;
                for (int dy = 0; dy < tofu.height() && differ * 20 <= area; ++dy)
                    for (int dx = 0; dx < tofu.width(); ++dx)
                        differ +=
                            isDark(page, x + dx, y + dy) != isDark(tofuImage, tofu.x() + dx, tofu.y() + dy) ? 1 : 0;
                if (differ * 20 <= area)
                    return true;
            }
        return false;
    };
    for (const auto &s : samples) {
        int page = 0;
        const QRect cell = valueCell(QString::fromLatin1(s.name), &page);
        ASSERT_FALSE(cell.isNull()) << s.name;
        EXPECT_GT(PDFTools::darkPixels(pages.at(page - 1), cell, 128), 50) << s.name;
        EXPECT_FALSE(findsTofu(pages.at(page - 1), cell)) << s.name << " has a character drawn as an empty box";
    }
}

// Scripts whose letters change with their neighbours are drawn shaped: the
// glyphs the page shows are the ones shaping picks, not one per character.
TEST_F(PDFScriptsTest, DISABLED_ShapedScriptsComeOutShaped)
{
    const QString path = make({PDFModel(QStringLiteral("Conjunct"), QString::fromUtf8("क्ष")),
                               PDFModel(QStringLiteral("Tone"), QString::fromUtf8("ก่ กี่"))},
                              QStringLiteral("Shaping"));
    // Ka, virama and ssa make one conjunct glyph.
    EXPECT_EQ(PDFTools::glyphsDrawnIn(path, QStringLiteral("NotoSansDevanagari")).size(), 1);
    // The tone mark sits low over a bare consonant and high over a vowel
    // mark: two different glyphs for the one character.
    const QList<int> thai = PDFTools::glyphsDrawnIn(path, QStringLiteral("NotoSansThai"));
    ASSERT_EQ(thai.size(), 5);
    EXPECT_EQ(thai.at(0), thai.at(2)); // ko kai, twice
    EXPECT_NE(thai.at(1), thai.at(4)); // the tone mark, low and high
}

// Runs the cases above in a process whose fontconfig knows no font folder.
TEST(PDFScriptsWithTheAppsFontsTest, EveryScriptIsDrawnAndCopiedWithTheFontsTheAppLoads)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile config(folder.filePath(QStringLiteral("fonts.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                 "<fontconfig><cachedir>" +
                 folder.filePath(QStringLiteral("cache")).toUtf8() + "</cachedir></fontconfig>\n");
    config.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), config.fileName());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=PDFScriptsTest.*")});
    const bool finished = child.waitForFinished(120000);
    const std::string said = child.readAll().toStdString();
    ASSERT_TRUE(finished) << said;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << said;
    EXPECT_EQ(child.exitCode(), 0) << said;
    EXPECT_NE(said.find("[  PASSED  ] 4 tests."), std::string::npos) << said;
}

} // namespace
