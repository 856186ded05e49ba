#pragma once

#include <QString>

// Whether a written workbook is a whole archive: a workbook is a zip package,
// and one cut short (a full disk, a crash) has lost its central directory at
// the end, or entries that point past what is there. Reads the directory and
// every entry's header; the sheet XML itself is not parsed.
class WorkbookFileCheck {
public:
    WorkbookFileCheck() = delete;

    // True when the file at path is a whole workbook package; otherwise
    // false with the reason.
    static bool isWhole(const QString &path, QString *why);
};
