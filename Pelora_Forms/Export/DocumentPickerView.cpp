/*
 * Shows the JSON file picker and hands the chosen file to AWSHandler's import, reporting that
 * import's error, or none, through the dismissed callback once the picker closes.
 */
#include "DocumentPickerView.h"

#include "AWSHandler.h"
#include "FilePicker.h"

std::optional<QString> DocumentPickerView::didPickDocuments(const QList<QUrl> &urls)
{
    // An empty choice imports nothing; only the first URL is ever used.
    if (urls.isEmpty())
        return std::nullopt;
    return AWSHandler::shared().importConfigFile(urls.first());
}

void DocumentPickerView::present(ViewController *presenter, Dismissed dismissed)
{
    FilePicker::shared().pickFile(
        presenter, FilePicker::Kind::JSON, [dismissed = std::move(dismissed)](const std::optional<QString> &path) {
            // A cancelled picker imports nothing.
            const std::optional<QString> error = path ? didPickDocuments({QUrl::fromLocalFile(*path)}) : std::nullopt;
            // dismissed may be empty; on a cancel it gets none.
            if (dismissed)
                dismissed(error);
        });
}
