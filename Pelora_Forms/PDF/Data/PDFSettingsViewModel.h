#pragma once

#include "Cancellable.h"
#include "CurrentValueSubject.h"
#include "PDFSettings.h"
#include "PDFSettingsInteractor.h"
#include "PDFSettingsView.h"
#include "PeloraRowTemplate.h"
#include "ViewModelProtocol.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The settings menu's rows and the PDF settings record (logo, watermark)
// behind them. A read of a stored record publishes the whole menu with the
// record's logo and watermark filled in; without one it publishes nothing.
// A save builds a new record from the rows as edited.
class PDFSettingsViewModel : public ViewModelProtocol<PDFSettingsInteractor, PDFSettingsView> {
public:
    using Rows = QList<std::shared_ptr<PeloraRowTemplate>>;
    using RowsSubject = CurrentValueSubject<std::optional<Rows>>;

    // Sets itself up (interactor, data client, subscriptions); reads nothing yet.
    explicit PDFSettingsViewModel(PDFSettingsView *view);

    // The titles of the logo and watermark rows, by which a save finds them.
    const QString kChooseLogo;
    const QString kWatermark;

    std::optional<Cancellable> cancellable;
    // The menu rows for the screen; "no value" until a record is read.
    std::shared_ptr<RowsSubject> passSubject;
    // The rows, as edited, that a save reads.
    std::optional<Rows> writeModel;

    void setUp();
    void makeSubject();
    void makeInteractor();
    void execute() override { makeInteractor(); }
    void addObserver() override;
    void executeRead() override;
    void executeWrite() override { saveSettings(); }

    // Builds the menu of a stored record and sends it on passSubject.
    void makeMenuRows(const PDFSettings &record);
    void makeLogoRow(const PDFSettings &record, Rows &rows) const;
    void makeWatermarkRow(const PDFSettings &record, Rows &rows) const;

    // Stores a new record made from writeModel: the logo row's first picture
    // and the watermark row's text. A save that fails is told to the view.
    void saveSettings();

    // The menu shown before any record is read: "Contact us" before the chat
    // row, no logo, no watermark.
    static Rows initialMenu();

    // The stored form of a logo: no longer than maximumLogoSide on its long
    // side, flattened onto white (JPEG has no transparency), as JPEG at
    // quality 0.5. None for a picture that cannot be encoded.
    static std::optional<QByteArray> logoData(const QImage &logo);
    static constexpr int maximumLogoSide = 600;

private:
    // The fourteen rows; logo and watermark rows as given.
    static Rows menuRows(const std::shared_ptr<PeloraRowTemplate> &logoRow,
                         const std::shared_ptr<PeloraRowTemplate> &watermarkRow);

    std::shared_ptr<const char> m_alive = std::make_shared<const char>('\0');
};
