#pragma once

#include <QString>

#include <functional>
#include <memory>

class ViewController;

// The share sheet: offers a file to be saved elsewhere or opened in another
// application. The app reaches the one in use through shared(); tests install
// a recording fake with setShared() (null goes back to the desktop's).
class ShareSheet {
public:
    enum class Outcome {
        Saved,     // a copy was written (savedPath)
        Opened,    // handed to another application
        Cancelled, // the person closed the sheet or the dialog
        Failed,    // nothing was done (error says why; the person was told)
    };
    struct Result {
        Outcome outcome = Outcome::Cancelled;
        QString savedPath;
        QString error;
    };
    // Runs exactly once per share(), whatever the person does; the file may
    // be deleted from then on.
    using Completion = std::function<void(const Result &)>;

    virtual ~ShareSheet();

    virtual void share(ViewController *presenter, const QString &filePath, Completion completion) = 0;

    static ShareSheet &shared();
    static void setShared(std::shared_ptr<ShareSheet> sheet);
};
