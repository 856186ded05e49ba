#pragma once

#include <QString>
#include <QStringList>

// The app's console lines. print(): what a user starting the app from a
// terminal should see (why something was not done), plain lines on standard
// output. debug(): the lines a developer follows the app by ("didLoad",
// "Animation finished!", the database location, ...), through the logging
// category "peloraforms.debug", which is off unless turned on:
//   QT_LOGGING_RULES="peloraforms.debug.debug=true" PeloraForms
// Tests capture both instead.
class ConsoleLog {
public:
    static void print(const QString &line);
    static void debug(const QString &line);

    // While a Capture lives, lines go into it instead of standard output. A
    // capture made inside another takes the lines until it ends; the outer one
    // keeps what it had and collects again afterwards.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture &) = delete;
        Capture &operator=(const Capture &) = delete;
        QStringList lines() const;
        bool contains(const QString &line) const { return lines().contains(line); }

    private:
        friend class ConsoleLog;
        Capture *m_previous = nullptr;
        QStringList m_lines;
    };
};
