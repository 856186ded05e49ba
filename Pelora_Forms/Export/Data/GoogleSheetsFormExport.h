#pragma once

#include "PeloraRowInputTypes.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class GoogleSheetsHandler;

// One row of a filled form as it goes to the sheet: its header title, its
// entered value (checkedInValue; absent is an empty cell) and its kind,
// which decides whether the value is text, a number or a date there.
struct GoogleSheetsFormRow {
    std::optional<QString> title;
    std::optional<QString> value;
    std::optional<PeloraRowInputTypes> inputType = std::nullopt;
};

// How an export ended, with the alert the form screen shows for it.
struct GoogleSheetsExportResult {
    bool succeeded = false;
    QString title; // "Success" or "Error", localised
    QString message;
};

// The export of one filled form to Google Sheets, without any screen: check
// the stored spreadsheet, create "Pelora Forms" when there is none, add the
// template's sheet (an existing one is fine), read its header, add the
// titles it lacks at its end ("Form name" and the row titles on a new
// sheet), append the form's row with each value under its title. Columns
// already there never move, so the rows of earlier exports stay under their
// titles whatever the template became since. Each step starts from the
// completion of the one before.
//
// Text rows go as text exactly as entered, the numbers of number rows as
// numbers and the dates of date rows as dates.
//
// Ends with "Error" when the stored spreadsheet could not be checked (it is
// kept), when no spreadsheet could be created, when the sheet's header
// could not be read, or when the append failed; with "Success" when the row
// was appended.
//
// The caller stores the form and shows its busy overlay first; the account
// must be signed in (GoogleSheetsHandler::googleUser), else the chain ends
// with "Error".
class GoogleSheetsFormExport {
public:
    GoogleSheetsFormExport() = delete;

    // context: the screen that asked; when it is gone before the header
    // step, the remaining steps are not made and completion is not called.
    static void exportForm(QObject *context, const std::optional<QString> &formName,
                           const QList<GoogleSheetsFormRow> &rows, const std::optional<QString> &templateName,
                           std::function<void(const GoogleSheetsExportResult &)> completion);
    // Same, through another handler than the shared one.
    static void exportForm(GoogleSheetsHandler &handler, QObject *context, const std::optional<QString> &formName,
                           const QList<GoogleSheetsFormRow> &rows, const std::optional<QString> &templateName,
                           std::function<void(const GoogleSheetsExportResult &)> completion);

    // The busy overlay's text while the export runs (not localised).
    static QString busyMessage() { return QStringLiteral("Saving to Google Sheets..."); }
    static GoogleSheetsExportResult successResult(const std::optional<QString> &templateName);
    static GoogleSheetsExportResult errorResult();
    // "Form name", then each row's title ("" for a row without one).
    static QStringList headerValues(const QList<GoogleSheetsFormRow> &rows);
    // A value as the append sends it, for a row of this kind: text with a
    // leading ' (Sheets keeps what follows as text and shows no '), a
    // number row's number as a number, a date row's date as a date
    // ("2024-03-15", which Sheets reads as one in any locale), a time as typed.
    static QJsonValue cell(const QString &value, std::optional<PeloraRowInputTypes> inputType);
    // The form's row for a sheet whose header is `header`: each value in the
    // column of its title. The header grows by the titles it lacked.
    static QJsonArray rowCells(const std::optional<QString> &formName, const QList<GoogleSheetsFormRow> &rows,
                               QStringList &header);
};
