/*
 * Deletes the per-form PDF under Documents once the name passes NameRule; refusals and failures
 * are only logged.
 */
#include "PeloraPDFUtility.h"

#include "AppPaths.h"
#include "ConsoleLog.h"
#include "NameRule.h"

#include <QFile>

void PeloraPDFUtility::deletePDF(const std::optional<QString> &named)
{
    if (!named)
        return;
    if (const std::optional<QString> problem = NameRule::fileNameProblem(*named)) {
        ConsoleLog::print(QStringLiteral("PDF of form “%1” not deleted: %2").arg(*named, *problem));
        return;
    }
    // Only a name NameRule reports no problem with is built into the path Documents/<name>.pdf.
    QFile file(AppPaths::documents() + QLatin1Char('/') + *named + QStringLiteral(".pdf"));
    if (!file.remove())
        ConsoleLog::print(QStringLiteral("Could not delete %1: %2").arg(file.fileName(), file.errorString()));
}
