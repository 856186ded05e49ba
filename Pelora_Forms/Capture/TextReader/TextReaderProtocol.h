#pragma once

// What the app and its text recognition helper (PeloraTextReader) agree on.
// The app writes one page as a binary greyscale PGM to the helper's standard
// input, and gives the processor seconds the page may take as the helper's
// only argument; the helper writes the page's lines of text, UTF-8, one per
// line, to its standard output and ends with one of these exit codes.
namespace TextReaderProtocol {

inline constexpr char program[] = "PeloraTextReader";
// The recognition language, as Tesseract names its data ("eng.traineddata").
inline constexpr char language[] = "eng";

// Processor time a page may take, when the app gives none: a page turned
// sideways and read larger takes about 10 s of it here.
inline constexpr int cpuSeconds = 90;

enum ExitCode {
    Read = 0,
    NoPicture = 2,      // the input held no picture
    NoLanguageData = 3, // the language data is missing or cannot be loaded
    TookTooLong = 4,    // the page took all the processor time it was given
};

} // namespace TextReaderProtocol
