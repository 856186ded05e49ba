#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class GoogleSheetsHandler;

// One row of a filled form as it goes to the sheet: its header title and
// its entered value (checkedInValue); absent ones become empty cells.
struct GoogleSheetsFormRow {
    std::optional<QString> title;
    std::optional<QString> value;
};

// How an export ended, with the alert the form screen shows for it.
struct GoogleSheetsExportResult {
    bool succeeded = false;
    QString title; // "Success" or "Error", localised
    QString message;
};

// The export of one filled form to Google Sheets, without any screen: check
// the stored spreadsheet, create "Pelora Forms" when there is none, add the
// template's sheet (an existing one is fine), rewrite its header ("Form
// name" and the row titles), append the form's row. Each step starts from
// the completion of the one before.
//
// Ends with "Error" when the stored spreadsheet could not be checked (it is
// kept), when no spreadsheet could be created, or when the append failed;
// with "Success" when the row was appended.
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
    // "Form name", then each row's title.
    static QStringList headerValues(const QList<GoogleSheetsFormRow> &rows);
    // The form's name, then each row's value.
    static QStringList rowValues(const std::optional<QString> &formName, const QList<GoogleSheetsFormRow> &rows);
};
