#include "Console.h"

#include <cstdio>

namespace Tavrix {

namespace {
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
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

Console::Capture::Capture() : m_previous(currentCapture())
{
    currentCapture() = this;
}

Console::Capture::~Capture()
{
    currentCapture() = m_previous;
}

} // namespace Tavrix
