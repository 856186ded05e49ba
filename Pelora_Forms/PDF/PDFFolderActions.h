#pragma once

#include <QString>

#include <memory>

class ViewController;

// What a PDF folder tile does to its folder on disk: delete it, share it.
// One shared instance serves every tile; tests put a recording one in place.
class PDFFolderActions {
public:
    virtual ~PDFFolderActions() = default;

    // Removes Documents/"PDF"/folderName with everything in it. False, with
    // the reason reported, when it can't.
    virtual bool deleteFolder(const QString &folderName) = 0;
    // Offers the folder at folderPath to the share sheet, over presenter.
    virtual void shareFolder(const QString &folderPath, ViewController *presenter) = 0;

    static std::shared_ptr<PDFFolderActions> shared();
    // None puts the app's own actions back.
    static void setShared(std::shared_ptr<PDFFolderActions> actions);
};
