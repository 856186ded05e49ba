#pragma once

// What the app and its text recognition helper (PeloraTextReader) agree on.
// The app writes one page as a binary greyscale PGM to the helper's standard
// input; the helper writes the page's lines of text, UTF-8, one per line, to
// its standard output and ends with one of these exit codes.
namespace TextReaderProtocol {

inline constexpr char program[] = "PeloraTextReader";
// The recognition language, as Tesseract names its data ("eng.traineddata").
inline constexpr char language[] = "eng";

enum ExitCode {
    Read = 0,
    NoPicture = 2,      // the input held no picture
    NoLanguageData = 3, // the language data is missing or cannot be loaded
};

} // namespace TextReaderProtocol
