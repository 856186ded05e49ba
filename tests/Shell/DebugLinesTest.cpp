// The lines a developer follows the app by stay off standard output: they go
// through logging categories that are off unless turned on. What a user
// should see (why something was not done) still reaches the terminal.
#include "ConsoleLog.h"
#include "QtMessageCapture.h"

#include "Tavrix/Console.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryFile>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

// What the call writes on standard output.
QByteArray standardOutputOf(const std::function<void()> &call)
{
    QTemporaryFile file;
    if (!file.open())
        return "<no temporary file>";
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(file.handle(), STDOUT_FILENO);
    call();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    QFile written(file.fileName());
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

} // namespace

TEST(DebugLines, GoThroughACategoryThatIsOffUnlessTurnedOn)
{
    const struct {
        const char *name;
        const char *category;
        std::function<void(const QString &)> write;
    } sources[] = {
        {"the app's lines", "peloraforms.debug", [](const QString &line) { ConsoleLog::debug(line); }},
        {"the table list's traces", "tavrix.debug", [](const QString &line) { Tavrix::Console::print(line); }},
    };
    for (const auto &source : sources) {
        SCOPED_TRACE(source.name);
        const QString line = QStringLiteral("index path of edit: [0, 0]");
        QtMessageCapture messages;
        EXPECT_EQ(standardOutputOf([&] { source.write(line); }), QByteArray());
        EXPECT_TRUE(messages.messages.isEmpty()) << "on by default";

        QLoggingCategory::setFilterRules(QString::fromLatin1(source.category) + QStringLiteral(".debug=true"));
        EXPECT_EQ(standardOutputOf([&] { source.write(line); }), QByteArray());
        QLoggingCategory::setFilterRules(QString());
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.messages[0].type, QtDebugMsg);
        EXPECT_EQ(messages.messages[0].category, source.category);
        EXPECT_EQ(messages.messages[0].text, line);
    }
    // Why something was not done is still told on the terminal.
    EXPECT_EQ(standardOutputOf([] { ConsoleLog::print(QStringLiteral("Form not saved: disk full")); }),
              QByteArray("Form not saved: disk full\n"));
}
