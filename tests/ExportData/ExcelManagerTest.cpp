#include "ExcelManager.h"

#include "AppPaths.h"
#include "ConsoleLog.h"
#include "FilledForms.h"
#include "FormBuilderLocalStore.h"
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
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QSet>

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

// What a picture shows once read back: its pixel size and its middle's colour.
struct Shown {
    QSize size;
    QColor colour;
};

Shown shown(const QByteArray &data)
{
    const QImage image = QImage::fromData(data);
    return {image.size(), image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2)};
}

// JPEG moves colours a little.
bool sameColour(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
           std::abs(a.blue() - b.blue()) < 12;
}

struct Row {
    QString title;
    std::optional<QString> value;
    QList<QByteArray> pictures = {};
    QString inputType = {};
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
        copy.inputType = !r.inputType.isEmpty() ? r.inputType
                         : r.pictures.isEmpty() ? QStringLiteral("Text box")
                                                : QStringLiteral("Add image");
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
    QString exportForms(const std::optional<QList<PeloraFormEntity>> &forms, const QString &sheetName,
                        int *shortened = nullptr)
    {
        ExcelManager manager;
        manager.setFormEntity(forms);
        manager.setSheetName(sheetName);
        manager.createSheet();
        manager.writeHeaderRow();
        manager.writeFormRows();
        manager.save();
        if (shortened)
            *shortened = manager.shortenedValues();
        return manager.excelPath();
    }

    QString folder() const { return AppPaths::caches() + QStringLiteral("/tmpxls"); }

    TempRoot root;
    ConsoleLog::Capture console;
    const QByteArray red = picture(Qt::red, 640, 480, 72);
    const QByteArray blue = picture(Qt::blue, 200, 300, 300, "PNG");
};

TEST_F(ExcelManagerTest, AFormPerRowUnderItsTitlesWithEachPictureInItsOwnCell)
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

    // Each form's own first picture, 60 x 60 in the bottom right corner of
    // its cell, kept at three times that: a 640 x 480 photo as 240 x 180.
    const QList<workbook::Picture> pictures = workbook::pictures(path);
    ASSERT_EQ(pictures.size(), 3);
    const QList<Shown> expected = {{QSize(240, 180), Qt::red}, {QSize(180, 270), Qt::blue}, {QSize(240, 180), Qt::red}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pictures[i].row, i + 2);
        EXPECT_EQ(pictures[i].column, 3);
        EXPECT_EQ(shown(pictures[i].data).size, expected[i].size);
        EXPECT_TRUE(sameColour(shown(pictures[i].data).colour, expected[i].colour));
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
        form("B", "text last", {{"Caption", "Video attached"}, {"Photo", "Image added", {red}}, {"Note", "y"}}),
        form("C", "no rows", {}),
        form("D", "two pictures", {{"Front", "Image added", {red}}, {"Back", "Image added", {blue}}}),
    };
    const QString path = exportForms(forms, "Inspection");
    const workbook::Sheet sheet = workbook::sheet(path);
    // Left to right on the sheet: "Caption" comes after the picture.
    EXPECT_EQ(sheet.rowHeights, (QMap<int, double>{{2, 100}, {3, 70}, {5, 100}}));
    EXPECT_EQ(sheet.rowText(1), (QStringList{"Form name", "Note", "Photo", "Caption", "Front", "Back"}));
    EXPECT_EQ(sheet.rowText(3), (QStringList{"text last", "y", "", "Video attached"}));
    EXPECT_EQ(sheet.rowText(4), QStringList{"no rows"});
    EXPECT_EQ(sheet.columnWidths.value(6), 100); // every column that got a value cell

    const QList<workbook::Picture> pictures = workbook::pictures(path);
    ASSERT_EQ(pictures.size(), 4);
    const struct {
        int row, column;
        qint64 rowPixels;
        QColor colour;
    } expected[] = {{2, 3, pictureRowPixels, Qt::red},
                    {3, 3, textRowPixels, Qt::red},
                    {5, 5, pictureRowPixels, Qt::red},
                    {5, 6, pictureRowPixels, Qt::blue}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pictures[i].row, expected[i].row);
        EXPECT_EQ(pictures[i].column, expected[i].column);
        EXPECT_EQ(pictures[i].rowOffset + pictures[i].height, expected[i].rowPixels * emuPerPixel);
        EXPECT_TRUE(sameColour(shown(pictures[i].data).colour, expected[i].colour));
    }
}

// A template reordered and given a row after forms were filled: each value
// stays under its own title, the header is the template's titles as they
// are now, then the titles only older forms hold; a form without a title
// leaves its cell empty.
TEST_F(ExcelManagerTest, ValuesGoUnderTheirTitlesWhateverOrderTheFormsHoldThem)
{
    const QList<PeloraFormEntity> forms = {
        form("Audit_new", "Audit_new", {{"Site", "South gate"}, {"Inspector", "Ann"}, {"Weather", "Rain"}}),
        form("Audit_old", "Audit_old", {{"Inspector", "Bob"}, {"Date", "5-MAR-2024"}, {"Site", "North yard"}}),
        form("Audit_twin", "Audit_twin", {{"Site", "East"}, {"Site", "West"}}),
    };
    ExcelManager manager;
    manager.setFormEntity(forms);
    manager.setSheetName("Audit");
    manager.setTemplateTitles({"Site", "Inspector", "Weather"});
    manager.createSheet();
    manager.writeHeaderRow();
    manager.writeFormRows();
    ASSERT_TRUE(manager.save());
    const workbook::Sheet sheet = workbook::sheet(manager.excelPath());
    EXPECT_EQ(sheet.rowText(1), (QStringList{"Form name", "Site", "Inspector", "Weather", "Date", "Site"}));
    const QList<QStringList> rows = {
        {"Audit_new", "South gate", "Ann", "Rain", "", ""},
        {"Audit_old", "North yard", "Bob", "", "5-MAR-2024", ""},
        {"Audit_twin", "East", "", "", "", "West"},
    };
    for (int r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        for (int c = 0; c < rows[r].size(); ++c)
            EXPECT_EQ(sheet.text(r + 2, c + 1), rows[r][c]) << "column " << c + 1;
    }
}

// Every picture shows 60 x 60; the workbook keeps three times that, so a
// camera's photo weighs what a cell shows, not what the camera took.
TEST_F(ExcelManagerTest, PicturesOfAnyResolutionAndFormatAreSixtyPixelsSquareAndKeptAtThreeTimesThat)
{
    QImage seeThrough(4000, 3000, QImage::Format_ARGB32);
    seeThrough.fill(QColor(0, 128, 0, 100));
    QByteArray seeThroughPng;
    QBuffer seeThroughBuffer(&seeThroughPng);
    seeThroughBuffer.open(QIODevice::WriteOnly);
    seeThrough.save(&seeThroughBuffer, "PNG");
    // Taken with the camera on its side: stored wide, meant tall.
    QImage wide(800, 600, QImage::Format_RGB32);
    wide.fill(Qt::green);
    QByteArray turned;
    QBuffer turnedBuffer(&turned);
    QImageWriter writer(&turnedBuffer, "JPEG");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(wide));

    const struct {
        const char *name;
        QByteArray data;
        QSize kept;
        const char *format;
    } cases[] = {
        {"JPEG, 72 dpi", picture(Qt::green, 640, 480, 72), {240, 180}, "jpeg"},
        {"JPEG, 300 dpi, too thin to scale", picture(Qt::green, 1000, 50, 300), {1000, 50}, "jpeg"},
        {"PNG, 96 dpi, small", picture(Qt::green, 61, 59, 96, "PNG"), {61, 59}, "png"},
        {"PNG, 150 dpi", picture(Qt::green, 400, 400, 150, "PNG"), {180, 180}, "jpeg"},
        {"see-through PNG", seeThroughPng, {240, 180}, "png"},
        {"BMP", picture(Qt::green, 32, 32, 96, "BMP"), {32, 32}, "bmp"},
        {"WebP, not taken by the writer", picture(Qt::green, 90, 90, 96, "WEBP"), {90, 90}, "png"},
        {"turned JPEG", turned, {180, 240}, "jpeg"},
    };
    QList<Row> rows;
    for (const auto &c : cases) {
        ASSERT_FALSE(c.data.isEmpty()) << c.name;
        rows.append({QStringLiteral("P%1").arg(rows.size()), "Image added", {c.data}});
    }
    const QString path = exportForms(QList{form("A", "a", rows)}, "Sizes");
    const QList<workbook::Picture> found = workbook::pictures(path);
    ASSERT_EQ(found.size(), qsizetype(std::size(cases)));
    for (const workbook::Picture &p : found) {
        const auto &c = cases[p.column - 2];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p.width, 60 * emuPerPixel);
        EXPECT_EQ(p.height, 60 * emuPerPixel);
        QBuffer data;
        data.setData(p.data);
        QImageReader reader(&data);
        EXPECT_EQ(reader.format(), c.format);
        EXPECT_EQ(reader.size(), c.kept);
        EXPECT_FALSE(reader.read().isNull());
    }
}

// Camera photos are large because of their fine grain, which a flat test
// picture lacks: each form here has its own grainy 8-megapixel photo of
// about 3 MB, and the workbook still weighs what the cells show.
TEST_F(ExcelManagerTest, LargeDistinctPhotosKeepTheWorkbookSmallAndOpenInAnotherReader)
{
    constexpr int formCount = 4;
    QList<PeloraFormEntity> forms;
    qint64 taken = 0;
    for (int n = 0; n < formCount; ++n) {
        QImage photo(3264, 2448, QImage::Format_RGB32);
        QRandomGenerator random(quint32(n + 1));
        for (int y = 0; y < photo.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x) {
                const quint32 grain = random.generate();
                line[x] = qRgb(40 * n + int(grain & 63), 100 + int((grain >> 6) & 63), 200 - int((grain >> 12) & 63));
            }
        }
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(photo.save(&buffer, "JPEG", 90));
        taken += data.size();
        forms.append(form(QStringLiteral("F%1").arg(n), QStringLiteral("f%1").arg(n),
                          {{"Note", "n"}, {"Photo", "Image added", {data}}}));
    }
    ASSERT_GT(taken, formCount * 2'000'000);
    const QString path = exportForms(forms, "Photos");
    // The goal is 40 MB for 1,000 such forms: 40 KB a form.
    EXPECT_LT(QFileInfo(path).size(), formCount * 40'000);
    EXPECT_TRUE(workbook::packageIsWhole(path));
    const QList<workbook::Picture> found = workbook::pictures(path);
    ASSERT_EQ(found.size(), formCount);
    QSet<QByteArray> distinct;
    for (const workbook::Picture &p : found) {
        const QImage image = QImage::fromData(p.data);
        EXPECT_EQ(image.size(), QSize(240, 180));
        distinct.insert(p.data);
    }
    EXPECT_EQ(distinct.size(), formCount);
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
    EXPECT_EQ(sheet.text(4, 3), "Image added"); // a row without its copy has no title: its own column
    EXPECT_EQ(sheet.text(5, 2), "image added");
    EXPECT_EQ(sheet.rowText(1), (QStringList{"Form name", "Photo", ""}));
    EXPECT_EQ(sheet.rowHeights, (QMap<int, double>{{2, 70}, {3, 70}, {4, 70}, {5, 70}}));
    EXPECT_TRUE(workbook::pictures(path).isEmpty());
}

TEST_F(ExcelManagerTest, TextIsWrittenAsItIs)
{
    const QString multiLine = "first line\nsecond line";
    const QString formula = "=HYPERLINK(\"http://x\")";
    const QString wide = QString(40000, QLatin1Char('w'));
    const QString wideEmoji = QString(32766, QLatin1Char('w')) + "🙂🙂";
    const QList<PeloraFormEntity> forms = {form("A", "Ünïcødé 名前 🙂",
                                                {{"Notes", multiLine},
                                                 {"Count", "0042"},
                                                 {"Formula", formula},
                                                 {"Empty", std::nullopt},
                                                 {"Long", wide},
                                                 {"Escape", "_x0041_"},
                                                 {"Escapes", "a_x000D_b_x005F_c _x12g4_"},
                                                 {"Long emoji", wideEmoji}})};
    QtMessageCapture messages;
    int shortened = 0;
    const QString path = exportForms(forms, "Texts", &shortened);
    const workbook::Sheet sheet = workbook::sheet(path);
    EXPECT_EQ(sheet.text(2, 1), "Ünïcødé 名前 🙂");
    EXPECT_EQ(sheet.text(2, 2), multiLine);
    EXPECT_EQ(sheet.text(2, 3), "0042");
    EXPECT_EQ(sheet.text(2, 4), formula);
    EXPECT_EQ(sheet.text(2, 5), "");
    // A literal "_x0041_" is not the escape of "A" a spreadsheet reads in it.
    EXPECT_EQ(sheet.text(2, 7), "_x0041_");
    EXPECT_EQ(sheet.text(2, 8), "a_x000D_b_x005F_c _x12g4_");
    // A cell holds 32,767 characters: the rest is cut at a whole character,
    // and the count of values cut is told.
    EXPECT_EQ(sheet.text(2, 6), wide.left(32767));
    EXPECT_EQ(sheet.text(2, 9), wideEmoji.left(32766));
    EXPECT_EQ(shortened, 2);
    EXPECT_TRUE(messages.contains(QtWarningMsg, "cut to 32767"));
    for (int column = 2; column <= 4; ++column)
        EXPECT_NE(sheet.cells.value({2, column}).type, "n") << column;
    EXPECT_FALSE(workbook::member(path, "xl/worksheets/sheet1.xml").contains("<f>")); // no formula
}

// Spreadsheets flag a number stored as text: a number row's value that is a
// number goes in as one. Anything else, and every other row kind, stays text.
TEST_F(ExcelManagerTest, NumberRowsHoldNumbersWhereTheValueIsOne)
{
    const struct {
        QString kind;
        QString value;
        const char *number; // the stored number, or null for text
    } cases[] = {
        {"Number box", "12", "12"},
        {"Number box", "-3.5", "-3.5"},
        {"Number box", "0042", "42"},
        {"Number box", "0.10", "0.1"},
        {"Number box", "123456789012345", "123456789012345"},
        {"Number box", "1234567890123456789", nullptr}, // more digits than a cell keeps
        {"Number box", "3,5", nullptr},                 // not this locale's decimal point
        {"Number box", "1e5", nullptr},
        {"Number box", "12 kg", nullptr},
        {"Number box", "-", nullptr},
        {"Number box", ".5", nullptr},
        {"Counter button", "7", "7"},
        {"Text box", "12", nullptr},
        {"Date picker", "5-MAR-2024", nullptr},
        {"Options picker", "3", nullptr},
    };
    QList<Row> rows;
    for (const auto &c : cases)
        rows.append({QStringLiteral("R%1").arg(rows.size()), c.value, {}, c.kind});
    const QString path = exportForms(QList{form("A", "123", rows)}, "Numbers");
    const workbook::Sheet sheet = workbook::sheet(path);
    EXPECT_NE(sheet.cells.value({2, 1}).type, "n"); // the form's name
    EXPECT_NE(sheet.cells.value({1, 2}).type, "n"); // a title
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(QString(c.kind + " " + c.value).toStdString());
        const workbook::Cell cell = sheet.cells.value({2, i + 2});
        if (c.number) {
            EXPECT_EQ(cell.type, "");
            EXPECT_EQ(cell.text, c.number);
        } else {
            EXPECT_NE(cell.type, "");
            EXPECT_EQ(cell.text, c.value);
        }
    }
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
    EXPECT_TRUE(sameColour(shown(workbook::pictures(second).first().data).colour, Qt::blue));
    const QStringList media = workbook::members(second).filter("xl/media/");
    EXPECT_EQ(media.size(), 1);
    EXPECT_TRUE(sameColour(shown(workbook::pictures(first).first().data).colour, Qt::red));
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

// The forms list's export reads the stored forms and the template itself:
// the template reordered and given a row after the older forms were filled
// ("Date" is gone from it), and one of its forms holding a picture.
TEST_F(ExcelManagerTest, TheFormsOfOneTemplateReadFromTheStoreEitherWayUnderTheTemplatesTitlesAsTheyAreNow)
{
    auto db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    for (const char *title : {"Site", "Inspector", "Weather", "Photo"}) {
        PeloraFormTemplate row;
        row.title = title;
        row.templateName = "Audit";
        row.inputType = "Text box";
        ASSERT_FALSE(FormBuilderLocalStore().save(row, db));
    }
    // Saved oldest first; the oldest holds the picture, met last when streamed.
    ASSERT_FALSE(FilledForms::save(
        *db,
        form("Audit_1", "Audit_old",
             {{"Inspector", "Bob"}, {"Date", "5-MAR-2024"}, {"Site", "North yard"}, {"Photo", "Image added", {red}}},
             "Audit")));
    ASSERT_FALSE(FilledForms::save(*db, form("U_1", "only U", {{"Site", "elsewhere"}}, "U")));
    ASSERT_FALSE(
        FilledForms::save(*db, form("Audit_2", "Audit_new",
                                    {{"Site", "South gate"}, {"Inspector", "Ann"}, {"Weather", "Rain"}}, "Audit")));
    PeloraFormEntity untemplated = form("N_1", "no template", {{"Site", "nowhere"}});
    untemplated.template_.reset();
    ASSERT_FALSE(FilledForms::save(*db, untemplated));

    // As a caller holding the forms, and as the forms list: straight from the store.
    const QString heldCopy = root.path() + "/held.xlsx";
    {
        ExcelManager held;
        held.setFormEntity(PeloraFormListLocalStore().forms(QStringLiteral("Audit")));
        held.setSheetName("Audit");
        held.setTemplateTitles(*FormBuilderLocalStore().titles("Audit", db));
        held.createSheet();
        held.writeHeaderRow();
        held.writeFormRows();
        ASSERT_TRUE(held.save());
        ASSERT_TRUE(QFile::copy(held.excelPath(), heldCopy));
    }
    const ExcelManager::Result streamed = ExcelManager::exportFormsOf(QStringLiteral("Audit"));
    ASSERT_EQ(streamed.path, folder() + "/Audit.xlsx");
    EXPECT_EQ(streamed.shortenedValues, 0);
    for (const QString &path : {heldCopy, streamed.path}) {
        SCOPED_TRACE(path.toStdString());
        const workbook::Sheet sheet = workbook::sheet(path);
        EXPECT_EQ(sheet.rowText(1), (QStringList{"Form name", "Site", "Inspector", "Weather", "Photo", "Date"}));
        // Newest first, each value under its title.
        const QList<QStringList> rows = {
            {"Audit_new", "South gate", "Ann", "Rain", "", ""},
            {"Audit_old", "North yard", "Bob", "", "", "5-MAR-2024"},
        };
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                EXPECT_EQ(sheet.text(r + 2, c + 1), rows[r][c]) << "row " << r + 2 << " column " << c + 1;
        EXPECT_EQ(sheet.cells.size(), 6 + 4 + 5);
        EXPECT_EQ(sheet.rowHeights, (QMap<int, double>{{2, 70}, {3, 70}}));
        const QList<workbook::Picture> pictures = workbook::pictures(path);
        ASSERT_EQ(pictures.size(), 1);
        EXPECT_TRUE(sameColour(shown(pictures.first().data).colour, Qt::red));
        EXPECT_EQ(pictures.first().row, 3);
        EXPECT_EQ(pictures.first().column, 5);
        EXPECT_EQ(pictures.first().rowOffset + pictures.first().height, textRowPixels * emuPerPixel);
    }

    const ExcelManager::Result none = ExcelManager::exportFormsOf(std::nullopt);
    ASSERT_EQ(none.path, folder() + "/Pelora Forms.xlsx");
    EXPECT_EQ(workbook::sheetNames(none.path), QStringList{"Pelora Forms"});
    EXPECT_EQ(workbook::sheet(none.path).rowText(2), (QStringList{"no template", "nowhere"}));
    const ExcelManager::Result empty = ExcelManager::exportFormsOf(QStringLiteral("Nothing"));
    EXPECT_TRUE(workbook::sheet(empty.path).cells.isEmpty());
    // Only the finished workbooks are left.
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
    db.reset();
    ObjectDatabase::closeThreadConnections();
}

// More forms than the readers keep waiting, so each reader fills its share,
// sleeps and is woken again many times; one form deep in the list holds a
// title the template lacks, so the first pass stops there and a second one
// writes them all.
TEST_F(ExcelManagerTest, ManyFormsStreamWholeAndInOrderThroughBothPasses)
{
    auto db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    for (const char *title : {"A", "B"}) {
        PeloraFormTemplate row;
        row.title = title;
        row.templateName = "Long";
        row.inputType = "Text box";
        ASSERT_FALSE(FormBuilderLocalStore().save(row, db));
    }
    constexpr int forms = 700;
    constexpr int withExtra = 123;
    for (int i = 0; i < forms; ++i) {
        QList<Row> rows = {{"A", QStringLiteral("a%1").arg(i)}, {"B", QStringLiteral("b%1").arg(i)}};
        if (i == withExtra)
            rows.append({"C", QStringLiteral("c%1").arg(i)});
        ASSERT_FALSE(FilledForms::save(
            *db, form(QStringLiteral("Long_%1").arg(i), QStringLiteral("form %1").arg(i), rows, "Long")));
    }

    const ExcelManager::Result result = ExcelManager::exportFormsOf(QStringLiteral("Long"));
    ASSERT_FALSE(result.path.isEmpty());
    const workbook::Sheet sheet = workbook::sheet(result.path);
    EXPECT_EQ(sheet.rowText(1), (QStringList{"Form name", "A", "B", "C"}));
    // Newest first, every form once, each value under its title.
    for (int r = 0; r < forms; ++r) {
        const int i = forms - 1 - r;
        const QStringList expected = {QStringLiteral("form %1").arg(i), QStringLiteral("a%1").arg(i),
                                      QStringLiteral("b%1").arg(i),
                                      i == withExtra ? QStringLiteral("c%1").arg(i) : QString()};
        for (int c = 0; c < expected.size(); ++c)
            ASSERT_EQ(sheet.text(r + 2, c + 1), expected[c]) << "row " << r + 2 << " column " << c + 1;
    }
    EXPECT_TRUE(sheet.rowText(forms + 2).isEmpty());
    db.reset();
    ObjectDatabase::closeThreadConnections();
}

TEST_F(ExcelManagerTest, ReadersThatCannotStartEndTheExportWithItsReasonAndLeaveNoWorkbook)
{
    auto db = RealmDBHandler::shared().database();
    ASSERT_TRUE(db);
    for (int i = 0; i < 80; ++i)
        ASSERT_FALSE(FilledForms::save(*db, form(QStringLiteral("Busy_%1").arg(i), QStringLiteral("form %1").arg(i),
                                                 {{"A", QStringLiteral("a%1").arg(i)}}, "Busy")));
    // None starts, or the first one does and the next cannot: the one
    // running is stopped and joined, and the export says why it failed.
    for (const int startable : {0, 1}) {
        SCOPED_TRACE(startable);
        ExcelManager::limitReaderStartsForTesting(startable);
        QtMessageCapture warnings;
        const ExcelManager::Result result = ExcelManager::exportFormsOf(QStringLiteral("Busy"));
        ExcelManager::limitReaderStartsForTesting(-1);
        EXPECT_TRUE(result.path.isEmpty());
        EXPECT_TRUE(warnings.contains(QtWarningMsg, QStringLiteral("no reader could start")));
        EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/Busy.xlsx")));
    }
    // The next export starts its readers again.
    EXPECT_FALSE(ExcelManager::exportFormsOf(QStringLiteral("Busy")).path.isEmpty());
    db.reset();
    ObjectDatabase::closeThreadConnections();
}

} // namespace
