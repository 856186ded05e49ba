#pragma once

// What the app and its movie-opening helper (PeloraVideoProbe) agree on. The
// app gives the movie's length in bytes and the processor seconds the helper
// may take as its two arguments and writes that many bytes, the movie, to its
// standard input; the helper asks the media library to open them as a video
// and ends with one of these exit codes, writing the library's reason for a
// refusal, UTF-8, to its standard output.
namespace VideoProbeProtocol {

inline constexpr char program[] = "PeloraVideoProbe";

enum ExitCode {
    Video = 0,
    Refused = 1,     // the media library opened no video; its reason is on standard output
    BadInput = 2,    // the arguments or the bytes are not as agreed
    TookTooLong = 3, // the helper took all the processor time it was given
};

} // namespace VideoProbeProtocol
