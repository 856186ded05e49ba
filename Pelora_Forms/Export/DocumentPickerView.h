#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class ViewController;

// The file picker of the cloud configuration screen: JSON files only, one
// at a time. The picked file becomes the configuration (AWSHandler copies
// it; the picked file stays the person's).
class DocumentPickerView {
public:
    // Runs once the picker has closed: with why the picked file was not
    // imported, or none (imported, or nothing picked).
    using Dismissed = std::function<void(const std::optional<QString> &importError)>;

    DocumentPickerView() = delete;

    // Shows the desktop's file picker over presenter.
    static void present(ViewController *presenter, Dismissed dismissed);
    // The choice of documents: the first one, when there is one, is
    // imported. Why it was not, or none.
    static std::optional<QString> didPickDocuments(const QList<QUrl> &urls);
};
