// The PDF settings' data path on its own: what a read publishes and what a
// save makes of the rows.
#include "PDFSettingsViewModel.h"
#include "ObjectDatabase.h"
#include "PDFSettingsLocalStore.h"
#include "PeloraFormModel.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

namespace {

// Collects every save error reason the view model reports, so tests can check that none was
// reported.
class RecordingSettingsView : public PDFSettingsView {
public:
    void showSaveError(const QString &reason) override { errors.append(reason); }
    QStringList errors;
};

class PDFSettingsViewModelTest : public ::testing::Test {
protected:
    // Closes the database connections this thread opened, so the next test's storage starts
    // without them.
    void TearDown() override { ObjectDatabase::closeThreadConnections(); }

    // The rows the view model publishes for what is stored now; none when
    // it publishes nothing.
    std::optional<PDFSettingsViewModel::Rows> read()
    {
        // A fresh view model for each read, so nothing one read or save publishes carries over
        // into the next.
        PDFSettingsViewModel model(&view);
        std::optional<PDFSettingsViewModel::Rows> published;
        // The subscription lasts while c is alive, that is, until the method returns; empty
        // publications are ignored, so published stays empty unless rows arrive.
        Cancellable c = model.passSubject->sink([&](const auto &rows) {
            if (rows)
                published = rows;
        });
        model.executeRead();
        return published;
    }
    // Saves through a fresh view model whose writeModel holds exactly the given rows.
    void save(const PDFSettingsViewModel::Rows &rows)
    {
        PDFSettingsViewModel model(&view);
        model.writeModel = rows;
        model.saveSettings();
    }
    static std::shared_ptr<PeloraRowTemplate> row(PeloraRowInputTypes kind, const QString &title)
    {
        return std::make_shared<PeloraFormModel>(kind, title);
    }
    static std::shared_ptr<PeloraRowTemplate> logoRow(const std::optional<QList<QImage>> &pictures)
    {
        auto r = row(PeloraRowInputTypes::ImagePicker, "Choose Logo");
        // An empty optional stands for a logo row that has no picture list at all, which is
        // different from an empty list.
        r->inputType()->setImageAttachments(pictures);
        return r;
    }
    static std::shared_ptr<PeloraRowTemplate> watermarkRow(const std::optional<QString> &text)
    {
        auto r = row(PeloraRowInputTypes::SimpleTextField, "PDF Watermark");
        r->inputType()->setCheckedInValue(text);
        return r;
    }
    static QImage solid(const QColor &colour, const QSize &size)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }

    // The first test expects a read to publish nothing, so the store has to be empty when each
    // test starts.
    TempRoot root;
    RecordingSettingsView view;
};

} // namespace

// Rows are read back by position: index 1 is the logo and index 2 is the watermark, out of 15
// rows.
TEST_F(PDFSettingsViewModelTest, NothingStoredPublishesNothingAndASavedRecordPublishesTheMenuWithItsValues)
{
    EXPECT_FALSE(read().has_value());
    save({logoRow(QList<QImage>{solid(Qt::blue, {40, 20})}), watermarkRow("DRAFT")});
    const std::optional<PDFSettingsViewModel::Rows> rows = read();
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 15);
    const auto logo = rows->at(1)->inputType()->imageAttachments();
    ASSERT_TRUE(logo && logo->size() == 1);
    EXPECT_EQ(logo->first().size(), QSize(40, 20));
    EXPECT_EQ(rows->at(2)->inputType()->checkedInValue(), "DRAFT");
    EXPECT_TRUE(view.errors.isEmpty());
}

// Each case first stores settings that already have a logo, a watermark and a stamp, then checks
// what a save leaves behind.
TEST_F(PDFSettingsViewModelTest, ASaveStoresOnlyWhatTheLogoAndWatermarkRowsHold)
{
    PDFSettings before;
    before.logoImage = QByteArray("old logo");
    before.watermark = QStringLiteral("OLD");
    before.stamp = QStringLiteral("Approved");
    const struct {
        const char *what;
        PDFSettingsViewModel::Rows rows;
        bool logo;
        std::optional<QString> watermark;
    } cases[] = {
        {"no rows", {}, false, std::nullopt},
        {"a logo row without pictures", {logoRow(std::nullopt)}, false, std::nullopt},
        {"an empty picture list", {logoRow(QList<QImage>{})}, false, std::nullopt},
        {"a picture", {logoRow(QList<QImage>{solid(Qt::red, {10, 10})})}, true, std::nullopt},
        {"a watermark never typed", {watermarkRow(std::nullopt)}, false, std::nullopt},
        {"a watermark emptied", {watermarkRow(QString())}, false, QString()},
        {"other rows",
         {row(PeloraRowInputTypes::SimpleTextField, "Logo"), row(PeloraRowInputTypes::MasterDetail, "")},
         false,
         std::nullopt},
        {"a null row", {nullptr, watermarkRow("A")}, false, QString("A")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Save's result is asserted false, so a false result is what counts as success here.
        ASSERT_FALSE(PDFSettingsLocalStore().save(before));
        save(c.rows);
        const std::optional<PDFSettings> stored = PDFSettingsLocalStore().fetch();
        ASSERT_TRUE(stored.has_value());
        // A logo is stored only for a non-empty picture list; no list and an empty list both clear
        // it.
        EXPECT_EQ(stored->logoImage.has_value(), c.logo);
        // A watermark never typed is stored as absent and an emptied one as an empty string; a
        // null row is skipped and the row after it is still read.
        EXPECT_EQ(stored->watermark, c.watermark);
        EXPECT_FALSE(stored->stamp.has_value());
        EXPECT_EQ(stored->primaryId, "PDF_Settings");
    }
}

// The longer side is scaled down to 600 pixels and transparency is flattened onto white.
TEST(PDFSettingsLogo, AStoredLogoIsAtMostSixHundredPixelsLongAndFlatOnWhite)
{
    const struct {
        QSize picture;
        QSize stored;
    } cases[] = {
        {{4000, 3000}, {600, 450}},                                                     // a 12 MP photo
        {{1000, 4000}, {150, 600}}, {{600, 600}, {600, 600}}, {{300, 120}, {300, 120}}, // small ones keep their size
        {{6000, 2}, {600, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.picture.width());
        QImage picture(c.picture, QImage::Format_ARGB32);
        // A fully transparent picture, so the centre pixel shows what transparency turned into.
        picture.fill(Qt::transparent);
        const std::optional<QByteArray> data = PDFSettingsViewModel::logoData(picture);
        ASSERT_TRUE(data.has_value());
        // The stored bytes are decoded as JPEG.
        const QImage stored = QImage::fromData(*data, "JPG");
        EXPECT_EQ(stored.size(), c.stored);
        // Transparent became white, not black.
        EXPECT_GT(qGray(stored.pixel(stored.width() / 2, stored.height() / 2)), 245);
    }
    // A null image produces no data at all.
    EXPECT_FALSE(PDFSettingsViewModel::logoData(QImage()).has_value());
}
