#pragma once

#include <QString>
#include <QStringList>

namespace Tavrix {

// The list's fixed traces ("index path of edit: [0, 0]", ...): lines for a
// developer, through the logging category "tavrix.debug", which is off
// unless turned on (QT_LOGGING_RULES="tavrix.debug.debug=true"). Tests
// capture them instead.
class Console {
public:
    static void print(const QString &line);

    // While a Capture lives, lines go into it instead of standard output; a
    // capture made inside another takes them until it ends.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture &) = delete;
        Capture &operator=(const Capture &) = delete;
        const QStringList &lines() const { return m_lines; }
        bool contains(const QString &line) const { return m_lines.contains(line); }

    private:
        friend class Console;
        Capture *m_previous = nullptr;
        QStringList m_lines;
    };
};

} // namespace Tavrix
