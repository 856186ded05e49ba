/*
 * Builds the help-video tab's rows: one TestListUIModel per entry of a fixed table, in table
 * order, each carrying the id, the localised title and description, and the address found under
 * the untranslated title in the given settings. The default constructor takes those settings from
 * HelpVideoConfiguration; the other lets a caller pass them. The finished list is stored once as
 * the output model.
 */
#include "VideoListViewModel.h"

#include "HelpVideoConfiguration.h"
#include "LocalizationTable.h"
#include "TestListUIModel.h"

#include <memory>

namespace {

// What the placeholder name field of every entry holds.
const QString entryName = QStringLiteral("Help video");

} // namespace

const QList<VideoListViewModel::HelpVideo> &VideoListViewModel::helpVideos()
{
    // A function-local static: the table is built on the first call and every later call, from any
    // constructor, returns that same list.
    static const QList<HelpVideo> videos = {
        {"1", "Create Form Template",
         "Go to the build form tab. Tap the '+' button, give a template name and start adding rows. Choose among "
         "more than 15 input types."},
        {"2", "Create Options Picker", "Choose single or multi option pickers and add your own options."},
        {"3g", "Fill Forms & Save to Google Sheets",
         "Tap the cloud icon and enter your Google credentials to save the form item in Google sheets located in "
         "your Google Drive root folder"},
        {"3h", "Fill Forms & Save to Microsoft Excel",
         "Tap the MS Excel icon to create an excel sheet from the filled out forms"},
        {"3", "Fill Forms & Create PDF",
         "Go to Pelora Forms tab and start filling forms. Save and generate PDF from filled out forms. Share the "
         "generated PDF across platforms."},
        {"3A", "Share PDF Across Platforms.", "Share the generated PDF across platforms."},
        {"3B", "Share PDF From List", "Share the generated PDF across platforms from the PDF list."},
        {"3C", "Share Form Templates", "Export and share the created form templates for collaboration."},
        {"3C", "Import Form Templates", "Import form templates and start using them straight away in the app."},
        {"4", "Scan Documents & Barcodes", "Easily scan documents/text and barcodes while filling up forms."},
        {"5", "Measure using Augmented Reality",
         "Measure real world objects using Augmented Reality on the go. The AR based measurement uses Apple's AR "
         "Engine and is accurate as well."},
        {"7", "Lock PDF", "Lock and protect PDF files to prevent unathorized access."},
        {"8", "Rename PDF", "Rename generated PDF files."},
        {"9", "Add Company Name", "Add your company name in the PDF header and promote your brand."},
        {"10", "Configure Email Trigger",
         "Add the email ids you want to trigger the PDF. Add relevant subject, body, CC, etc,."},
        {"11", "Add and Affix Stamps", "Add custom work-flow stamps as per your needs."},
    };
    return videos;
}

VideoListViewModel::VideoListViewModel() : VideoListViewModel(HelpVideoConfiguration::videoURLs()) {}

VideoListViewModel::VideoListViewModel(const QHash<QString, QString> &videoURLs)
{
    Vistrel::ListUIModelList rows;
    for (const HelpVideo &video : helpVideos()) {
        // The title stays untranslated for the address lookup below; only the stored copy is
        // localised.
        const QString title = QString::fromUtf8(video.title);
        Vistrel::MetaData metaData;
        metaData.insert(Vistrel::kVideoId, QString::fromUtf8(video.id));
        metaData.insert(Vistrel::kVideoTitle, LocalizationTable::localizedString(title));
        metaData.insert(Vistrel::kVideoDescription,
                        LocalizationTable::localizedString(QString::fromUtf8(video.description)));
        // The lookup is by exact untranslated title, so a settings key "Lock PDF" matches the
        // twelfth entry; a title with no key gets no kVideoURL, which PlayerCell shows as
        // unavailable.
        const auto url = videoURLs.constFind(title);
        if (url != videoURLs.cend())
            metaData.insert(Vistrel::kVideoURL, *url);
        // A fresh shared entry per row, so no two rows share an entry object.
        auto entry = std::make_shared<TestListUIModel>();
        entry->setMetaData(metaData);
        entry->setName(entryName);
        rows.append(entry);
    }
    // Assigned once after the loop, so the output model is never seen half filled.
    m_outputModel = rows;
}
