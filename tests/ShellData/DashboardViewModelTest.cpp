#include "DashboardViewModel.h"
#include "CodePointOrder.h"
#include "Constants.h"
#include "DashboardTestData.h"
#include "ObjectDatabase.h"
#include "PDFDashboardViewModel.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace dashboardtest;

namespace {

// "name=count" per tile, in order; every tile keeps the default identifier
// but the forms dashboard's first, the tile of every form, which is told by
// its own; none has a name.
QStringList tilesOf(const std::optional<QList<PeloraGridModel>> &tiles)
{
    QStringList out;
    for (const PeloraGridModel &tile : tiles.value_or(QList<PeloraGridModel>())) {
        if (tile.isAllForms()) {
            EXPECT_TRUE(out.isEmpty());
            EXPECT_EQ(tile.templateName, Constants::NavBar::allFormsTitle());
        } else {
            EXPECT_EQ(tile.identifier, QStringLiteral("PeloraGridModel"));
        }
        EXPECT_EQ(tile.name, std::nullopt);
        out << tile.templateName.value_or("<none>") + "=" + tile.count.value_or("<none>");
    }
    return out;
}

class DashboardViewModelTest : public ::testing::Test {
protected:
    void TearDown() override { ObjectDatabase::closeThreadConnections(); }

    TempRoot root;
    const QString allForms = Constants::NavBar::allFormsTitle();
};

} // namespace

TEST(CodePointOrder, ComparesCodePointsOfTheComposedText)
{
    const QString fullwidthA = QString(QChar(0xFF21));
    const QString grinning = QString::fromUcs4(U"\U0001F600");
    const QString composedE = QString(QChar(0x00E9));
    const QString decomposedE = QStringLiteral("e") + QChar(0x0301);
    struct Case {
        QString a, b;
        bool less;
    };
    const Case cases[] = {
        {"B", "a", true},
        {"a", "B", false},
        {"a", "b", true},
        {"ab", "abc", true},
        {"", "a", true},
        {"a", "a", false},
        // U+FF21 comes before U+1F600, though its UTF-16 unit is the larger.
        {fullwidthA, grinning, true},
        {grinning, fullwidthA, false},
        // Decomposed "é" sorts as U+00E9, after "f", not as "e" before it.
        {"f", decomposedE, true},
        {decomposedE, "f", false},
        {composedE, decomposedE, false},
        {decomposedE, composedE, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CodePointOrder::lessThan(c.a, c.b), c.less) << c.a.toStdString() << " < " << c.b.toStdString();
    // What QString itself would say about the supplementary-plane case.
    EXPECT_LT(QString::compare(grinning, fullwidthA), 0);
    EXPECT_EQ(CodePointOrder::sorted({grinning, "b", fullwidthA, "a", "B", decomposedE, "f"}),
              QStringList({"B", "a", "b", "f", decomposedE, fullwidthA, grinning}));
    // Names that compose alike keep one order whatever order they came in.
    EXPECT_EQ(CodePointOrder::sorted({composedE, decomposedE}), CodePointOrder::sorted({decomposedE, composedE}));
}

TEST_F(DashboardViewModelTest, AnEmptyDatabaseGivesOnlyAllFormsWithZero)
{
    const DashboardViewModel model;
    EXPECT_EQ(tilesOf(model.outputModel()), QStringList({allForms + "=0"}));
    EXPECT_EQ(model.templateCount(), 0);
}

TEST_F(DashboardViewModelTest, AllFormsFirstThenEachTemplateInCodePointOrderWithItsExactCount)
{
    for (const char *name : {"b", "a", "B", "Empty"})
        storeTemplate(name);
    storeForms("B", 2);
    storeForms("b", 1);
    // A form whose template rows are gone still has its template's tile.
    storeForms("Orphan", 3);
    // A form without a template counts in "All Forms" only.
    storeForms(std::nullopt, 1);
    // A template named like the "All Forms" tile gets a tile of its own.
    storeTemplate(allForms);
    storeForms(allForms, 1);

    const DashboardViewModel model;
    EXPECT_EQ(tilesOf(model.outputModel()),
              QStringList({allForms + "=8", allForms + "=1", "B=2", "Empty=0", "Orphan=3", "a=0", "b=1"}));
    EXPECT_EQ(model.templateCount(), 6);
}

TEST_F(DashboardViewModelTest, TheTilesAreReadWhenMadeButTheTemplateCountIsReadAtEachCall)
{
    const DashboardViewModel model;
    storeTemplate("Inspection");
    storeForms("Inspection", 1);
    EXPECT_EQ(tilesOf(model.outputModel()), QStringList({allForms + "=0"}));
    EXPECT_EQ(model.templateCount(), 1);
    EXPECT_EQ(tilesOf(DashboardViewModel().outputModel()), QStringList({allForms + "=1", "Inspection=1"}));
}

TEST_F(DashboardViewModelTest, PDFFoldersInCodePointOrderCountingOnlyTheirPDFFiles)
{
    // No PDF folder yet: no tile list at all.
    EXPECT_EQ(PDFDashboardViewModel().outputModel(), std::nullopt);
    EXPECT_EQ(PDFDashboardViewModel().pdfCount(), 0);
    // Folders without files: tiles with 0, and no file at all.
    makePDFFolder("b", {});
    makePDFFolder("B", {});
    EXPECT_EQ(tilesOf(PDFDashboardViewModel().outputModel()), QStringList({"B=0", "b=0"}));
    EXPECT_EQ(PDFDashboardViewModel().pdfCount(), 0);

    makePDFFolder("b", {"one.pdf", "two.pdf", "scan.PDF", "notes.txt", "pdf"});
    makePDFFolder("a", {"three.pdf"});
    // Names reach the tiles as they are, blanks included.
    makePDFFolder(" Spaced ", {"four.pdf"});
    // A stray file in the PDF folder is not a folder.
    QFile stray(AppPaths::documents() + "/PDF/stray.pdf");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    const PDFDashboardViewModel model;
    // "scan.PDF" counts in the tile and in the total; other files in neither.
    EXPECT_EQ(tilesOf(model.outputModel()), QStringList({" Spaced =1", "B=0", "a=1", "b=3"}));
    EXPECT_EQ(model.pdfCount(), 5);
}
