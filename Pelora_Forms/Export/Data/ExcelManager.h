#pragma once

#include "PeloraFormEntity.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// Writes the filled forms of one template into a workbook with one sheet: a
// header row ("Form name" and the row titles of the first form), then one row
// per form, pictures of "Image added" rows shown in their cells. One instance
// serves one export: set formEntity and sheetName, then run createSheet,
// writeHeaderRow, writeFormRows and save, once each and in that order.
//
// Without pictures the workbook is written row by row to scratch files (the
// writer's constant memory mode), so its memory does not grow with the number
// of forms. Pictures need the writer to keep the rows (it places them by the
// heights of the rows they lie on), so a workbook with pictures is built in
// memory; the pictures themselves outweigh its rows. The file goes to
// Caches/"tmpxls" under sheetName + ".xlsx", written under a temporary name
// in a private temporary folder, proven a whole archive and renamed into
// place once. One thread per instance; exportFormsOf may run on
// a worker thread (it reads through that thread's own database connection).
class ExcelManager {
public:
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
    lxw_worksheet *sheet() const { return m_sheet; }
    QColor lightBlueColor() const { return m_lightBlueColor; }

    // Adds the sheet titled after sheetName (see sheetTitle); column 1 width 130.
    virtual void createSheet();
    // Row 1: "Form name" and the row titles of the first form. Nothing
    // without forms; needs createSheet first.
    virtual void writeHeaderRow();
    // One row per form from row 2 on. Nothing without a sheet or forms.
    virtual void writeFormRows();
    // Writes the file and sets excelPath. False, with the reason printed
    // and no file left behind, when it cannot be written.
    virtual bool save();

    // The whole export of the forms list: the forms of the template (newest
    // first, as the store lists them) read from the store one at a time, so
    // 100,000 forms never sit in memory together; sheet named after the
    // template, or "Pelora Forms" without one. The workbook's path, or ""
    // when it could not be written (the reason printed).
    static QString exportFormsOf(const std::optional<QString> &templateName);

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

private:
    struct Formats;
    friend struct ExcelManagerRows;

    // Makes the workbook on first need: rows kept in memory or streamed.
    bool makeBook(bool keepRowsInMemory);
    void writeText(int row, int column, const QString &text, lxw_format *format);
    void widenValueColumn(int column);
    void fail(const QString &what, int code);

    QString m_excelPath;
    QString m_sheetName = QStringLiteral("Pelora Forms");
    std::optional<QList<PeloraFormEntity>> m_formEntity;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    QColor m_lightBlueColor = QColor::fromRgbF(173 / 255.0, 216 / 255.0, 230 / 255.0, 1.0);
    QString m_partPath;
    QByteArray m_scratchFolder;
    Formats *m_formats = nullptr;
    bool m_streaming = false; // rows go to the file as they are written
    bool m_saved = false;
    int m_widestValueColumn = 0; // value columns 2 … this one are already 100 wide
    int m_nextRow = 1;           // rows must come in order: the next form row
};
