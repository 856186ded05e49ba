#pragma once

#include <QString>

#include <functional>
#include <memory>

class ViewController;

// The document preview: shows a file to the person. The file is read in
// full before presentDocument returns, so the caller may delete it at once.
// The app reaches the one in use through shared(); tests install a recording
// fake with setShared() (null goes back to the desktop's).
class DocumentPresenter {
public:
    virtual ~DocumentPresenter();

    // False, with the reason printed, when the file cannot be read. The
    // callback runs once when the preview is closed.
    virtual bool presentDocument(ViewController *presenter, const QString &filePath,
                                 std::function<void()> dismissed = {}) = 0;

    static DocumentPresenter &shared();
    static void setShared(std::shared_ptr<DocumentPresenter> presenter);
};
