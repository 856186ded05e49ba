#include "ConsoleLog.h"

#include <QLoggingCategory>

#include <cstdio>
#include <mutex>

namespace {

Q_LOGGING_CATEGORY(debugLines, "peloraforms.debug", QtInfoMsg)

std::mutex &logMutex()
{
    static std::mutex m;
    return m;
}

// The innermost live capture; lines go there instead of standard output.
ConsoleLog::Capture *&currentCapture()
{
    static ConsoleLog::Capture *capture = nullptr;
    return capture;
}

} // namespace

void ConsoleLog::print(const QString &line)
{
    std::lock_guard lock(logMutex());
    if (Capture *capture = currentCapture()) {
        capture->m_lines.append(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void ConsoleLog::debug(const QString &line)
{
    {
        std::lock_guard lock(logMutex());
        if (Capture *capture = currentCapture()) {
            capture->m_lines.append(line);
            return;
        }
    }
    qCDebug(debugLines).noquote() << line;
}

ConsoleLog::Capture::Capture()
{
    std::lock_guard lock(logMutex());
    m_previous = std::exchange(currentCapture(), this);
}

ConsoleLog::Capture::~Capture()
{
    std::lock_guard lock(logMutex());
    // Usually the innermost; one that ends before a capture made after it is
    // taken out of the chain where it stands.
    Capture **link = &currentCapture();
    while (*link && *link != this)
        link = &(*link)->m_previous;
    if (*link)
        *link = m_previous;
}

QStringList ConsoleLog::Capture::lines() const
{
    std::lock_guard lock(logMutex());
    return m_lines;
}
