/*
 * Tests two value types. PDFFont is built either from a setting text or from a case, and maps to a
 * point size and back. Fonts of the same kind hash alike, however they were built. PDFModel is a
 * row with a title and a body, plus optional image, video and image-list fields. A copy of a row
 * can be changed without touching the original.
 */
#include "PDFFont.h"
#include "PDFModel.h"

#include <gtest/gtest.h>

TEST(PDFFontTest, SettingTextsMapExactlyAndEverythingElseIsLarge)
{
    // Each entry pairs a setting text with the case it must yield. The lower-case, upper-case,
    // empty and trailing-space texts all expect large, so only an exact match picks medium or
    // small.
    const struct {
        const char *name;
        PDFFont::Case expected;
    } cases[] = {
        {"Large", PDFFont::large}, {"Medium", PDFFont::medium}, {"Small", PDFFont::small},   {"medium", PDFFont::large},
        {"SMALL", PDFFont::large}, {"", PDFFont::large},        {"Medium ", PDFFont::large},
    };
    // The name is streamed after the expectation, so a failing entry names the text it came from.
    for (const auto &c : cases)
        EXPECT_EQ(PDFFont(QString::fromUtf8(c.name)).kind(), c.expected) << c.name;
}

TEST(PDFFontTest, RawValuesAreThePointSizes)
{
    EXPECT_EQ(PDFFont(PDFFont::large).rawValue(), 18);
    EXPECT_EQ(PDFFont(PDFFont::medium).rawValue(), 15);
    EXPECT_EQ(PDFFont(PDFFont::small).rawValue(), 12);
    // The mapping must run both ways: 12 and 15 come back as the fonts whose rawValue gave them.
    EXPECT_EQ(PDFFont::fromRawValue(12), PDFFont(PDFFont::small));
    EXPECT_EQ(PDFFont::fromRawValue(15), PDFFont(PDFFont::medium));
    // 16 lies between medium's 15 and large's 18, yet it is not rounded to either one. Only an
    // exact size yields a font, and 0 yields none.
    EXPECT_FALSE(PDFFont::fromRawValue(16).has_value());
    EXPECT_FALSE(PDFFont::fromRawValue(0).has_value());
    // A font built from its case and one built from the text "Medium" must hash alike, so they can
    // stand for each other as hash keys.
    EXPECT_EQ(qHash(PDFFont(PDFFont::medium)), qHash(PDFFont(QStringLiteral("Medium"))));
}

TEST(PDFModelTest, TitleAndBodyLeaveTheOptionalFieldsAbsent)
{
    // The body is a null QString, which the row keeps as empty. The constructor takes only these
    // two values.
    const PDFModel row(QStringLiteral("Site"), QString());
    EXPECT_EQ(row.title, QStringLiteral("Site"));
    EXPECT_TRUE(row.body.isEmpty());
    EXPECT_FALSE(row.image.has_value());
    EXPECT_FALSE(row.video.has_value());
    EXPECT_FALSE(row.imageAssets.has_value()); // absent, not an empty list
}

TEST(PDFModelTest, ChangingACopyLeavesTheOriginal)
{
    PDFModel row(QStringLiteral("A"), QStringLiteral("1"));
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The image list is set to one 4×4 red image, so a change to the copy's pixels can be told
    // apart from the original's.
    row.imageAssets = QList<QImage>{red};

    PDFModel copy = row;
    copy.title = QStringLiteral("B");
    // This fills the copy's first image blue through the optional. The original's pixel at (0, 0)
    // must still read red afterwards.
    copy.imageAssets->first().fill(Qt::blue);
    // The video was absent in the original. Setting it on the copy must leave the original's video
    // absent.
    copy.video = QStringLiteral("AAAA");

    EXPECT_EQ(row.title, QStringLiteral("A"));
    EXPECT_EQ(row.imageAssets->first().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(row.video.has_value());
}
