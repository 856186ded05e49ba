/*
 * Tests FormsUtility's lookups in two groups. The first needs no database and pins the exact
 * mapping between the builder's titles and PeloraRowInputTypes both ways, including the kinds with
 * no title. The fixtures store PDF settings, a letterhead, template rows and forms in a TempRoot
 * database, then check that pdfLogo, watermarkText, companyText and the template-name queries turn
 * what is stored into values, give no value when nothing is stored or the database is unavailable,
 * and give whole values to a worker thread reading while the main thread saves.
 */
#include "FormsUtility.h"
#include "CompanyNameLocalStore.h"
#include "PDFSettingsLocalStore.h"
#include "PeloraFormEntity.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"
#include "TempRoot.h"
#include "UnavailableDatabase.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>

#include <atomic>
#include <thread>

namespace {

using Kind = PeloraRowInputTypes;

TEST(FormsUtilityTest, InputTypeMapsTheKindTitlesExactly)
{
    // Matching is exact: case, a trailing blank or a kind's own text map to nothing, while two
    // titles, "AR Measuring" and "AR measurement", both map to ARMeasuring.
    const struct {
        const char *title;
        std::optional<Kind> kind;
    } cases[] = {
        {"Text box", Kind::SimpleTextField},
        {"Number box", Kind::NumericTextField},
        {"Date picker", Kind::DatePicker},
        {"Timer picker", Kind::TimePicker},
        {"Multi line text", Kind::InfiniteText},
        {"Toggle button", Kind::Switch},
        {"Counter button", Kind::Stepper},
        {"Options picker", Kind::Picker},
        {"Multi options picker", Kind::MultiPicker},
        {"Add image", Kind::ImagePicker},
        {"Add video", Kind::VideoPicker},
        {"AR Measuring", Kind::ARMeasuring},
        {"Scan text", Kind::ScanText},
        {"Scan barcode", Kind::ScanBarcode},
        {"Master detail", Kind::MasterDetail},
        {"Master detail simple", Kind::MasterDetailSimple},
        {"Simple bullet list", Kind::SimpleBulletList},
        {"Location text", Kind::Location},
        {"AR measurement", Kind::ARMeasuring},
        {"Sign In Google", Kind::GoogleSignIn},
        // Case, blanks and the kinds' own texts are not titles.
        {"text box", std::nullopt},
        {"Text box ", std::nullopt},
        {"AR MEASURING", std::nullopt},
        {"Sign in Google", std::nullopt},
        {"Simple Text Field", std::nullopt},
        {"Signature", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormsUtility::inputType(QString::fromUtf8(c.title)), c.kind) << c.title;
}

TEST(FormsUtilityTest, KindTitleIsTheInverseWithARMeasuringSavedAsARMeasuring)
{
    const struct {
        std::optional<Kind> kind;
        std::optional<QString> title;
    } cases[] = {
        {Kind::SimpleTextField, QStringLiteral("Text box")},
        {Kind::NumericTextField, QStringLiteral("Number box")},
        {Kind::InfiniteText, QStringLiteral("Multi line text")},
        {Kind::DatePicker, QStringLiteral("Date picker")},
        {Kind::TimePicker, QStringLiteral("Timer picker")},
        {Kind::Picker, QStringLiteral("Options picker")},
        {Kind::MultiPicker, QStringLiteral("Multi options picker")},
        {Kind::Switch, QStringLiteral("Toggle button")},
        {Kind::Stepper, QStringLiteral("Counter button")},
        {Kind::ImagePicker, QStringLiteral("Add image")},
        {Kind::VideoPicker, QStringLiteral("Add video")},
        {Kind::ScanText, QStringLiteral("Scan text")},
        {Kind::ScanBarcode, QStringLiteral("Scan barcode")},
        {Kind::MasterDetail, QStringLiteral("Master detail")},
        {Kind::MasterDetailSimple, QStringLiteral("Master detail simple")},
        {Kind::SimpleBulletList, QStringLiteral("Simple bullet list")},
        {Kind::Location, QStringLiteral("Location text")},
        {Kind::ARMeasuring, QStringLiteral("AR Measuring")},
        {Kind::GoogleSignIn, QStringLiteral("Sign In Google")},
        {Kind::FormBuilderTextField, std::nullopt},
        {Kind::FormBuilderPwdTextField, std::nullopt},
        {Kind::FormBuilderOptionsTextView, std::nullopt},
        {Kind::Slider, std::nullopt},
        {Kind::PasswordTextField, std::nullopt},
        {Kind::Signature, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    // One case per kind plus the missing kind, so a kind added without a case fails here.
    ASSERT_EQ(std::size(cases), peloraRowInputTypesCount + 1); // every kind
    for (const auto &c : cases) {
        // textValue only names the failing case in the message.
        const std::string name = c.kind ? textValue(*c.kind).toStdString() : "(none)";
        EXPECT_EQ(FormsUtility::kindTitle(c.kind), c.title) << name;
        // A saved row's title maps back to its kind.
        if (c.title) {
            EXPECT_EQ(FormsUtility::inputType(*c.title), c.kind) << name;
        }
    }
}

class FormsUtilityStoredTest : public ::testing::Test {
protected:
    void TearDown() override { ObjectDatabase::closeThreadConnections(); }

    // ASSERT_FALSE inside a void helper returns from the helper only; the calling test goes on.
    static void saveSettings(std::optional<QByteArray> logo, std::optional<QString> watermark)
    {
        PDFSettings settings;
        settings.logoImage = std::move(logo);
        settings.watermark = std::move(watermark);
        ASSERT_FALSE(PDFSettingsLocalStore().save(settings));
    }
    static void saveLetterhead(std::optional<QString> name, std::optional<QString> detail1 = {},
                               std::optional<QString> detail2 = {}, std::optional<QString> contact = {})
    {
        CompanyName letterhead;
        letterhead.companyName = std::move(name);
        letterhead.companyDetail_1 = std::move(detail1);
        letterhead.companyDetail_2 = std::move(detail2);
        letterhead.companyContact = std::move(contact);
        ASSERT_FALSE(CompanyNameLocalStore().save(letterhead));
    }
    // Encodes a filled image as JPEG at quality 50 in memory, bytes that pdfLogo can decode back
    // to the same size.
    static QByteArray jpeg(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(20, 40, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 50);
        return bytes;
    }

    TempRoot root;
};

TEST_F(FormsUtilityStoredTest, NothingStoredGivesNoValues)
{
    EXPECT_EQ(FormsUtility::pdfLogo(), std::nullopt);
    EXPECT_EQ(FormsUtility::watermarkText(), std::nullopt);
    EXPECT_EQ(FormsUtility::companyText(), std::nullopt);
}

TEST_F(FormsUtilityStoredTest, PdfLogoIsTheDecodedStoredLogo)
{
    // No logo, undecodable bytes and empty bytes all give no value; only decodable bytes give an
    // image of their size.
    saveSettings(std::nullopt, QStringLiteral("Draft"));
    EXPECT_EQ(FormsUtility::pdfLogo(), std::nullopt);
    saveSettings(QByteArray("not a picture"), std::nullopt);
    EXPECT_EQ(FormsUtility::pdfLogo(), std::nullopt);
    saveSettings(QByteArray(), std::nullopt);
    EXPECT_EQ(FormsUtility::pdfLogo(), std::nullopt);
    saveSettings(jpeg(QSize(120, 40)), std::nullopt);
    const std::optional<QImage> logo = FormsUtility::pdfLogo();
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->size(), QSize(120, 40));
}

TEST_F(FormsUtilityStoredTest, WatermarkTextKeepsABlankButNotTheEmptyText)
{
    // The empty string counts as missing, but a single blank is kept.
    const struct {
        std::optional<QString> stored;
        std::optional<QString> expected;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral(" "), QStringLiteral(" ")},
        {QStringLiteral("Confidential"), QStringLiteral("Confidential")},
    };
    for (const auto &c : cases) {
        saveSettings(std::nullopt, c.stored);
        EXPECT_EQ(FormsUtility::watermarkText(), c.expected) << c.stored.value_or("(none)").toStdString();
    }
}

TEST_F(FormsUtilityStoredTest, CompanyTextAlwaysHoldsThreeLineFeeds)
{
    // The four fields are joined with line feeds, a missing field counting as empty: only "Name"
    // stored gives "Name\n\n\n".
    const struct {
        std::optional<QString> name, detail1, detail2, contact;
        QString expected;
    } cases[] = {
        {QStringLiteral("Name"), {}, {}, {}, QStringLiteral("Name\n\n\n")},
        {{}, {}, {}, {}, QStringLiteral("\n\n\n")},
        {QString(), QString(), QString(), QString(), QStringLiteral("\n\n\n")},
        {QStringLiteral("Acme"), QStringLiteral("1 Road"), QStringLiteral("Town"), QStringLiteral("+1 555"),
         QStringLiteral("Acme\n1 Road\nTown\n+1 555")},
        {{}, {}, {}, QStringLiteral("+1 555"), QStringLiteral("\n\n\n+1 555")},
    };
    for (const auto &c : cases) {
        saveLetterhead(c.name, c.detail1, c.detail2, c.contact);
        EXPECT_EQ(FormsUtility::companyText(), c.expected) << c.expected.toStdString();
    }
}

TEST_F(FormsUtilityStoredTest, WithoutADatabaseEveryStoredValueIsNone)
{
    saveSettings(jpeg(QSize(8, 8)), QStringLiteral("Draft"));
    saveLetterhead(QStringLiteral("Acme"));
    UnavailableDatabase unavailable;
    // Once this holds, all three lookups must give no value although values were stored above.
    ASSERT_TRUE(unavailable.isInPlace());
    EXPECT_EQ(FormsUtility::pdfLogo(), std::nullopt);
    EXPECT_EQ(FormsUtility::watermarkText(), std::nullopt);
    EXPECT_EQ(FormsUtility::companyText(), std::nullopt);
}

// The PDF worker thread reads the settings with its own connection while the
// main thread keeps saving: every read is one whole saved letterhead.
TEST_F(FormsUtilityStoredTest, AWorkerThreadReadsWholeValuesWhileTheMainThreadSaves)
{
    saveSettings(jpeg(QSize(30, 10)), QStringLiteral("Draft"));
    saveLetterhead(QStringLiteral("Acme"), QStringLiteral("1 Road"), QStringLiteral("Town"), QStringLiteral("+1"));
    const QString first = QStringLiteral("Acme\n1 Road\nTown\n+1");
    const QString second = QStringLiteral("Zeta\n2 Lane\nCity\n+2");

    std::atomic<bool> saving{true};
    // missing counts reads with any value absent; torn counts reads whose text is neither whole
    // letterhead or whose logo or watermark differ.
    std::atomic<int> reads{0}, torn{0}, missing{0};
    std::thread worker([&] {
        // The worker makes at least 20 reads even if the saving loop ends first.
        while (saving.load() || reads.load() < 20) {
            const std::optional<QString> text = FormsUtility::companyText();
            const std::optional<QImage> logo = FormsUtility::pdfLogo();
            const std::optional<QString> watermark = FormsUtility::watermarkText();
            if (!text || !logo || !watermark)
                ++missing;
            else if ((*text != first && *text != second) || logo->size() != QSize(30, 10) ||
                     *watermark != QStringLiteral("Draft"))
                ++torn;
            ++reads;
        }
        // The worker closes its own thread's connections; TearDown closes only the main thread's.
        ObjectDatabase::closeThreadConnections();
    });
    for (int i = 0; i < 40; ++i) {
        // Odd i saves Acme, even i Zeta; the last, i = 39, is odd, so the final letterhead matches
        // first.
        if (i % 2)
            saveLetterhead(QStringLiteral("Acme"), QStringLiteral("1 Road"), QStringLiteral("Town"),
                           QStringLiteral("+1"));
        else
            saveLetterhead(QStringLiteral("Zeta"), QStringLiteral("2 Lane"), QStringLiteral("City"),
                           QStringLiteral("+2"));
    }
    saving = false;
    worker.join();
    EXPECT_GE(reads.load(), 20);
    EXPECT_EQ(missing.load(), 0);
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(FormsUtility::companyText(), first);
}

class FormsUtilityNamesTest : public FormsUtilityStoredTest {
protected:
    static void storeTemplateRow(const QString &title, const QString &templateName)
    {
        PeloraFormTemplate row;
        row.title = title;
        row.templateName = templateName;
        // The key comes from RecordKeys::templateRowKey, and the row is written straight to the
        // database.
        row.primaryId = RecordKeys::templateRowKey(title, templateName);
        ASSERT_FALSE(RealmDBHandler::shared().database()->write([&](WriteTransaction &t) { t.add(row); }));
    }
    static void storeForm(const QString &formId, const std::optional<QString> &templateName)
    {
        PeloraFormEntity form;
        form.formId = formId;
        form.template_ = templateName;
        ASSERT_FALSE(RealmDBHandler::shared().database()->write([&](WriteTransaction &t) { t.add(form); }));
    }
    // Results are sorted before comparing, so the order these functions return is not pinned.
    static std::optional<QStringList> sorted(std::optional<QStringList> names)
    {
        if (names)
            names->sort();
        return names;
    }
};

TEST_F(FormsUtilityNamesTest, TemplateNamesComeFromTemplateRowsAndSavedFormsEachOnce)
{
    storeTemplateRow(QStringLiteral("Name"), QStringLiteral("Inspection"));
    storeTemplateRow(QStringLiteral("Date"), QStringLiteral("Inspection"));
    storeTemplateRow(QStringLiteral("Name"), QStringLiteral("Site Inspection"));
    storeForm(QStringLiteral("Inspection_1"), QStringLiteral("Inspection"));
    storeForm(QStringLiteral("Old_1"), QStringLiteral("Old")); // its template rows were deleted
    storeForm(QStringLiteral("Old_2"), QStringLiteral("Old"));
    storeForm(QStringLiteral("PeloraForm_1"), std::nullopt);

    const struct {
        std::optional<QString> name;
        bool exists;
    } cases[] = {
        {QStringLiteral("Inspection"), true},   {QStringLiteral("Site Inspection"), true},
        {QStringLiteral("ion"), false},         {QStringLiteral("Inspection "), false},
        {QStringLiteral("inspection"), false},  {QStringLiteral(""), false},
        {QStringLiteral("Old"), false},         {std::nullopt, false},
    };
    // Only exact names of stored template rows exist; "Old" has forms but no rows, and substrings,
    // case, a trailing blank, empty and missing names fail.
    for (const auto &c : cases)
        EXPECT_EQ(FormsUtility::templateExists(c.name), c.exists) << c.name.value_or("<none>").toStdString();

    // templateNames reads template rows, formTemplateNames forms with a template name, and
    // allTemplateNames both, each name once: "Inspection" is in both yet listed once.
    EXPECT_EQ(sorted(FormsUtility::templateNames()), (QStringList{"Inspection", "Site Inspection"}));
    EXPECT_EQ(sorted(FormsUtility::formTemplateNames()), (QStringList{"Inspection", "Old"}));
    EXPECT_EQ(sorted(FormsUtility::allTemplateNames()), (QStringList{"Inspection", "Old", "Site Inspection"}));
}

TEST_F(FormsUtilityNamesTest, AnyFormTemplateIsThereOnceOneTemplateRowIsStored)
{
    // Only a stored template row makes this true.
    EXPECT_FALSE(FormsUtility::hasAnyFormTemplate());
    // A saved form whose template rows are gone is no template.
    storeForm(QStringLiteral("Old_1"), QStringLiteral("Old"));
    EXPECT_FALSE(FormsUtility::hasAnyFormTemplate());
    storeTemplateRow(QStringLiteral("Name"), QStringLiteral("Visit"));
    EXPECT_TRUE(FormsUtility::hasAnyFormTemplate());

    UnavailableDatabase unavailable;
    ASSERT_TRUE(unavailable.isInPlace());
    EXPECT_FALSE(FormsUtility::hasAnyFormTemplate());
}

TEST_F(FormsUtilityNamesTest, NoNamesGiveNoValue)
{
    // No names come back as no value, not as an empty list.
    EXPECT_EQ(FormsUtility::templateNames(), std::nullopt);
    EXPECT_EQ(FormsUtility::formTemplateNames(), std::nullopt);
    EXPECT_EQ(FormsUtility::allTemplateNames(), std::nullopt);
    EXPECT_FALSE(FormsUtility::templateExists(QStringLiteral("")));

    // Forms without a template name none; a template row alone is enough for all names.
    storeForm(QStringLiteral("PeloraForm_1"), std::nullopt);
    EXPECT_EQ(FormsUtility::formTemplateNames(), std::nullopt);
    storeTemplateRow(QStringLiteral("Name"), QStringLiteral("Visit"));
    EXPECT_EQ(FormsUtility::allTemplateNames(), QStringList{"Visit"});

    UnavailableDatabase unavailable;
    ASSERT_TRUE(unavailable.isInPlace());
    // With the database unavailable, the name that existed above is no longer found.
    EXPECT_FALSE(FormsUtility::templateExists(QStringLiteral("Visit")));
    EXPECT_EQ(FormsUtility::templateNames(), std::nullopt);
    EXPECT_EQ(FormsUtility::allTemplateNames(), std::nullopt);
}

} // namespace
