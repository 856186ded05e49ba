#include "GoogleSheetsFormExport.h"

#include "ConsoleLog.h"
#include "GoogleSheetsHandler.h"
#include "GoogleSheetsRange.h"
#include "LocalizationTable.h"
#include "UserDefaultHandler.h"

#include <QPointer>

#include <memory>

namespace {

struct ExportRun {
    GoogleSheetsHandler *handler = nullptr;
    QPointer<QObject> context;
    bool hadContext = false;
    QString sheet;
    std::optional<QString> templateName;
    QStringList header;
    QStringList values;
    std::function<void(const GoogleSheetsExportResult &)> completion;

    bool contextGone() const { return hadContext && !context; }
    void finish(const GoogleSheetsExportResult &result) const
    {
        if (contextGone())
            return;
        if (completion)
            completion(result);
    }
};

void appendStep(const std::shared_ptr<ExportRun> &run)
{
    if (run->contextGone())
        return;
    run->handler->appendRow(GoogleSheetsRange::quotedSheetTitle(run->sheet), run->values,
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
    run->handler->writeHeaderRow(run->sheet, run->header, [run](std::optional<GoogleError>) {
        ConsoleLog::debug(QStringLiteral("Row header added"));
        appendStep(run);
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
    auto run = std::make_shared<ExportRun>();
    run->handler = &handler;
    run->context = context;
    run->hadContext = context != nullptr;
    run->sheet = templateName.value_or(QString());
    run->templateName = templateName;
    run->header = headerValues(rows);
    run->values = rowValues(formName, rows);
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
    QStringList header{QStringLiteral("Form name")};
    for (const GoogleSheetsFormRow &row : rows)
        header.append(row.title.value_or(QString()));
    return header;
}

QStringList GoogleSheetsFormExport::rowValues(const std::optional<QString> &formName,
                                              const QList<GoogleSheetsFormRow> &rows)
{
    QStringList values{formName.value_or(QString())};
    for (const GoogleSheetsFormRow &row : rows)
        values.append(row.value.value_or(QString()));
    return values;
}
