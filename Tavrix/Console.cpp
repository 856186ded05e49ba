/*
 * Sends each trace line to the innermost live Capture, or to the tavrix.debug logging category
 * when no capture exists.
 */
#include "Console.h"

#include <QLoggingCategory>

namespace Tavrix {

namespace {

Q_LOGGING_CATEGORY(traces, "tavrix.debug", QtInfoMsg)

Console::Capture *&currentCapture()
{
    static Console::Capture *capture = nullptr;
    return capture;
}
} // namespace

void Console::print(const QString &line)
{
    if (Capture *capture = currentCapture()) {
        capture->m_lines.append(line);
        return;
    }
    qCDebug(traces).noquote() << line;
}

// Captures form a stack: each remembers the one it replaced and puts it back when it ends, so they
// must end in reverse order.
Console::Capture::Capture() : m_previous(currentCapture())
{
    currentCapture() = this;
}

Console::Capture::~Capture()
{
    currentCapture() = m_previous;
}

} // namespace Tavrix
