/*
 * Makes a form's PDF from a PDFGenerationInputs value: namesProblem checks the names, snapshot
 * gathers the rows and the stored settings, and makeFinalPDF or makePreviewPDF builds from that
 * value alone. The final PDF is built in a uniquely named temporary folder, gets search text and
 * an optional watermark, and reaches Documents/PDF/<template>/<form>.pdf only once it proves whole
 * with the expected page count. The preview is written to the previews folder with text rows only,
 * then the stamp, the logo and each image row's first picture are added; a failed step removes the
 * file.
 */
#include "PDFGenerationJob.h"

#include "AppPaths.h"
#include "DocumentsHandler.h"
#include "FormsUtility.h"
#include "NameRule.h"
#include "PDFCreator.h"
#include "PDFDocumentFile.h"
#include "PeloraImageDecorator.h"
#include "UserDefaultHandler.h"
#include "VerifiedFileReplace.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QScopeGuard>
#include <QUuid>

#include <algorithm>
#include <memory>

namespace {

// A creator that was asked for a file and made none has failed, whatever
// it calls it.
PDFResult asFailure(const PDFResult &result)
{
    // An already failed result keeps its own reason and path.
    if (result.isFailed())
        return result;
    // An empty reason gets a generic sentence, so the caller always has something to show; the
    // path is kept.
    return PDFResult::failure(result.reason().isEmpty() ? QStringLiteral("The PDF was not written.") : result.reason(),
                              result.path());
}

} // namespace

std::optional<QString> PDFGenerationJob::namesProblem(const std::optional<QString> &formId,
                                                      const std::optional<QString> &templateName)
{
    // A missing name stops the check before either name is tested against the rule.
    if (!formId || !templateName)
        return QStringLiteral("The form needs a name and a template before its PDF can be made.");
    // The form name is tested before the template name, so only the first problem is reported.
    if (const std::optional<QString> problem = NameRule::fileNameProblem(*formId))
        return QStringLiteral("The form name “%1” cannot be a file name. %2").arg(*formId, *problem);
    if (const std::optional<QString> problem = NameRule::fileNameProblem(*templateName))
        return QStringLiteral("The template name “%1” cannot be a folder name. %2").arg(*templateName, *problem);
    return std::nullopt;
}

PDFGenerationInputs PDFGenerationJob::snapshot(const QList<PDFModel> &rows, const QString &formId,
                                               const QString &templateName, const std::optional<QImage> &signature,
                                               const std::optional<QImage> &stamp)
{
    PDFGenerationInputs inputs;
    inputs.rows = rows;
    inputs.formId = formId;
    inputs.templateName = templateName;
    // Font size, logo, company text and watermark are read here, so a later change to the stores
    // does not reach a job already running.
    inputs.pdfFont = PDFFont(UserDefaultHandler::shared().pdfFontSize());
    inputs.logo = FormsUtility::pdfLogo();
    inputs.signature = signature;
    inputs.stamp = stamp;
    inputs.companyText = FormsUtility::companyText();
    inputs.watermark = FormsUtility::watermarkText();
    return inputs;
}

PDFResult PDFGenerationJob::makeFinalPDF(const PDFGenerationInputs &inputs)
{
    // The whole document (table, search text, watermark) is built in a
    // private folder of its own and takes its place in the PDF folder in one
    // step: a PDF of the form is always the old whole one or the new whole one.
    const QString building = AppPaths::temporaries() + QStringLiteral("/generation");
    if (!AppPaths::ensureFolder(building))
        return PDFResult::failure(QStringLiteral("The folder %1 could not be made.").arg(building));
    // A fresh UUID per job keeps two generations from sharing a folder; the guard removes it, with
    // whatever the creator left in it, on every return.
    const QString folder = building + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const auto cleanUp = qScopeGuard([folder] { QDir(folder).removeRecursively(); });

    const std::unique_ptr<PDFCreator> creator =
        PDFCreator::createIn(folder, inputs.rows, inputs.formId, inputs.templateName, inputs.pdfFont, inputs.logo,
                             inputs.signature, inputs.stamp, inputs.companyText);
    // A null creator gets its own sentence; a creator that made no file is turned into a failure
    // by asFailure.
    if (!creator || !creator->result().isWritten())
        return asFailure(creator ? creator->result() : PDFResult::failure(QStringLiteral("The PDF was not made.")));
    // The built file's path, which adopt hands to the replacement once the search text and
    // watermark are in.
    const QString built = creator->result().path();
    if (const PDFResult searchText = creator->insertSearchText(); searchText.isFailed())
        return searchText;
    if (inputs.watermark) {
        if (const PDFResult watermark = creator->insertWatermark(*inputs.watermark); watermark.isFailed())
            return watermark;
    }

    // The names passed namesProblem; a link on the way is refused by the move.
    const QString target = DocumentsHandler::pdfRootPath() + QLatin1Char('/') + inputs.templateName + QLatin1Char('/') +
                           inputs.formId + QStringLiteral(".pdf");
    VerifiedFileReplace place(target, AppPaths::documents(), QStringLiteral("generation"));
    place.setMakesFolders(true);
    // A negative page count becomes 0 instead of wrapping to a huge size_t.
    const size_t pages = size_t(std::max(0, creator->currentPage()));
    QString reason;
    // adopt takes the built file as the new content; commit runs isWholePDF without a password
    // against the page count, and either failure reports the target path.
    if (!place.adopt(built, &reason) ||
        !place.commit([pages](const QString &path,
                              QString *why) { return PDFDocumentFile::isWholePDF(path, QByteArray(), pages, why); },
                      &reason))
        return PDFResult::failure(reason, target);
    return PDFResult::wrote(target);
}

PDFResult PDFGenerationJob::makePreviewPDF(const PDFGenerationInputs &inputs)
{
    const PeloraImageDecorator decorator;
    // The creator gets only the text rows; the image rows are added afterwards with one
    // insertImage call for each.
    const QList<PDFModel> textRows = decorator.textRows(inputs.rows);
    const QList<PDFModel> imageRows = decorator.imageRows(inputs.rows);
    // A private cache folder, never the PDF folder: a preview left behind by
    // a crash is not listed as a form's PDF, and a form named "Preview_" +
    // another form's name keeps its own PDF.
    const std::unique_ptr<PDFCreator> creator =
        PDFCreator::createIn(AppPaths::previews(), textRows, previewTitle(inputs.formId), inputs.templateName,
                             inputs.pdfFont, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    if (!creator || !creator->result().isWritten())
        return asFailure(creator ? creator->result() : PDFResult::failure(QStringLiteral("The preview was not made.")));
    const QString path = creator->result().path();

    // A half-made preview is not shown.
    PDFResult failure;
    // A failed step removes the partial file and keeps its result for the caller; a step that
    // succeeded returns false and changes nothing.
    const auto failed = [&](const PDFResult &step) {
        if (!step.isFailed())
            return false;
        QFile::remove(path);
        failure = step;
        return true;
    };
    // Stamp, then logo, then images: the first failure stops the rest.
    if (inputs.stamp && failed(creator->insertStamp(inputs.stamp)))
        return failure;
    if (inputs.logo && failed(creator->insertLogo(inputs.logo, 0)))
        return failure;
    for (const PDFModel &row : imageRows) {
        // A row without pictures is skipped; only the first picture of a row is used.
        if (!row.imageAssets || row.imageAssets->isEmpty())
            continue;
        // Each picture is scaled to fit 612 by 792 before insertion, keeping its proportions.
        if (failed(creator->insertImage(scaledToFit(row.imageAssets->first(), 612, 792), row.title)))
            return failure;
    }
    return PDFResult::wrote(path);
}

QString PDFGenerationJob::previewTitle(const QString &formId)
{
    // For example, "Invoice" gives the title "Preview_Invoice".
    return QStringLiteral("Preview_") + formId;
}

QImage PDFGenerationJob::scaledToFit(const QImage &image, qreal width, qreal height)
{
    // A null or zero-sized image is returned unchanged, so the divisions below never divide by
    // zero.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return image;
    // The smaller ratio keeps the proportions: 1224×792 into 612×792 gives factor 0.5 and a
    // 612×396 result.
    const qreal factor = std::min(width / image.width(), height / image.height());
    // Each side is at least 1 pixel: 10000×1 into 612×792 gives factor 0.0612, so the height
    // rounds to 0 and is raised to 1.
    const QSize size(std::max(1, qRound(image.width() * factor)), std::max(1, qRound(image.height() * factor)));
    QImage scaled(size, QImage::Format_ARGB32_Premultiplied);
    // Starts transparent, so areas the source leaves see-through stay so.
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    // The painter is ended before the image is returned, so every drawing step is finished in it.
    painter.end();
    return scaled;
}
