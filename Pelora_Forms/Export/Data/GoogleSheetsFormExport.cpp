/*
 * Runs the export of one filled form as a chain of asynchronous handler calls. The chain goes
 * checkSpreadsheet, then createSpreadsheetIfNeeded, then addSheet, then headerStep, then
 * appendStep. Every step shares one ExportRun through a shared_ptr that each callback captures, so
 * the run stays alive until the last callback has run, long after exportForm has returned. Every
 * end of the chain, whether success or failure, goes through ExportRun::finish. The static helpers
 * build the result alerts and turn the form's values into one row of JSON cells placed under the
 * sheet's header.
 */
#include "GoogleSheetsFormExport.h"

#include "ConsoleLog.h"
#include "GoogleSheetsHandler.h"
#include "GoogleSheetsRange.h"
#include "LocalizationTable.h"
#include "SpreadsheetValue.h"
#include "TitledColumns.h"
#include "UserDefaultHandler.h"

#include <QPointer>

#include <memory>

namespace {

// Holds the state of one export, filled in before the first request and only read afterwards by
// the steps.
struct ExportRun {
    GoogleSheetsHandler *handler = nullptr;
    QPointer<QObject> context;
    // Separates "no context was given", which never counts as gone, from "a context was given and
    // has since been destroyed". In the second case the QPointer reads as null.
    bool hadContext = false;
    QString sheet;
    std::optional<QString> templateName;
    std::optional<QString> formName;
    QList<GoogleSheetsFormRow> rows;
    std::function<void(const GoogleSheetsExportResult &)> completion;

    bool contextGone() const { return hadContext && !context; }
    // Drops the result when the asking context is gone, and does nothing when no completion was
    // given.
    void finish(const GoogleSheetsExportResult &result) const
    {
        if (contextGone())
            return;
        if (completion)
            completion(result);
    }
};

// Quotes the sheet title so that titles with spaces or apostrophes still form a valid A1 range.
// Any append error ends with Error; otherwise Success names the template.
void appendStep(const std::shared_ptr<ExportRun> &run, const QJsonArray &cells)
{
    if (run->contextGone())
        return;
    run->handler->appendCells(GoogleSheetsRange::quotedSheetTitle(run->sheet), cells,
                              [run](std::optional<GoogleError> error) {
                                  run->finish(error ? GoogleSheetsFormExport::errorResult()
                                                    : GoogleSheetsFormExport::successResult(run->templateName));
                                  ConsoleLog::debug(QStringLiteral("Row updated"));
                              });
}

void headerStep(const std::shared_ptr<ExportRun> &run)
{
    if (run->contextGone())
        return;
    // The error argument is ignored: only whether a header list arrived decides what happens next.
    run->handler->readHeaderRow(run->sheet, [run](std::optional<QStringList> stored, std::optional<GoogleError>) {
        if (run->contextGone())
            return;
        // Without the header there is no knowing where each value belongs.
        if (!stored) {
            run->finish(GoogleSheetsFormExport::errorResult());
            return;
        }
        QStringList header = *stored;
        const QJsonArray cells = GoogleSheetsFormExport::rowCells(run->formName, run->rows, header);
        // rowCells changes the header only by adding the titles it lacked, so an unchanged size
        // means no title was added and the row can be appended straight away.
        if (header.size() == stored->size()) {
            appendStep(run, cells);
            return;
        }
        // A header write that fails is made good by the next export, which
        // adds the same titles at the same places.
        run->handler->extendHeaderRow(run->sheet, header, [run, cells](std::optional<GoogleError>) {
            ConsoleLog::debug(QStringLiteral("Row header added"));
            appendStep(run, cells);
        });
    });
}

} // namespace

void GoogleSheetsFormExport::exportForm(QObject *context, const std::optional<QString> &formName,
                                        const QList<GoogleSheetsFormRow> &rows,
                                        const std::optional<QString> &templateName,
                                        std::function<void(const GoogleSheetsExportResult &)> completion)
{
    exportForm(GoogleSheetsHandler::shared(), context, formName, rows, templateName, std::move(completion));
}

void GoogleSheetsFormExport::exportForm(GoogleSheetsHandler &handler, QObject *context,
                                        const std::optional<QString> &formName, const QList<GoogleSheetsFormRow> &rows,
                                        const std::optional<QString> &templateName,
                                        std::function<void(const GoogleSheetsExportResult &)> completion)
{
    // The run is completely filled before the first request, so every callback sees the same
    // finished state.
    auto run = std::make_shared<ExportRun>();
    run->handler = &handler;
    run->context = context;
    run->hadContext = context != nullptr;
    // The sheet's title is the template name. With no template it is empty, which makes
    // readHeaderRow fail later, so the export ends with Error.
    run->sheet = templateName.value_or(QString());
    run->templateName = templateName;
    run->formName = formName;
    run->rows = rows;
    run->completion = std::move(completion);

    handler.checkSpreadsheet([run](bool readable) {
        // A spreadsheet that could not be checked for a passing reason is
        // kept, and nothing is made in its place.
        if (!readable && UserDefaultHandler::shared().spreadsheetId()) {
            run->finish(errorResult());
            return;
        }
        run->handler->createSpreadsheetIfNeeded([run](std::optional<GoogleError> error) {
            if (error) {
                run->finish(errorResult());
                return;
            }
            // An existing sheet of that title answers with an error: fine.
            run->handler->addSheet(run->sheet, [run](std::optional<GoogleError>) { headerStep(run); });
        });
    });
}

// The title is localised and the message is not. The message ends with the template name, or with
// nothing when there is none.
GoogleSheetsExportResult GoogleSheetsFormExport::successResult(const std::optional<QString> &templateName)
{
    return {true, localizedString(QStringLiteral("Success")),
            QStringLiteral("Form successfully submitted and saved to Google Sheets. Go to sheet 'Pelora Forms' -> '") +
                templateName.value_or(QString()) + QStringLiteral("' created in your Google Drive root folder")};
}

GoogleSheetsExportResult GoogleSheetsFormExport::errorResult()
{
    return {false, localizedString(QStringLiteral("Error")),
            localizedString(QStringLiteral(
                "Form failed to save in Google Sheets. Please try again after few minutes or contact support."))};
}

QStringList GoogleSheetsFormExport::headerValues(const QList<GoogleSheetsFormRow> &rows)
{
    // "Form name" comes first, so position 0 of the placement answer is the form name's column and
    // position i+1 is that of row i.
    QStringList header{QStringLiteral("Form name")};
    for (const GoogleSheetsFormRow &row : rows)
        header.append(row.title.value_or(QString()));
    return header;
}

// The append uses USER_ENTERED, so values are read as if typed. Text "007" becomes "'007" and
// keeps its zeros, a number row's "3.5" becomes the JSON number 3.5, and an empty value stays
// empty so the cell stays blank.
QJsonValue GoogleSheetsFormExport::cell(const QString &value, std::optional<PeloraRowInputTypes> inputType)
{
    switch (SpreadsheetValue::kindOf(inputType)) {
    case SpreadsheetValue::Kind::number:
        // A number row whose value does not parse as a number falls through to the text case
        // below.
        if (const std::optional<double> number = SpreadsheetValue::number(value))
            return *number;
        break;
    case SpreadsheetValue::Kind::date:
        // A date that does not parse falls through to the text case, like a number that does not.
        if (const std::optional<QDate> date = SpreadsheetValue::date(value))
            return date->toString(Qt::ISODate);
        break;
    case SpreadsheetValue::Kind::time:
        // A time is sent as typed so that Sheets can read it as a time; only text that looks like
        // a formula, or that starts with an apostrophe, gets a leading '.
        return GoogleSheetsRange::userEnteredText(value);
    case SpreadsheetValue::Kind::text:
        break;
    }
    return value.isEmpty() ? value : QLatin1Char('\'') + value;
}

QJsonArray GoogleSheetsFormExport::rowCells(const std::optional<QString> &formName,
                                            const QList<GoogleSheetsFormRow> &rows, QStringList &header)
{
    // TitledColumns is given the stored header and places the form's titles in it; header then
    // takes its grown form, which the caller writes back when it got longer.
    TitledColumns columns(header);
    const QList<int> at = columns.place(headerValues(rows));
    header = columns.header();
    QJsonArray cells;
    // One empty string per header column, so columns this form has no value for stay blank in the
    // appended row.
    for (qsizetype c = 0; c < header.size(); ++c)
        cells.append(QString());
    // Indexes at by position, so place must answer with one column per header value: the form
    // name, then one per row.
    cells[at.first()] = cell(formName.value_or(QString()), std::nullopt);
    for (qsizetype i = 0; i < rows.size(); ++i)
        cells[at.at(i + 1)] = cell(rows.at(i).value.value_or(QString()), rows.at(i).inputType);
    return cells;
}
