/*
 * Turns the stored PDF settings record into the settings menu, and the edited menu back into a
 * record. The constructor builds passSubject and then the interactor, and subscribes to the
 * records the interactor forwards. Each record holding PDFSettings is rebuilt into the full menu,
 * with its logo and watermark filled in, and sent on passSubject. A save reads the logo and
 * watermark rows out of writeModel by their titles, shrinks and re-encodes the logo as JPEG,
 * writes the new record through the interactor and reports any error to the view.
 */
#include "PDFSettingsViewModel.h"

#include "Constants.h"
#include "LocalizationTable.h"
#include "PeloraFormModel.h"

#include <QBuffer>
#include <QPainter>

namespace {

// A row with an empty title whose text is the destination it leads to.
std::shared_ptr<PeloraRowTemplate> navigationRow(PeloraRowInputTypes kind, const QString &text)
{
    return std::make_shared<PeloraFormModel>(kind, QString(), std::nullopt, std::nullopt, text);
}

std::shared_ptr<PeloraFormModel> titledRow(PeloraRowInputTypes kind, const QString &title)
{
    return std::make_shared<PeloraFormModel>(kind, title);
}

} // namespace

PDFSettingsViewModel::PDFSettingsViewModel(PDFSettingsView *view)
    : ViewModelProtocol(view), kChooseLogo(localizedString(QStringLiteral("Choose Logo"))),
      kWatermark(localizedString(QStringLiteral("PDF Watermark")))
{
    setUp();
}

void PDFSettingsViewModel::setUp()
{
    // The subject comes first, so a record the interactor forwards while it is being set up
    // already finds passSubject to send the menu on.
    makeSubject();
    makeInteractor();
}

void PDFSettingsViewModel::makeSubject()
{
    passSubject = std::make_shared<RowsSubject>();
}

void PDFSettingsViewModel::makeInteractor()
{
    interactor = std::make_shared<PDFSettingsInteractor>();
    interactor->setUp();
    addObserver();
}

void PDFSettingsViewModel::addObserver()
{
    if (!interactor || !interactor->passSubject) {
        // Without a source, any earlier subscription is dropped rather than left feeding this view
        // model.
        cancellable.reset();
        return;
    }
    // m_alive is owned only by this view model, so alive expires when it is destroyed; the
    // callback then ignores late values instead of touching a dead this.
    std::weak_ptr<const char> alive = m_alive;
    cancellable = interactor->passSubject->sink([this, alive](const std::optional<CodableRecord> &record) {
        if (alive.expired() || !record)
            return;
        // A record of any other type is ignored.
        if (const PDFSettings *settings = record->as<PDFSettings>())
            makeMenuRows(*settings);
    });
}

void PDFSettingsViewModel::executeRead()
{
    if (interactor)
        interactor->executeRead();
}

PDFSettingsViewModel::Rows PDFSettingsViewModel::menuRows(const std::shared_ptr<PeloraRowTemplate> &logoRow,
                                                          const std::shared_ptr<PeloraRowTemplate> &watermarkRow)
{
    using K = PeloraRowInputTypes;
    using N = Constants::Navigation;
    Rows rows;
    // The sign-in row comes first and has no title.
    rows.append(titledRow(K::GoogleSignIn, QString()));
    rows.append(logoRow);
    rows.append(watermarkRow);
    // One order before and after the first save: a menu whose rows swap
    // places between visits sends a person (and their keys) to the wrong one.
    for (const QString &text : {N::pdfFontSize(), N::companyLetterhead(), N::emailConfiguration(), N::stamps(),
                                N::awsS3Configuration(), N::userGuide(), N::contactUs(), N::contactUsOnWhatsapp(),
                                N::privacyPolicy(), N::termsAndConditions(), N::updateLatestVersion()})
        rows.append(navigationRow(K::MasterDetail, text));
    // The version row uses the simpler detail kind, unlike the other navigation rows.
    rows.append(navigationRow(K::MasterDetailSimple, N::appVersion()));
    return rows;
}

PDFSettingsViewModel::Rows PDFSettingsViewModel::initialMenu()
{
    // This is static, so it cannot use kChooseLogo and kWatermark, and localizes the same titles
    // again.
    return menuRows(titledRow(PeloraRowInputTypes::ImagePicker, localizedString(QStringLiteral("Choose Logo"))),
                    titledRow(PeloraRowInputTypes::SimpleTextField, localizedString(QStringLiteral("PDF Watermark"))));
}

void PDFSettingsViewModel::makeMenuRows(const PDFSettings &record)
{
    Rows rows;
    makeLogoRow(record, rows);
    makeWatermarkRow(record, rows);
    // makeLogoRow and makeWatermarkRow each append one row, so index 0 is the logo row and index 1
    // is the watermark row.
    passSubject->send(menuRows(rows.value(0), rows.value(1)));
}

void PDFSettingsViewModel::makeLogoRow(const PDFSettings &record, Rows &rows) const
{
    auto row = titledRow(PeloraRowInputTypes::ImagePicker, kChooseLogo);
    if (record.logoImage) {
        const QImage logo = QImage::fromData(*record.logoImage);
        // Bytes that do not decode to an image leave the picker empty rather than failing the
        // menu.
        if (!logo.isNull())
            row->inputType()->setImageAttachments(QList<QImage>{logo});
    }
    rows.append(row);
}

void PDFSettingsViewModel::makeWatermarkRow(const PDFSettings &record, Rows &rows) const
{
    auto row = titledRow(PeloraRowInputTypes::SimpleTextField, kWatermark);
    if (record.watermark)
        row->inputType()->setCheckedInValue(record.watermark);
    rows.append(row);
}

std::optional<QByteArray> PDFSettingsViewModel::logoData(const QImage &logo)
{
    if (logo.isNull())
        return std::nullopt;
    // A camera picture is drawn 75 points wide: 600 pixels are plenty, and
    // keep the settings record and every PDF small.
    QImage scaled = logo;
    if (logo.width() > maximumLogoSide || logo.height() > maximumLogoSide) {
        // Example: 1200×900 scales to 600×450. A 6000×5 strip would round to 600×0, and expandedTo
        // makes that 600×1.
        const QSize size = logo.size().scaled(maximumLogoSide, maximumLogoSide, Qt::KeepAspectRatio);
        scaled = logo.scaled(size.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Transparent pixels would turn black in JPEG: they become white, as
    // on the white page the logo is drawn on.
    QImage flat(scaled.size(), QImage::Format_RGB32);
    // The scaled picture is drawn over a white fill, so its transparent parts end up white.
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, scaled);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Quality 50 is on Qt's 0 to 100 scale; an empty encoding counts as failure.
    if (!buffer.open(QIODevice::WriteOnly) || !flat.save(&buffer, "JPG", 50) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

void PDFSettingsViewModel::saveSettings()
{
    PDFSettings record;
    // The record starts empty, so with no writeModel, or with no matching rows, an empty record is
    // still written.
    if (writeModel) {
        for (const std::shared_ptr<PeloraRowTemplate> &row : *writeModel) {
            const std::shared_ptr<PeloraRowHeaderTemplate> header = row ? row->rowHeader() : nullptr;
            const std::optional<QString> title = header ? header->title() : std::nullopt;
            // Rows are matched only by header title; a row without a header or title is skipped.
            if (!title)
                continue;
            const std::shared_ptr<PeloraRowInputTemplate> input = row->inputType();
            // If several rows share a title, the last one wins.
            if (*title == kChooseLogo) {
                const std::optional<QList<QImage>> pictures = input ? input->imageAttachments() : std::nullopt;
                // A logo row without pictures, or whose first picture cannot be encoded, clears
                // the stored logo.
                record.logoImage =
                    pictures && !pictures->isEmpty() ? logoData(pictures->first()) : std::optional<QByteArray>();
            } else if (*title == kWatermark) {
                record.watermark = input ? input->checkedInValue() : std::nullopt;
            }
        }
    }
    if (!interactor)
        return;
    interactor->writeModel = record;
    interactor->executeWrite();
    // lastError reflects only this write; with no view, the error is dropped.
    if (const std::optional<DatabaseError> error = interactor->lastError(); error && view)
        view->showSaveError(error->reason());
}
