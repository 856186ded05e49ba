#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Reads a movie file into the standard Base64 text (no line breaks) a video
// row keeps. Meant for a worker thread: it touches no widget, and reads in
// pieces so the file's bytes are never held whole next to the text.
class VideoFileEncoder {
public:
    enum class Outcome { Encoded, TooLarge, Unreadable };

    struct Result {
        Outcome outcome = Outcome::Unreadable;
        std::optional<QString> base64; // only when Encoded
        qint64 fileSize = 0;
        QString error; // why it could not be read
    };

    // A file larger than limitBytes is not read at all (TooLarge); one that
    // grows past it while being read is refused the same way.
    static Result encode(const QString &path, qint64 limitBytes);
};
