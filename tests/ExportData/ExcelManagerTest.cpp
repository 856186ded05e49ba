#include "ExcelManager.h"

#include "AppPaths.h"
#include "ConsoleLog.h"
#include "FilledForms.h"
#include "PeloraFormListLocalStore.h"
#include "QtMessageCapture.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"
#include "TempRoot.h"
#include "WorkbookFileCheck.h"
#include "WorkbookReader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

constexpr qint64 emuPerPixel = 9525;
// The writer's pixel sizes: a 100-wide column, rows 100 and 70 points high.
constexpr qint64 valueColumnPixels = 705;
constexpr qint64 pictureRowPixels = 133;
constexpr qint64 textRowPixels = 93;

// A picture of the given size and resolution in the given format.
QByteArray picture(QColor colour, int width, int height, double dpi = 96, const char *format = "JPEG")
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

struct Row {
    QString title;
    std::optional<QString> value;
    QList<QByteArray> pictures = {};
};

PeloraFormEntity form(const std::optional<QString> &id, const std::optional<QString> &name, const QList<Row> &rows,
                      const QString &templateName = QStringLiteral("Inspection"))
{
    PeloraFormEntity f;
    f.formId = id;
    f.formName = name;
    f.template_ = templateName;
    for (const Row &r : rows) {
        PeloraFormTemplate copy;
        copy.title = r.title;
        copy.templateName = templateName;
        copy.inputType = r.pictures.isEmpty() ? QStringLiteral("Text box") : QStringLiteral("Add image");
        copy.imageAttachments = r.pictures;
        copy.primaryId = RecordKeys::rowKey(id.value_or(QString()), r.title);
        PeloraFormRowEntity row;
        row.primaryId = copy.primaryId;
        row.checkedInValue = r.value;
        row.rowTemplate = copy;
        f.rowEntities.append(row);
    }
    return f;
}

class ExcelManagerTest : public ::testing::Test {
protected:
    // Runs the four steps as the forms list does; the written file's path.
    QString exportForms(const std::optional<QList<PeloraFormEntity>> &forms, const QString &sheetName)
    {
        ExcelManager manager;
        manager.setFormEntity(forms);
        manager.setSheetName(sheetName);
        manager.createSheet();
        manager.writeHeaderRow();
        manager.writeFormRows();
        manager.save();
        return manager.excelPath();
    }

    QString folder() const { return AppPaths::caches() + QStringLiteral("/tmpxls"); }

    TempRoot root;
    ConsoleLog::Capture console;
    const QByteArray red = picture(Qt::red, 640, 480, 72);
    const QByteArray blue = picture(Qt::blue, 200, 300, 300, "PNG");
};

TEST_F(ExcelManagerTest, AFormPerRowUnderTheFirstFormsTitlesWithEachPictureInItsOwnCell)
{
    const QList<PeloraFormEntity> forms = {
        form("Inspection_1", "Lab report", {{"Site", "North yard"}, {"Photo", "Image added", {red}}}),
        form("Inspection_2", std::nullopt, {{"Site", "South gate"}, {"Photo", "Image added", {blue, red}}}),
        form(std::nullopt, std::nullopt, {{"Site", "12.50"}, {"Photo", "Image added", {red}}}),
    };
    const QString path = exportForms(forms, "Inspection");
    ASSERT_EQ(path, folder() + "/Inspection.xlsx");
    EXPECT_EQ(console.lines(), (QStringList{"<<<File XLSX generated!>>>", path}));
    ASSERT_TRUE(workbook::packageIsWhole(path));

    EXPECT_EQ(workbook::sheetNames(path), QStringList{"Inspection"});
    const workbook::Sheet sheet = workbook::sheet(path);
    EXPECT_EQ(sheet.rowText(1), (QStringList{"Form name", "Site", "Photo"}));
    EXPECT_EQ(sheet.rowText(2), (QStringList{"Lab report", "North yard", ""}));
    EXPECT_EQ(sheet.rowText(3), (QStringList{"Inspection_2", "South gate", ""})); // the id stands in for the name
    EXPECT_EQ(sheet.rowText(4), (QStringList{"", "12.50", ""}));                  // neither: empty
    EXPECT_NE(sheet.cells.value({4, 2}).type, "n");                               // a number stays text

    // Rows ending in a picture are 100 high; the header keeps the default.
    EXPECT_EQ(sheet.rowHeights, (QMap<int, double>{{2, 100}, {3, 100}, {4, 100}}));
    EXPECT_EQ(sheet.columnWidths, (QMap<int, double>{{1, 130}, {2, 100}, {3, 100}}));

    // Each form's own first picture, 60 x 60 in the bottom right corner of its cell.
    const QList<workbook::Picture> pictures = workbook::pictures(path);
    ASSERT_EQ(pictures.size(), 3);
    const QList<QByteArray> expected = {red, blue, red};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pictures[i].row, i + 2);
        EXPECT_EQ(pictures[i].column, 3);
        EXPECT_EQ(pictures[i].data, expected[i]);
        EXPECT_EQ(pictures[i].width, 60 * emuPerPixel);
        EXPECT_EQ(pictures[i].height, 60 * emuPerPixel);
        EXPECT_EQ(pictures[i].columnOffset + pictures[i].width, valueColumnPixels * emuPerPixel);
        EXPECT_EQ(pictures[i].rowOffset + pictures[i].height, pictureRowPixels * emuPerPixel);
    }
}

TEST_F(ExcelManagerTest, TheLastValueCellSetsTheRowHeightAndPicturesStayAtTheBottomOfTheirCells)
{
    const QList<PeloraFormEntity> forms = {
        form("A", "picture last", {{"Note", "x"}, {"Photo", "Image added", {red}}}),
        form("B", "text last", {{"Photo", "Image added", {red}}, {"Note", "Video attached"}}),
        form("C", "no rows", {}),
        form("D", "two pictures", {{"Front", "Image added", {red}}, {"Back", "Image added", {blue}}}),
        form("E", "more rows than the header", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", ""}}),
    };
    const QString path = exportForms(forms, "Inspection");
    const workbook::Sheet sheet = workbook::sheet(path);
    EXPECT_EQ(sheet.rowHeights, (QMap<int, double>{{2, 100}, {3, 70}, {5, 100}, {6, 70}}));
    EXPECT_EQ(sheet.rowText(1), (QStringList{"Form name", "Note", "Photo"})); // the first form alone decides
    EXPECT_EQ(sheet.rowText(3), (QStringList{"text last", "", "Video attached"}));
    EXPECT_EQ(sheet.rowText(4), QStringList{"no rows"});
    EXPECT_EQ(sheet.text(6, 4), "3");
    EXPECT_EQ(sheet.columnWidths.value(5), 100); // every column that got a value cell

    const QList<workbook::Picture> pictures = workbook::pictures(path);
    ASSERT_EQ(pictures.size(), 4);
    const struct {
        int row, column;
        qint64 rowPixels;
        QByteArray data;
    } expected[] = {{2, 3, pictureRowPixels, red},
                    {3, 2, textRowPixels, red},
                    {5, 2, pictureRowPixels, red},
                    {5, 3, pictureRowPixels, blue}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pictures[i].row, expected[i].row);
        EXPECT_EQ(pictures[i].column, expected[i].column);
        EXPECT_EQ(pictures[i].rowOffset + pictures[i].height, expected[i].rowPixels * emuPerPixel);
        EXPECT_EQ(pictures[i].data, expected[i].data);
    }
}

TEST_F(ExcelManagerTest, PicturesOfAnyResolutionAndFormatAreSixtyPixelsSquare)
{
    const QByteArray pictures[] = {
        picture(Qt::green, 640, 480, 72),         // JPEG, 72 dpi
        picture(Qt::green, 1000, 50, 300),        // JPEG, 300 dpi, wide
        picture(Qt::green, 61, 59, 96, "PNG"),    // PNG, 96 dpi
        picture(Qt::green, 400, 400, 150, "PNG"), // PNG, 150 dpi
        picture(Qt::green, 32, 32, 96, "BMP"),    // BMP
        picture(Qt::green, 90, 90, 96, "WEBP"),   // not taken by the writer: converted
    };
    QList<Row> rows;
    for (const QByteArray &p : pictures) {
        ASSERT_FALSE(p.isEmpty());
        rows.append({QStringLiteral("P%1").arg(rows.size()), "Image added", {p}});
    }
    const QString path = exportForms(QList{form("A", "a", rows)}, "Sizes");
    const QList<workbook::Picture> found = workbook::pictures(path);
    ASSERT_EQ(found.size(), 6);
    for (const workbook::Picture &p : found) {
        SCOPED_TRACE(p.column);
        EXPECT_EQ(p.width, 60 * emuPerPixel);
        EXPECT_EQ(p.height, 60 * emuPerPixel);
        EXPECT_FALSE(QImage::fromData(p.data).isNull());
    }
}

TEST_F(ExcelManagerTest, AnImageRowWithoutAUsablePictureShowsItsText)
{
    PeloraFormEntity noTemplate = form("C", "c", {{"Photo", "Image added"}});
    noTemplate.rowEntities[0].rowTemplate.reset();
    const QList<PeloraFormEntity> forms = {
        form("A", "a", {{"Photo", "Image added"}}), // no picture stored
        form("B", "b", {{"Photo", "Image added", {QByteArray("not a picture at all, really")}}}), noTemplate,
        form("D", "d", {{"Photo", "image added", {red}}}), // only the exact marker is a picture
    };
    const QString path = exportForms(forms, "Inspection");
    ASSERT_FALSE(path.isEmpty());
    const workbook::Sheet sheet = workbook::sheet(path);
    EXPECT_EQ(sheet.text(2, 2), "Image added");
    EXPECT_EQ(sheet.text(3, 2), "Image added");
    EXPECT_EQ(sheet.text(4, 2), "Image added");
    EXPECT_EQ(sheet.text(5, 2), "image added");
    EXPECT_EQ(sheet.rowText(1), (QStringList{"Form name", "Photo"}));
    EXPECT_EQ(sheet.rowHeights, (QMap<int, double>{{2, 70}, {3, 70}, {4, 70}, {5, 70}}));
    EXPECT_TRUE(workbook::pictures(path).isEmpty());
}

TEST_F(ExcelManagerTest, TextIsWrittenAsItIs)
{
    const QString multiLine = "first line\nsecond line";
    const QString formula = "=HYPERLINK(\"http://x\")";
    const QString wide = QString(40000, QLatin1Char('w'));
    const QList<PeloraFormEntity> forms = {
        form("A", "Ünïcødé 名前 🙂",
             {{"Notes", multiLine}, {"Count", "0042"}, {"Formula", formula}, {"Empty", std::nullopt}, {"Long", wide}})};
    QtMessageCapture messages;
    const QString path = exportForms(forms, "Texts");
    const workbook::Sheet sheet = workbook::sheet(path);
    EXPECT_EQ(sheet.text(2, 1), "Ünïcødé 名前 🙂");
    EXPECT_EQ(sheet.text(2, 2), multiLine);
    EXPECT_EQ(sheet.text(2, 3), "0042");
    EXPECT_EQ(sheet.text(2, 4), formula);
    EXPECT_EQ(sheet.text(2, 5), "");
    // A cell holds 32,767 characters: the rest is cut, and said so.
    EXPECT_EQ(sheet.text(2, 6), wide.left(32767));
    EXPECT_TRUE(messages.contains(QtWarningMsg, "cut to 32767"));
    for (int column = 2; column <= 4; ++column)
        EXPECT_NE(sheet.cells.value({2, column}).type, "n") << column;
    EXPECT_FALSE(workbook::member(path, "xl/worksheets/sheet1.xml").contains("<f>")); // no formula
}

TEST_F(ExcelManagerTest, HeaderNamesAndValuesHaveTheirOwnLook)
{
    const QString path =
        exportForms(QList{form("A", "a", {{"Site", "yard"}, {"Photo", "Image added", {red}}})}, "Inspection");
    const workbook::Sheet sheet = workbook::sheet(path);
    const QList<workbook::CellStyle> styles = workbook::cellStyles(path);
    const auto styleOf = [&](int row, int column) { return styles.value(sheet.cells.value({row, column}).style); };

    const workbook::CellStyle header = styleOf(1, 2);
    EXPECT_EQ(header.font, "Trebuchet MS");
    EXPECT_EQ(header.size, 12);
    EXPECT_TRUE(header.bold);
    EXPECT_EQ(header.fill, "FFADD8E6");
    EXPECT_TRUE(header.border);
    EXPECT_EQ(header.horizontal, "center");
    EXPECT_EQ(header.vertical, "center");

    for (const auto &[row, column] : {std::pair{2, 1}, std::pair{2, 2}}) {
        const workbook::CellStyle text = styleOf(row, column);
        EXPECT_EQ(text.font, "Apple SD Gothic Neo");
        EXPECT_EQ(text.size, 12);
        EXPECT_FALSE(text.bold);
        EXPECT_EQ(text.fill, "FFFFFFFF");
        EXPECT_FALSE(text.border);
        EXPECT_EQ(text.horizontal, "center");
        EXPECT_EQ(text.vertical, "center");
    }

    const workbook::CellStyle pictureCell = styleOf(2, 3);
    EXPECT_EQ(pictureCell.font, "Trebuchet MS");
    EXPECT_EQ(pictureCell.size, 10);
    EXPECT_EQ(pictureCell.horizontal, "right");
    EXPECT_EQ(pictureCell.vertical, ""); // bottom: the default, left out
    EXPECT_FALSE(pictureCell.border);
}

TEST_F(ExcelManagerTest, WithoutFormsTheWorkbookHasOneEmptySheet)
{
    for (const std::optional<QList<PeloraFormEntity>> &forms :
         {std::optional<QList<PeloraFormEntity>>(), std::optional(QList<PeloraFormEntity>())}) {
        const QString path = exportForms(forms, "Pelora Forms");
        ASSERT_EQ(path, folder() + "/Pelora Forms.xlsx");
        EXPECT_EQ(workbook::sheetNames(path), QStringList{"Pelora Forms"});
        const workbook::Sheet sheet = workbook::sheet(path);
        EXPECT_TRUE(sheet.cells.isEmpty());
        EXPECT_EQ(sheet.columnWidths, (QMap<int, double>{{1, 130}}));
    }
}

TEST_F(ExcelManagerTest, EveryTemplateNameGivesAValidSheetTitleAndAFileInsideTheFolder)
{
    const struct {
        QString name, title, file;
    } cases[] = {
        {"Site: North [A]", "Site  North  A ", "Site: North [A].xlsx"},
        {"a/b\\c?d*e\"f", "a b c d e f", "a_b_c?d*e\"f.xlsx"},
        {"A very long template name that goes on", "A very long template name that ",
         "A very long template name that goes on.xlsx"},
        {"'quoted'", " quoted ", "'quoted'.xlsx"},
        {"''", "Pelora Forms", "''.xlsx"},
        {"", "Pelora Forms", "Pelora Forms.xlsx"},
        {"..", "..", "Pelora Forms.xlsx"},
        {"../../escape", ".. .. escape", ".._.._escape.xlsx"},
        {"[]:*?/\\", "Pelora Forms", "[]:*?__.xlsx"},
        {QString(40, QChar(0x00E9)), QString(31, QChar(0x00E9)), QString(40, QChar(0x00E9)) + ".xlsx"},
        {"🙂" + QString(30, 'x'), "🙂" + QString(29, 'x'), "🙂" + QString(30, 'x') + ".xlsx"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ExcelManager::sheetTitle(c.name), c.title);
        const QString path = exportForms(QList{form("A", "a", {{"Site", "yard"}})}, c.name);
        ASSERT_EQ(path, folder() + "/" + c.file);
        EXPECT_TRUE(QFileInfo(path).isFile());
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder());
        EXPECT_EQ(workbook::sheetNames(path), QStringList{c.title});
        EXPECT_EQ(workbook::sheet(path).text(2, 2), "yard");
    }
    // Nothing else was written anywhere, scratch files included.
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              qsizetype(std::size(cases)) - 1); // "" and ".." share a file name
    EXPECT_FALSE(QFileInfo::exists(AppPaths::caches() + "/escape.xlsx"));
}

TEST_F(ExcelManagerTest, TwoExportsInOneRunEachHoldOnlyTheirOwnPictures)
{
    const QString first = exportForms(QList{form("A", "a", {{"Photo", "Image added", {red}}})}, "First");
    const QString second = exportForms(QList{form("B", "b", {{"Photo", "Image added", {blue}}}, "Second")}, "Second");
    ASSERT_EQ(workbook::pictures(second).size(), 1);
    EXPECT_EQ(workbook::pictures(second).first().data, blue);
    const QStringList media = workbook::members(second).filter("xl/media/");
    EXPECT_EQ(media.size(), 1);
    EXPECT_EQ(workbook::pictures(first).first().data, red);
}

TEST_F(ExcelManagerTest, AnExportReplacesTheLastOneOfTheSameNameWhole)
{
    const QString first = exportForms(QList{form("A", "old", {{"Site", "old"}})}, "Inspection");
    const QString second = exportForms(QList{form("B", "new", {{"Site", "new"}})}, "Inspection");
    ASSERT_EQ(first, second);
    EXPECT_EQ(workbook::sheet(second).text(2, 1), "new");
}

TEST_F(ExcelManagerTest, AFailedSaveLeavesNoPathAndNoFile)
{
    // A folder where the workbook should go: the rename onto it fails.
    ASSERT_TRUE(QDir().mkpath(folder() + "/Inspection.xlsx/inside"));
    ExcelManager manager;
    manager.setFormEntity(QList{form("A", "a", {{"Site", "yard"}})});
    manager.setSheetName("Inspection");
    manager.createSheet();
    manager.writeHeaderRow();
    manager.writeFormRows();
    QtMessageCapture messages;
    EXPECT_FALSE(manager.save());
    EXPECT_EQ(manager.excelPath(), "");
    EXPECT_FALSE(console.contains("<<<File XLSX generated!>>>"));
    EXPECT_TRUE(messages.contains(QtWarningMsg, "Excel export"));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 0); // no scratch file left
    EXPECT_TRUE(QFileInfo(folder() + "/Inspection.xlsx/inside").isDir());
}

TEST_F(ExcelManagerTest, OnlyAWholeWorkbookPassesForOneAndTheExportLeavesNothingBesideIt)
{
    const QString path =
        exportForms(QList{form("A", "a", {{"Photo", "Image added", {red}}, {"Site", "yard"}})}, "Inspection");
    ASSERT_FALSE(path.isEmpty());
    // Written in private and moved into place: nothing else in either folder.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Inspection.xlsx"});
    EXPECT_EQ(QDir(AppPaths::temporaries() + "/xlsx").entryList(QDir::Files | QDir::Hidden), QStringList());
    QString why;
    ASSERT_TRUE(WorkbookFileCheck::isWhole(path, &why)) << why.toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    const QString cut = root.path() + "/cut.xlsx";
    // Cut anywhere, as a full disk or a crash would: never whole.
    for (const qsizetype keep :
         {qsizetype(0), qsizetype(21), whole.size() / 3, whole.size() / 2, whole.size() - 100, whole.size() - 1}) {
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(whole.left(keep));
        out.close();
        EXPECT_FALSE(WorkbookFileCheck::isWhole(cut, &why)) << keep;
        EXPECT_FALSE(why.isEmpty());
    }
    // An archive that is no workbook.
    QByteArray patched = whole;
    patched.replace("[Content_Types].xml", "[Content_Typos].xml");
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(patched);
    out.close();
    EXPECT_FALSE(WorkbookFileCheck::isWhole(cut, &why));
}

TEST_F(ExcelManagerTest, AnUnsavedExportWritesNothing)
{
    {
        ExcelManager manager;
        manager.setFormEntity(QList{form("A", "a", {{"Site", "yard"}})});
        manager.createSheet();
        manager.writeHeaderRow();
        manager.writeFormRows();
    }
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(ExcelManagerTest, DeletingAWorkbookStaysInsideTheFolder)
{
    const QString path = exportForms(QList{form("A", "a", {{"Site", "yard"}})}, "Inspection");
    const QString outside = root.path() + "/keep.xlsx";
    QFile keep(outside);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    ASSERT_TRUE(QFile::link(outside, folder() + "/link.xlsx"));
    ASSERT_TRUE(QDir().mkpath(folder() + "/sub"));
    QFile::copy(path, folder() + "/sub/deeper.xlsx");

    QtMessageCapture messages;
    for (const QString &refused : {outside, folder() + "/../keep.xlsx", folder() + "/sub/deeper.xlsx", folder() + "/..",
                                   folder(), QString(), AppPaths::documents() + "/Inspection.xlsx"}) {
        SCOPED_TRACE(refused.toStdString());
        EXPECT_FALSE(ExcelManager::deleteWorkbook(refused));
    }
    EXPECT_TRUE(messages.contains(QtWarningMsg, "not deleting"));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(folder() + "/sub/deeper.xlsx"));

    EXPECT_TRUE(ExcelManager::deleteWorkbook(folder() + "/link.xlsx")); // the link, not its target
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(ExcelManager::deleteWorkbook(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(ExcelManager::deleteWorkbook(path)); // already gone: nothing to do
}

TEST_F(ExcelManagerTest, TheFormsOfOneTemplateReadFromTheStoreEitherWay)
{
    auto db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    // The picture is in the oldest form: the streamed export meets it last.
    ASSERT_FALSE(
        FilledForms::save(*db, form("T_1", "first T", {{"Site", "north"}, {"Photo", "Image added", {red}}}, "T")));
    ASSERT_FALSE(FilledForms::save(*db, form("U_1", "only U", {{"Site", "elsewhere"}}, "U")));
    ASSERT_FALSE(FilledForms::save(*db, form("T_2", "second T", {{"Site", "south"}, {"Photo", "No image"}}, "T")));
    ASSERT_FALSE(FilledForms::save(*db, form("T_3", "third T", {{"Where", "east"}}, "T")));
    PeloraFormEntity untemplated = form("N_1", "no template", {{"Site", "nowhere"}});
    untemplated.template_.reset();
    ASSERT_FALSE(FilledForms::save(*db, untemplated));

    // As a caller holding the forms, and as the forms list: straight from the store.
    const QString held = exportForms(PeloraFormListLocalStore().forms(QStringLiteral("T")), "T");
    const QString heldCopy = root.path() + "/held.xlsx";
    ASSERT_TRUE(QFile::copy(held, heldCopy));
    const QString streamed = ExcelManager::exportFormsOf(QStringLiteral("T"));
    ASSERT_EQ(streamed, folder() + "/T.xlsx");
    for (const QString &path : {heldCopy, streamed}) {
        SCOPED_TRACE(path.toStdString());
        const workbook::Sheet sheet = workbook::sheet(path);
        // Newest first; the newest form's titles head the sheet.
        EXPECT_EQ(sheet.rowText(1), (QStringList{"Form name", "Where"}));
        EXPECT_EQ(sheet.rowText(2), (QStringList{"third T", "east"}));
        EXPECT_EQ(sheet.rowText(3), (QStringList{"second T", "south", "No image"}));
        EXPECT_EQ(sheet.rowText(4), (QStringList{"first T", "north", ""}));
        EXPECT_EQ(sheet.cells.size(), 10);
        EXPECT_EQ(sheet.rowHeights, (QMap<int, double>{{2, 70}, {3, 70}, {4, 100}}));
        const QList<workbook::Picture> pictures = workbook::pictures(path);
        ASSERT_EQ(pictures.size(), 1);
        EXPECT_EQ(pictures.first().data, red);
        EXPECT_EQ(pictures.first().row, 4);
        EXPECT_EQ(pictures.first().rowOffset + pictures.first().height, pictureRowPixels * emuPerPixel);
    }

    const QString none = ExcelManager::exportFormsOf(std::nullopt);
    ASSERT_EQ(none, folder() + "/Pelora Forms.xlsx");
    EXPECT_EQ(workbook::sheetNames(none), QStringList{"Pelora Forms"});
    EXPECT_EQ(workbook::sheet(none).rowText(2), (QStringList{"no template", "nowhere"}));
    const QString empty = ExcelManager::exportFormsOf(QStringLiteral("Nothing"));
    EXPECT_TRUE(workbook::sheet(empty).cells.isEmpty());
    // Only the finished workbooks are left.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    db.reset();
    ObjectDatabase::closeThreadConnections();
}

} // namespace
