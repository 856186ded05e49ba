#pragma once

#include <QString>

#include <cstring>

// The system's words for an errno value, safe on any thread: strerror may
// answer in one buffer that a call on another thread overwrites (the picture
// pool, PDF generation and uploads all report file errors off the main
// thread).
class SystemErrorText {
public:
    SystemErrorText() = delete;

    static QString of(int error)
    {
        char buffer[256] = {};
        const char *text = chosen(::strerror_r(error, buffer, sizeof buffer), buffer);
        return text ? QString::fromLocal8Bit(text) : QStringLiteral("Unknown error %1").arg(error);
    }

private:
    // glibc's strerror_r answers with the text, which may lie elsewhere than
    // the buffer; the POSIX one fills the buffer and answers 0.
    static const char *chosen(const char *text, const char *) { return text; }
    static const char *chosen(int result, const char *buffer) { return result == 0 ? buffer : nullptr; }
};
