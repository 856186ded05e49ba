#pragma once

#include <QString>

#include <atomic>
#include <optional>

// What a picked movie's own outline says of it, read from its headers only,
// before the media library is asked: the containers the video picker offers
// (MP4, M4V, MOV and 3GP boxes; AVI's RIFF chunks; Matroska and WebM
// elements) must reach their end, a box, chunk or element whose size runs
// past it meaning the movie was cut short. Bytes after the last whole one
// that are no box, chunk or element of the container are passed over, as
// players do. A still picture, or any file that starts as none of these
// containers, whatever it is called, is no movie.
//
// Reads the movie from the Base64 text a row keeps, a window at a time (a
// few tens of kilobytes whatever the movie's size); meant for a worker
// thread. Gives up, saying nothing, once `stop` is set.
class MovieOutline {
public:
    // Why the movie is refused; none when its outline is whole (the media
    // library then says whether it plays) or the walk was stopped.
    static std::optional<QString> refusal(const QString &base64, const std::atomic<bool> &stop);
};
