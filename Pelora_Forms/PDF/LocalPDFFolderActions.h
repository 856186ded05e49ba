#pragma once

#include "PDFFolderActions.h"

// The app's folder actions: deletion strictly inside Documents/"PDF";
// sharing hands the folder to the share sheet.
class LocalPDFFolderActions : public PDFFolderActions {
public:
    // Only a real folder directly inside Documents/"PDF" is removed: no
    // path separators or dot names, no symbolic links, nothing whose
    // resolved path leaves the "PDF" folder.
    bool deleteFolder(const QString &folderName) override;
    void shareFolder(const QString &folderPath, ViewController *presenter) override;
};
