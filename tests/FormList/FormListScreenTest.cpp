// The forms list as a person uses it on the forms tab: what it shows, the
// search, the swipe actions, "+" and the Excel export.
#include "FormListTestSupport.h"
#include "PeloraFormViewController.h"
#include "RecordingShareSheet.h"
#include "ScopedSharedService.h"
#include "SelectTemplateViewController.h"
#include "Toast.h"

#include "../ExportData/WorkbookReader.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>

using namespace formlist;

namespace {

QByteArray jpeg(QColor colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return data;
}

class FormListScreen : public FormsTabFixture {
protected:
    PeloraFormViewController *formScreen() const
    {
        return qobject_cast<PeloraFormViewController *>(navigation()->topViewController());
    }
    // The export runs on a worker; its result comes on the main loop.
    void finishExport()
    {
        list()->excelExport().waitForFinished();
        settleUi();
    }
};

} // namespace

TEST_F(FormListScreen, AListOfATemplateShowsItsFormsNewestFirstWithTheExcelButton)
{
    storeTemplate("Visit");
    storeForm("Visit_1", QStringLiteral("North yard"), QStringLiteral("Visit"),
              {{"Form name", QStringLiteral("North yard")}, {"Notes", std::nullopt}});
    storeForm("Other_1", QStringLiteral("Elsewhere"), QStringLiteral("Other"));
    storeForm("Visit_2", QStringLiteral("South gate"), QStringLiteral("Visit"));
    start();
    openTile(2); // "All Forms", "Other", "Visit"
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->title(), "Visit");
    EXPECT_EQ(shownNames(), QStringList({"South gate", "North yard"}));
    EXPECT_DOUBLE_EQ(list()->listView()->data()->at(1)->progress.value_or(-1), 0.5);
    EXPECT_NE(barButton("excelButton"), nullptr);
    EXPECT_EQ(barButton("plusButton"), nullptr);
    EXPECT_TRUE(list()->floatingButton()->isVisible());
    // The rows are never dragged.
    EXPECT_FALSE(table()->dragInteractionEnabled());
    // A list with rows shows no hint.
    advance(1.0);
    EXPECT_EQ(Toast::current(list()), nullptr);

    back();
    openTile(0);
    EXPECT_EQ(list()->title(), "All Forms");
    EXPECT_EQ(shownNames(), QStringList({"South gate", "Elsewhere", "North yard"}));
    EXPECT_NE(barButton("plusButton"), nullptr);
    EXPECT_EQ(barButton("excelButton"), nullptr);
}

TEST_F(FormListScreen, AnEmptyListHintsAtPlusASecondAfterItShows)
{
    storeTemplate("Visit");
    start();
    openList(QStringLiteral("Visit"));
    EXPECT_TRUE(shownNames().isEmpty());
    advance(0.9);
    EXPECT_EQ(Toast::current(list()), nullptr);
    advance(0.1);
    Toast *hint = Toast::current(list());
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), "Tap '+' to start filling a new form");
    advance(7.0);
    EXPECT_EQ(Toast::current(list()), nullptr);
}

TEST_F(FormListScreen, TheSearchMatchesFormNamesIgnoringCaseButNeverIds)
{
    storeForm("T_1", QStringLiteral("Lab report"), QStringLiteral("T"));
    storeForm("T_2", QStringLiteral("ABC"), QStringLiteral("T"));
    storeForm("Tab_3", QStringLiteral("Daily"), QStringLiteral("T")); // only its id holds "ab"
    storeForm("T_4", QStringLiteral("Checklist"), QStringLiteral("T"));
    start();
    openList(QStringLiteral("T"));
    EXPECT_EQ(shownNames(), QStringList({"Checklist", "Daily", "ABC", "Lab report"}));
    search("ab");
    EXPECT_EQ(shownNames(), QStringList({"ABC", "Lab report"}));
    EXPECT_FALSE(table()->dragInteractionEnabled());
    search("AB");
    EXPECT_EQ(shownNames(), QStringList({"ABC", "Lab report"}));
    search("zz");
    EXPECT_TRUE(shownNames().isEmpty());
    search("");
    EXPECT_EQ(shownNames().size(), 4);
}

TEST_F(FormListScreen, ActionsDuringASearchActOnTheRowShownAndKeepTheSearch)
{
    storeTemplate("T");
    storeForm("T_1", QStringLiteral("Lab report"), QStringLiteral("T"), {{"Form name", QStringLiteral("Lab report")}});
    storeForm("T_2", QStringLiteral("ABC"), QStringLiteral("T"), {{"Form name", QStringLiteral("ABC")}});
    storeForm("T_3", QStringLiteral("Checklist"), QStringLiteral("T"));
    start();
    openList(QStringLiteral("T"));
    search("ab");
    ASSERT_EQ(shownNames(), QStringList({"ABC", "Lab report"}));

    // Copy: the copy is named after its new id, which the search does not
    // match; the rows read again are searched again.
    swipe("Lab report", "Copy");
    advance(0);
    EXPECT_EQ(storedForms().size(), 4);
    EXPECT_EQ(list()->searchField()->text(), "ab");
    EXPECT_EQ(shownNames(), QStringList({"ABC", "Lab report"}));

    // Delete the second row shown: the form of that row goes, not the
    // second form of the whole list.
    swipe("Lab report", "Delete");
    advance(0);
    EXPECT_FALSE(storedForm("T_1"));
    EXPECT_TRUE(storedForm("T_3"));
    EXPECT_EQ(shownNames(), QStringList({"ABC"}));
    search("");
    EXPECT_EQ(shownNames().size(), 3);
    EXPECT_TRUE(shownNames().contains("Checklist"));
}

TEST_F(FormListScreen, CopiesMadeInOneSecondAreAllKept)
{
    storeTemplate("T");
    storeForm("T_1", QStringLiteral("Original"), QStringLiteral("T"), {{"Notes", QStringLiteral("x")}});
    start();
    openList(QStringLiteral("T"));
    for (int i = 0; i < 3; ++i) {
        swipe("Original", "Copy");
        advance(0);
    }
    const QStringList ids = shownIds();
    EXPECT_EQ(ids.size(), 4);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 4);
    EXPECT_EQ(storedForms().size(), 4);
}

TEST_F(FormListScreen, ATapOpensTheSavedForm)
{
    storeTemplate("T", {"Form name", "Notes"});
    storeForm("T_1", QStringLiteral("First"), QStringLiteral("T"),
              {{"Form name", QStringLiteral("First")}, {"Notes", QStringLiteral("dry")}});
    start();
    openList(QStringLiteral("T"));
    // A double click: the second tap, while the form is on its way, opens
    // nothing more.
    Tavrix::ListTableRow *row = table()->rowView(0);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    settleUi();
    ASSERT_NE(formScreen(), nullptr);
    EXPECT_EQ(formScreen()->formId(), "T_1");
    EXPECT_EQ(navigation()->viewControllers().size(), 3);
    EXPECT_EQ(children(), 3u);
}

TEST_F(FormListScreen, PlusFollowsTheTemplateAndItsAbsence)
{
    storeForm("Gone_1", QStringLiteral("Left over"), QStringLiteral("Gone"));
    start();

    // All forms, no template at all: the alert, whichever "+".
    openList(std::nullopt);
    for (const bool bar : {true, false}) {
        if (bar)
            tapBarButton("plusButton");
        else
            tapPlus();
        EXPECT_EQ(alertText(), "Form template unavailable /  Please go to Form Template Builder and create a template");
        pressAlert("OK");
    }
    EXPECT_EQ(navigation()->presentedViewController(), nullptr);

    // A template whose rows were deleted: the same alert, never an empty form.
    back();
    openList(QStringLiteral("Gone"));
    tapPlus();
    EXPECT_EQ(alertText(), "Form template unavailable /  Please go to Form Template Builder and create a template");
    pressAlert("OK");
    EXPECT_EQ(navigation()->viewControllers().size(), 2);

    // A stored template: a new form of it at once.
    storeTemplate("Gone");
    tapPlus();
    ASSERT_NE(formScreen(), nullptr);
    EXPECT_EQ(formScreen()->formTemplate(), "Gone");
    EXPECT_EQ(formScreen()->formId(), std::nullopt);
    back();

    // All forms with a template stored: the picker.
    back();
    openList(std::nullopt);
    tapBarButton("plusButton");
    EXPECT_NE(qobject_cast<SelectTemplateViewController *>(navigation()->presentedViewController()), nullptr);
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
}

TEST_F(FormListScreen, ExcelHoldsTheTemplatesFormsWhateverTheSearchAndGoesWhenTheListLeaves)
{
    storeTemplate("T", {"Site", "Photo"});
    const QByteArray red = jpeg(Qt::red);
    storeForm("T_A", QStringLiteral("Alpha"), QStringLiteral("T"),
              {{"Site", QStringLiteral("north")}, {"Photo", QStringLiteral("Image added"), {red}}});
    storeForm("U_C", QStringLiteral("Charlie"), QStringLiteral("U"), {{"Site", QStringLiteral("elsewhere")}});
    storeForm("T_B", QStringLiteral("Bravo"), QStringLiteral("T"),
              {{"Site", QStringLiteral("south")}, {"Photo", QStringLiteral("No image")}});
    start();
    openList(QStringLiteral("T"));
    search("alp");
    ASSERT_EQ(shownNames(), QStringList({"Alpha"}));

    tapBarButton("excelButton");
    finishExport();
    ASSERT_EQ(preview->paths.size(), 1);
    const QString path = preview->paths.first();
    EXPECT_EQ(path, list()->excelPath);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(AppPaths::caches() + "/tmpxls").absolutePath());
    EXPECT_EQ(QFileInfo(path).fileName(), "T.xlsx");

    // Read back by another program's means.
    ASSERT_TRUE(workbook::packageIsWhole(path));
    EXPECT_EQ(workbook::sheetNames(path), QStringList{"T"});
    const workbook::Sheet sheet = workbook::sheet(path);
    EXPECT_EQ(sheet.rowText(1), (QStringList{"Form name", "Site", "Photo"}));
    EXPECT_EQ(sheet.rowText(2), (QStringList{"Bravo", "south", "No image"}));
    EXPECT_EQ(sheet.rowText(3), (QStringList{"Alpha", "north", ""}));
    EXPECT_TRUE(sheet.rowText(4).isEmpty());
    // The row ending in a picture is 100 high, the text row 70.
    EXPECT_EQ(sheet.rowHeights, (QMap<int, double>{{2, 70}, {3, 100}}));
    const QList<workbook::Picture> pictures = workbook::pictures(path);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0].row, 3);
    EXPECT_EQ(pictures[0].column, 3);
    EXPECT_EQ(pictures[0].data, red);

    // Leaving the list removes the workbook.
    back();
    EXPECT_FALSE(QFile::exists(path));
}

// A value longer than a cell holds is cut in the workbook; the person is
// told how many were, and the workbook opens once that is read.
TEST_F(FormListScreen, ValuesCutToFitACellAreCountedAndSaidBeforeTheWorkbookOpens)
{
    const QString tooLong = QString(40000, QLatin1Char('x'));
    storeTemplate("T", {"Notes", "More"});
    storeForm("T_A", QStringLiteral("Alpha"), QStringLiteral("T"), {{"Notes", tooLong}, {"More", tooLong}});
    storeForm("T_B", QStringLiteral("Bravo"), QStringLiteral("T"),
              {{"Notes", tooLong}, {"More", QStringLiteral("ok")}});
    start();
    openList(QStringLiteral("T"));
    tapBarButton("excelButton");
    finishExport();
    EXPECT_EQ(alertText(), "3 values were shortened / A spreadsheet cell holds at most 32,767 characters; the rest of "
                           "each such value is not in the workbook.");
    EXPECT_TRUE(preview->paths.isEmpty());
    pressAlert("OK");
    ASSERT_EQ(preview->paths.size(), 1);
    EXPECT_EQ(workbook::sheet(preview->paths.first()).text(2, 2).size(), 32767);

    // One value: said in the singular.
    storeForm("T_B", QStringLiteral("Bravo"), QStringLiteral("T"), {{"Notes", QStringLiteral("short")}});
    storeForm("T_A", QStringLiteral("Alpha"), QStringLiteral("T"), {{"Notes", tooLong}});
    tapBarButton("excelButton");
    finishExport();
    EXPECT_EQ(alertText().section(" / ", 0, 0), "1 value was shortened");
}

// Without a spreadsheet application the workbook can still be had: the
// alert offers "Save a copy…", the share sheet the PDFs use.
TEST_F(FormListScreen, AWorkbookNoApplicationCanOpenIsSaidOffersACopyAndStillGoesWhenTheListLeaves)
{
    auto sheet = std::make_shared<RecordingShareSheet>();
    ScopedSharedService<ShareSheet> sharing(sheet);
    storeForm("T_A", QStringLiteral("Alpha"), QStringLiteral("T"));
    start();
    openList(QStringLiteral("T"));
    preview->refuse = true;
    for (const QString &action : {QStringLiteral("OK"), QStringLiteral("Save a copy…")}) {
        SCOPED_TRACE(action.toStdString());
        tapBarButton("excelButton");
        finishExport();
        EXPECT_EQ(alertText(), "Error / No application could be started for “T.xlsx”.");
        pressAlert(action);
    }
    const QString path = list()->excelPath;
    EXPECT_TRUE(QFile::exists(path));
    // "OK" shares nothing; "Save a copy…" hands the whole workbook over.
    ASSERT_EQ(sheet->requests.size(), 1);
    EXPECT_EQ(sheet->requests[0].filePath, path);
    EXPECT_EQ(sheet->requests[0].presenter, list());
    EXPECT_TRUE(workbook::packageIsWhole(path));
    EXPECT_EQ(sheet->requests[0].contents.size(), QFileInfo(path).size());
    sheet->finish(ShareSheet::Outcome::Saved, QStringLiteral("/elsewhere/T.xlsx"));
    back();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(FormListScreen, LeavingWithoutAnExportRemovesNothing)
{
    storeForm("T_A", QStringLiteral("Alpha"), QStringLiteral("T"));
    const QString other = AppPaths::caches() + "/tmpxls/T.xlsx";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(other).absolutePath()));
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    start();
    openList(QStringLiteral("T"));
    back();
    EXPECT_TRUE(QFile::exists(other));
}
