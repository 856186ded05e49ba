#pragma once

#include "PeloraFormEntity.h"

#include "TitledColumns.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class QTemporaryDir;
struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// Writes the filled forms of one template into a workbook with one sheet: a
// header row ("Form name", the template's row titles in its order, then any
// titles only older forms hold), then one row per form with each value under
// its row's title, pictures of "Image added" rows shown in their cells. One
// instance serves one export: set formEntity, sheetName and templateTitles,
// then run createSheet, writeHeaderRow, writeFormRows and save, once each and
// in that order.
//
// The workbook is written row by row to scratch files (the writer's constant
// memory mode), so its memory does not grow with the number of forms, with
// pictures too: each is scaled to what its cell shows (a few times over, for
// zoom) and waits in a scratch file until the workbook is saved. The file goes
// to Caches/"tmpxls" under sheetName + ".xlsx", written under a temporary name
// in a private temporary folder, proven a whole archive and renamed into
// place once. One thread per instance; exportFormsOf may run on
// a worker thread (it reads through that thread's own database connection).
class ExcelManager {
public:
    // What an export of the forms list ended with.
    struct Result {
        QString path;            // the workbook, or "" when it could not be written
        int shortenedValues = 0; // values longer than a cell holds, cut to fit
    };

    ExcelManager();
    virtual ~ExcelManager();
    ExcelManager(const ExcelManager &) = delete;
    ExcelManager &operator=(const ExcelManager &) = delete;

    // After a successful save, the full path of the written file; "" before,
    // and after a failed save.
    QString excelPath() const { return m_excelPath; }
    // The sheet's title and the stem of the file name.
    QString sheetName() const { return m_sheetName; }
    void setSheetName(const QString &name) { m_sheetName = name; }
    const std::optional<QList<PeloraFormEntity>> &formEntity() const { return m_formEntity; }
    void setFormEntity(std::optional<QList<PeloraFormEntity>> forms) { m_formEntity = std::move(forms); }
    // The template's row titles in its order: the header starts with them.
    const QStringList &templateTitles() const { return m_templateTitles; }
    void setTemplateTitles(const QStringList &titles) { m_templateTitles = titles; }
    lxw_worksheet *sheet() const { return m_sheet; }
    // How many values so far were longer than a cell holds (32,767
    // characters) and were cut to fit, at a whole character.
    int shortenedValues() const { return m_shortenedValues; }
    QColor lightBlueColor() const { return m_lightBlueColor; }

    // Adds the sheet titled after sheetName (see sheetTitle); column 1 width 130.
    virtual void createSheet();
    // Row 1: "Form name", the template's titles, then the titles that only
    // some forms hold, in the order the forms hold them. Nothing without
    // forms; needs createSheet first.
    virtual void writeHeaderRow();
    // One row per form from row 2 on, each value under its row's title. A
    // number row's value that is a number is written as a number, every other
    // value as text. Nothing without a sheet or forms.
    virtual void writeFormRows();
    // Writes the file and sets excelPath. False, with the reason printed
    // and no file left behind, when it cannot be written.
    virtual bool save();

    // The whole export of the forms list: the forms of the template (newest
    // first, as the store lists them) read from the store one at a time, so
    // 100,000 forms never sit in memory together; sheet named after the
    // template, or "Pelora Forms" without one. The path is "" when the
    // workbook could not be written (the reason printed).
    static Result exportFormsOf(const std::optional<QString> &templateName);
    // Lets only `startable` more reader threads start (below zero: any
    // number), as a system at its thread limit would (tests).
    static void limitReaderStartsForTesting(int startable);

    // Caches + "/tmpxls": the only folder the workbooks are written to.
    static QString folderPath();
    // The sheet title for a name: each of : \ / ? * [ ] and " becomes a
    // space, at most 31 characters, no ' at either end, and "Pelora Forms"
    // for a name left blank: the writer refuses any other title.
    static QString sheetTitle(const QString &sheetName);
    // The file name for a name: name + ".xlsx", with "/", "\" and NUL made
    // "_" so that the file stays in the folder; "Pelora Forms.xlsx" for an
    // empty name or one that is "." or "..".
    static QString fileName(const QString &sheetName);
    // Deletes a workbook written by save(). A path outside folderPath() is
    // refused (false, with a warning), whatever it names.
    static bool deleteWorkbook(const QString &path);
    // Removes the hidden ".xlsx.part" files older versions wrote into
    // folderPath() and left there when they were stopped. For the start,
    // while no export can be under way. Returns how many went.
    static int removeLeftovers();

    static constexpr double nameColumnWidth = 130;
    static constexpr double valueColumnWidth = 100;
    static constexpr double pictureRowHeight = 100;
    static constexpr double textRowHeight = 70;
    static constexpr int pictureSize = 60; // pixels, both sides
    // A picture keeps this many times the pixels its cell shows, for zoom.
    static constexpr int pictureDetail = 3;

private:
    struct Formats;
    struct Line;
    friend struct ExcelManagerRows;

    // The titles of the stored template's rows, in its order.
    static QStringList storedTemplateTitles(const std::optional<QString> &templateName);
    // Makes the workbook on first need; its rows are streamed.
    bool makeBook();
    void writeText(int row, int column, const QString &text, lxw_format *format);
    void writeHeader(const QStringList &titles);
    void writeLine(const Line &line);
    // A scratch file holding the picture until the workbook is saved; "" when
    // it cannot be written.
    QString pictureFile(const QByteArray &data);
    void widenValueColumn(int column);
    void fail(const QString &what, int code);

    QString m_excelPath;
    QString m_sheetName = QStringLiteral("Pelora Forms");
    std::optional<QList<PeloraFormEntity>> m_formEntity;
    QStringList m_templateTitles;
    TitledColumns m_columns;                      // the header written, "Form name" first
    QStringList m_lastTitles;                     // the titles of the last form written
    QList<std::pair<int, qsizetype>> m_lastOrder; // their columns, left to right, and where each is in the form
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    QColor m_lightBlueColor = QColor::fromRgbF(173 / 255.0, 216 / 255.0, 230 / 255.0, 1.0);
    QString m_partPath;
    QByteArray m_scratchFolder;
    Formats *m_formats = nullptr;
    std::unique_ptr<QTemporaryDir> m_pictureFolder;
    int m_pictureFiles = 0;
    int m_shortenedValues = 0;
    bool m_saved = false;
    int m_widestValueColumn = 0; // value columns 2 … this one are already 100 wide
    int m_nextRow = 1;           // rows must come in order: the next form row
};
