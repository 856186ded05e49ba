#include "AppPaths.h"
#include "DesktopAppLauncher.h"
#include "DesktopMailComposer.h"
#include "TempRoot.h"
#include "XdgEmailCommand.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/time.h>

namespace {

struct Started {
    QString program;
    QStringList arguments;
};

QString writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

class MailAndLauncher : public ::testing::Test {
protected:
    TempRoot root;
    QList<Started> started;
    bool startResult = true;
    DesktopAppLauncher::ProcessStarter recorder()
    {
        return [this](const QString &program, const QStringList &arguments) {
            started.append({program, arguments});
            return startResult;
        };
    }
};

TEST_F(MailAndLauncher, TheMailCommandPutsEveryValueAfterItsOwnOption)
{
    const QString pdf = writeFile(root.path() + "/Inspection/report 1.pdf", "%PDF-1.4");
    const QString previousFolder = QDir::currentPath();
    QDir::setCurrent(root.path());
    const struct {
        const char *what;
        MailMessage message;
        std::optional<QStringList> arguments;
    } cases[] = {
        {"everything",
         {{"boss@example.com"},
          {"team@example.com", "qa@example.com"},
          "Inspection report",
          "Please find it attached.\nRegards",
          {pdf}},
         QStringList{"--utf8", "--to", "boss@example.com", "--cc", "team@example.com", "--cc", "qa@example.com",
                     "--subject", "Inspection report", "--body", "Please find it attached.\nRegards", "--attach", pdf}},
        {"nothing but the attachment, given relative",
         {{}, {}, "", "", {"Inspection/report 1.pdf"}},
         QStringList{"--utf8", "--attach", pdf}},
        {"empty and blank addresses are left out",
         {{"", "  "}, {" cc@example.com "}, "  ", "", {}},
         QStringList{"--utf8", "--cc", "cc@example.com"}},
        {"values that look like options or links stay values",
         {{"--cc=evil@example.com", "mailto:x@example.com?bcc=spy@example.com"}, {}, "--attach /etc/passwd", "-", {}},
         QStringList{"--utf8", "--to", "--cc=evil@example.com", "--to", "mailto:x@example.com?bcc=spy@example.com",
                     "--subject", "--attach /etc/passwd", "--body", "-"}},
        {"a subject is one line",
         {{"a@example.com"}, {}, "Report\r\nBcc: spy@example.com", "", {}},
         QStringList{"--utf8", "--to", "a@example.com", "--subject", "Report Bcc: spy@example.com"}},
        {"an address with a line break is refused",
         {{"a@example.com\r\nBcc: spy@example.com"}, {}, "", "", {}},
         std::nullopt},
        {"a missing attachment is refused", {{"a@example.com"}, {}, "", "", {root.path() + "/gone.pdf"}}, std::nullopt},
        {"a folder is no attachment", {{"a@example.com"}, {}, "", "", {root.path()}}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString problem;
        EXPECT_EQ(XdgEmailCommand::arguments(c.message, &problem), c.arguments);
        EXPECT_EQ(problem.isEmpty(), c.arguments.has_value());
    }
    QDir::setCurrent(previousFolder);
}

TEST_F(MailAndLauncher, MailCanBeSentOnlyWithTheToolsAndAMailtoHandler)
{
    const struct {
        const char *what;
        QString email, mime;
        std::optional<QString> answer;
        bool canSend;
    } cases[] = {
        {"handler set", "/usr/bin/xdg-email", "/usr/bin/xdg-mime", QString("thunderbird.desktop\n"), true},
        {"no handler", "/usr/bin/xdg-email", "/usr/bin/xdg-mime", QString("\n"), false},
        {"the query fails", "/usr/bin/xdg-email", "/usr/bin/xdg-mime", std::nullopt, false},
        {"no xdg-email", "", "/usr/bin/xdg-mime", QString("thunderbird.desktop\n"), false},
        {"no xdg-mime", "/usr/bin/xdg-email", "", QString("thunderbird.desktop\n"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<Started> queries;
        DesktopMailComposer composer(
            recorder(),
            [&](const QString &program, const QStringList &arguments) {
                queries.append({program, arguments});
                return c.answer;
            },
            c.email, c.mime);
        EXPECT_EQ(composer.canSendMail(), c.canSend);
        if (!c.email.isEmpty() && !c.mime.isEmpty()) {
            ASSERT_EQ(queries.size(), 1);
            EXPECT_EQ(queries.first().program, c.mime);
            EXPECT_EQ(queries.first().arguments, (QStringList{"query", "default", "x-scheme-handler/mailto"}));
        }
    }
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(MailAndLauncher, ComposingStartsXdgEmailWithTheArgumentsOrSaysWhyNot)
{
    const QString pdf = writeFile(root.path() + "/a.pdf", "%PDF-1.4");
    const auto noQuery = [](const QString &, const QStringList &) { return std::optional<QString>(); };
    QList<std::pair<bool, QString>> results;
    const auto record = [&](bool handed, const QString &error) { results.append({handed, error}); };

    DesktopMailComposer composer(recorder(), noQuery, QString("/opt/xdg/xdg-email"), QString("/opt/xdg/xdg-mime"));
    composer.compose(nullptr, {{"a@example.com"}, {}, "Report", "Body", {pdf}}, record);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first().program, "/opt/xdg/xdg-email");
    EXPECT_EQ(started.first().arguments, (QStringList{"--utf8", "--to", "a@example.com", "--subject", "Report",
                                                      "--body", "Body", "--attach", pdf}));

    composer.compose(nullptr, {{"a@example.com\nb"}, {}, "", "", {}}, record); // refused: nothing started
    startResult = false;
    composer.compose(nullptr, {{"a@example.com"}, {}, "", "", {}}, record);
    DesktopMailComposer without(recorder(), noQuery, QString(), QString());
    without.compose(nullptr, {{"a@example.com"}, {}, "", "", {}}, record);

    EXPECT_EQ(started.size(), 2);
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results[0], std::make_pair(true, QString()));
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(results[i].first) << i;
        EXPECT_FALSE(results[i].second.isEmpty()) << i;
    }
}

TEST_F(MailAndLauncher, OpenWithHandsACopyThatOutlivesTheAppsOwnFile)
{
    DesktopAppLauncher launcher(recorder());
    const QString workbook = writeFile(AppPaths::caches() + "/tmpxls/Inspection.xlsx", "PK workbook bytes");
    ASSERT_TRUE(launcher.openFile(workbook));
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first().program, "xdg-open");
    ASSERT_EQ(started.first().arguments.size(), 1);
    const QString handed = started.first().arguments.first();
    EXPECT_TRUE(handed.startsWith(DesktopAppLauncher::handOffFolder() + "/"));
    EXPECT_TRUE(handed.endsWith("/Inspection.xlsx"));
    QFile::remove(workbook); // the list deletes its workbook when left
    QFile copy(handed);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "PK workbook bytes");

    started.clear();
    EXPECT_FALSE(launcher.openFile(root.path() + "/gone.pdf"));
    EXPECT_TRUE(started.isEmpty());
    // A folder (a shared PDF folder) opens where it is, in the file manager.
    ASSERT_TRUE(launcher.openFile(root.path() + "/"));
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first().arguments, QStringList{QFileInfo(root.path()).absoluteFilePath()});
    startResult = false;
    EXPECT_FALSE(launcher.openFile(writeFile(root.path() + "/a.pdf", "x")));
}

TEST_F(MailAndLauncher, HandOffsOlderThanADayAreClearedOnTheNextOne)
{
    const QString old = DesktopAppLauncher::handOffFolder() + "/old";
    writeFile(old + "/a.pdf", "old");
    const timeval twoDaysAgo[2] = {{time(nullptr) - 2 * 86400, 0}, {time(nullptr) - 2 * 86400, 0}};
    ASSERT_EQ(utimes(QFile::encodeName(old).constData(), twoDaysAgo), 0);
    const QString recent = DesktopAppLauncher::handOffFolder() + "/recent";
    writeFile(recent + "/b.pdf", "recent");

    const std::optional<QString> handed = DesktopAppLauncher::handOff("data", "c.pdf");
    ASSERT_TRUE(handed);
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(recent + "/b.pdf"));
    EXPECT_FALSE(DesktopAppLauncher::handOff("data", "../escape.pdf"));
}

} // namespace
