#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ViewController;

// The file picker: the person chooses one existing file of a kind. The
// caller gets its path and copies the file (never moves it: it stays the
// person's). The app reaches the one in use through shared(); tests install a
// recording fake with setShared() (null goes back to the desktop's).
class FilePicker {
public:
    enum class Kind { JSON, PDF, Image, Video };
    // The picked file's path, or none when the person cancelled. Runs once.
    using Completion = std::function<void(const std::optional<QString> &path)>;

    virtual ~FilePicker();

    virtual void pickFile(ViewController *presenter, Kind kind, Completion completion) = 0;

    // The dialog's title and its name filters, e.g. "PDF documents (*.pdf *.PDF)".
    static QString title(Kind kind);
    static QStringList nameFilters(Kind kind);
    // The file-name patterns of a kind, in both cases ("*.pdf", "*.PDF").
    static QStringList patterns(Kind kind);

    static FilePicker &shared();
    static void setShared(std::shared_ptr<FilePicker> picker);
};
