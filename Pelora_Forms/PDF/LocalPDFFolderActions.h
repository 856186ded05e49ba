#pragma once

#include "PDFFolderActions.h"

// The app's folder actions until the documents handler and the share sheet
// take over: deletion strictly inside Documents/"PDF", sharing not yet.
class LocalPDFFolderActions : public PDFFolderActions {
public:
    // Only a real folder directly inside Documents/"PDF" is removed: no
    // path separators or dot names, no symbolic links, nothing whose
    // resolved path leaves the "PDF" folder.
    bool deleteFolder(const QString &folderName) override;
    void shareFolder(const QString &folderPath, ViewController *presenter) override;
};
