/*
 * Tests the desktop mail and file-opening paths. XdgEmailCommand::arguments turns a MailMessage
 * into an xdg-email argument list or a refusal with a reason. DesktopMailComposer asks xdg-mime
 * whether a mailto: handler is set, runs xdg-email, and reports (handed on, reason) to a callback
 * exactly once. DesktopAppLauncher copies a file into a hand-off folder and starts xdg-open on the
 * copy. Some tests inject runner and query functions that record calls. Others put shell scripts
 * named xdg-email, xdg-mime or xdg-open first on PATH to drive real processes, restoring PATH
 * afterwards.
 */
#include "AppPaths.h"
#include "DesktopAppLauncher.h"
#include "DesktopMailComposer.h"
#include "MainScheduler.h"
#include "TempRoot.h"
#include "XdgEmailCommand.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <csignal>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// One recorded program start: the program and its arguments.
struct Started {
    QString program;
    QStringList arguments;
};

// Makes the parent folders first and returns the path, so a call can be nested, as in
// openFile(writeFile(...)).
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
    // The value the recording starter reports as the start's outcome. Setting it to false makes
    // the launcher see a failed start.
    bool startResult = true;
    // The lambda reads startResult when it is called, not when it is made, so changing startResult
    // later affects a launcher built earlier (see the last lines of
    // OpenWithHandsACopyThatOutlivesTheAppsOwnFile).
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
    // The working folder is moved to the temporary root so the relative attachment
    // "Inspection/report 1.pdf" resolves to pdf. It is moved back after the loop.
    QDir::setCurrent(root.path());
    const struct {
        const char *what;
        MailMessage message;
        // nullopt means the message is refused.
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
        // problem is filled exactly when the message is refused.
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
        // The first function would start xdg-email and record it; canSendMail must never call it,
        // as the check after the loop shows. The second answers the xdg-mime query, and nullopt
        // stands for a failed query.
        DesktopMailComposer composer(
            [&](const QString &program, const QStringList &arguments, auto) {
                started.append({program, arguments});
            },
            [&](const QString &program, const QStringList &arguments) {
                queries.append({program, arguments});
                return c.answer;
            },
            c.email, c.mime);
        // Only the first case is true. An answer of "\n" names no handler, and an empty path for
        // either tool means that tool is missing.
        EXPECT_EQ(composer.canSendMail(), c.canSend);
        // The query is made once, and only when both tools were found.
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
    using ProgramEnd = DesktopMailComposer::ProgramEnd;
    // The runner captures end by reference and calls back at once, so changing end later changes
    // how the next compose ends.
    ProgramEnd end{ProgramEnd::Kind::exited, 0, {}};
    const auto runner = [&](const QString &program, const QStringList &arguments,
                            std::function<void(ProgramEnd)> ended) {
        started.append({program, arguments});
        ended(end);
    };

    DesktopMailComposer composer(runner, noQuery, QString("/opt/xdg/xdg-email"), QString("/opt/xdg/xdg-mime"));
    composer.compose(nullptr, {{"a@example.com"}, {}, "Report", "Body", {pdf}}, record);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first().program, "/opt/xdg/xdg-email");
    // The arguments follow XdgEmailCommand's format, and the program is the given xdg-email path,
    // not one found on PATH.
    EXPECT_EQ(started.first().arguments, (QStringList{"--utf8", "--to", "a@example.com", "--subject", "Report",
                                                      "--body", "Body", "--attach", pdf}));

    // The line break in the address makes the message refused: the callback gets false and no
    // program starts.
    composer.compose(nullptr, {{"a@example.com\nb"}, {}, "", "", {}}, record); // refused: nothing started
    // A notStarted end carries the system's reason, which the error message wraps (see the last
    // check).
    end = {ProgramEnd::Kind::notStarted, 0, "execve: No such file or directory"};
    composer.compose(nullptr, {{"a@example.com"}, {}, "", "", {}}, record);
    // With neither tool path set, compose refuses without starting anything.
    DesktopMailComposer without(runner, noQuery, QString(), QString());
    without.compose(nullptr, {{"a@example.com"}, {}, "", "", {}}, record);

    // Only the first and third compose calls started xdg-email.
    EXPECT_EQ(started.size(), 2);
    // Every compose calls back exactly once, refusals included, so four calls give four results.
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results[0], std::make_pair(true, QString()));
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(results[i].first) << i;
        EXPECT_FALSE(results[i].second.isEmpty()) << i;
    }
    EXPECT_EQ(results[2].second, "The mail client could not be started (execve: No such file or directory).");
}

// Stand-ins for xdg-email on PATH, each ending as the real one can: a mail
// program that cannot take a message this long (xdg-email hands the whole
// message on as one mailto: argument), no program for mailto: links, a
// crash, a program that keeps it waiting, and one that takes it.
TEST_F(MailAndLauncher, AMailIsHandedOnOnlyWhenXdgEmailEndsWellOrKeepsRunningAndOtherwiseItSaysWhy)
{
    // Files used as signals between the test and the scripts: marks is written each time the
    // script runs, release lets the waiting script end, and ended is written when it does.
    const QString bin = root.path() + "/bin";
    const QString marks = root.path() + "/ran";
    const QString release = root.path() + "/release";
    const QString ended = root.path() + "/ended";
    // Each value fits a command line; all of them in one argument do not.
    const qsizetype fits = 125 * 1024;
    const struct {
        const char *what;
        QByteArray script;
        qsizetype bodyBytes;
        bool keepsRunning;
        bool handed;
        // An empty part matches any reason. It is used for the cases that are handed on, where the
        // reason must also be empty.
        const char *said; // a part of the reason
    } cases[] = {
        {"the message does not fit the mail program's command line",
         // As xdg-email does: the whole message in one argument of the mail program.
         "/bin/true \"mailto:$*\"", fits, false, false, "(xdg-email ended with code 126:"},
        {"the body does not fit xdg-email's command line", "exit 0", 200 * 1024, false, false,
         "Argument list too long)."},
        {"no program for mailto: links",
         "echo \"xdg-email: no method available for opening 'mailto:a@example.com'\" >&2; exit 3", 10, false, false,
         "(xdg-email ended with code 3: xdg-email: no method available for opening 'mailto:a@example.com')."},
        {"it crashes", "kill -9 $$", 10, false, false, "stopped before it took the message"},
        // Until released (or a minute has passed, should the test stop).
        {"the mail program keeps it waiting",
         "i=0; while [ ! -e \"$RELEASE\" ] && [ $i -lt 3000 ]; do sleep 0.02; i=$((i+1)); done; echo >> \"$ENDED\"",
         fits, true, true, ""},
        {"it takes the message", "exit 0", fits, false, true, ""},
    };
    const QByteArray oldPath = qgetenv("PATH");
    // The script folder comes first, so the default composer finds the script as xdg-email.
    // RELEASE and ENDED reach it through the inherited environment.
    qputenv("PATH", bin.toUtf8() + ":/usr/bin:/bin");
    qputenv("RELEASE", release.toUtf8());
    qputenv("ENDED", ended.toUtf8());
    // The hand-over time is measured on the test clock, which only advances when the test says so.
    MainScheduler::useTestClock(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(marks);
        // Every script first appends a mark, so the test can tell that it started.
        writeFile(bin + "/xdg-email", "#!/bin/sh\necho ran >> '" + marks.toUtf8() + "'\n" + c.script + "\n");
        QFile::setPermissions(bin + "/xdg-email",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        DesktopMailComposer composer;
        std::optional<std::pair<bool, QString>> result;
        // 400 addresses stay under the 500-address limit, so the message isn't refused before
        // xdg-email is run.
        composer.compose(nullptr,
                         {QStringList(400, "someone@example.com"), {}, "Report", QString(c.bodyBytes, 'x'), {}},
                         [&](bool handed, const QString &error) { result = std::make_pair(handed, error); });
        if (c.keepsRunning) {
            // It runs and cannot end before it is released: only the hand-over
            // time can give the result.
            ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marks); }, 5000));
            // Pending events are delivered, so a result that had arrived would show; none may
            // arrive while the script runs.
            QCoreApplication::processEvents();
            EXPECT_FALSE(result);
            // Advancing the clock by the hand-over time makes the composer report the message as
            // handed on while xdg-email is still running.
            MainScheduler::advance(DesktopMailComposer::handOverSeconds);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
        EXPECT_EQ(result->first, c.handed) << result->second.toStdString();
        EXPECT_TRUE(result->second.contains(QString::fromUtf8(c.said))) << result->second.toStdString();
        // The reason is empty exactly when the message was handed on.
        EXPECT_EQ(result->second.isEmpty(), c.handed);
        if (c.keepsRunning) {
            // The waiting script is released and the test waits for it to end before the next case
            // rewrites xdg-email.
            writeFile(release, "");
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(ended); }, 5000));
        }
    }
    MainScheduler::useTestClock(false);
    qputenv("PATH", oldPath);
}

// xdg-email may start the mail program as a child of its own that outlives
// it (Thunderbird runs in its foreground, gio open and kde-open leave theirs)
// and writes to the error output it inherited long after: the mail being
// written must not die of that.
TEST_F(MailAndLauncher, TheMailProgramXdgEmailStartsOutlivesItAndKeepsWritingToItsErrorOutput)
{
    const QString bin = root.path() + "/bin";
    const QString alive = root.path() + "/alive";
    // The script starts a background child that writes to the inherited error output after 2 s and
    // then leaves a mark, while the script itself exits 0 at once.
    writeFile(bin + "/xdg-email", "#!/bin/sh\n"
                                  "(sleep 2; echo 'mail program: still composing' >&2; echo alive > '" +
                                      alive.toUtf8() +
                                      "') &\n"
                                      "echo 'xdg-email: handed on' >&2\n"
                                      "exit 0\n");
    QFile::setPermissions(bin + "/xdg-email", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ":/usr/bin:/bin");
    std::optional<std::pair<bool, QString>> result;
    {
        DesktopMailComposer composer;
        composer.compose(nullptr, {{"someone@example.com"}, {}, "Report", "Body", {}},
                         [&](bool handed, const QString &error) { result = std::make_pair(handed, error); });
        // PATH is restored before the result arrives, so the test expects compose to have found
        // xdg-email already.
        qputenv("PATH", oldPath);
        // Handed on when xdg-email ends, without waiting for the mail program.
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
        EXPECT_EQ(*result, std::make_pair(true, QString()));
        // The result came when the script ended, before the child's 2 s sleep was over.
        EXPECT_FALSE(QFileInfo::exists(alive));
    }
    // The composer is gone by now. sh dies of SIGPIPE when it writes to a pipe with no reader
    // left, so the mark only appears if the child's late write to its error output didn't kill it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(alive); }, 10000))
        << "the mail program died when it wrote to its error output";
}

// What xdg-email starts must not hang on the app: a session of its own, so
// closing the app's terminal does not end the mail being written; none of the
// app's descriptors (a pipe the app was handed at its start would stay open
// as long as the mail program runs); and SIGPIPE as the system sets it, even
// when the app ignores it.
TEST_F(MailAndLauncher, XdgEmailStartsInASessionOfItsOwnWithNoneOfTheAppsDescriptorsAndSigpipeAsTheSystemSetsIt)
{
    const QString bin = root.path() + "/bin";
    const QString seen = root.path() + "/seen";
    // The script records its process and session ids (fields 1 and 6 of /proc stat), its
    // ignored-signal mask and the target of each open descriptor. It writes a .part file and
    // renames it, so seen only ever appears complete.
    writeFile(bin + "/xdg-email", "#!/bin/sh\n"
                                  "{ cut -d' ' -f1,6 /proc/$$/stat\n"
                                  "  grep '^SigIgn:' /proc/$$/status | cut -f2\n"
                                  "  for f in /proc/$$/fd/*; do readlink \"$f\" || true; done\n"
                                  "} > '" +
                                      seen.toUtf8() + ".part' && mv '" + seen.toUtf8() + ".part' '" + seen.toUtf8() +
                                      "'\n");
    QFile::setPermissions(bin + "/xdg-email", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A pipe handed to the app without close-on-exec, as a parent may.
    int handed[2] = {-1, -1};
    // pipe() sets no close-on-exec, so both ends would pass to any exec'd program that the
    // composer doesn't close them for.
    ASSERT_EQ(::pipe(handed), 0);
    struct stat pipeInfo {};
    ASSERT_EQ(::fstat(handed[1], &pipeInfo), 0);
    // readlink on a pipe descriptor gives "pipe:[inode]", the string to look for among the
    // script's descriptors.
    const QString handedPipe = QStringLiteral("pipe:[%1]").arg(pipeInfo.st_ino);
    // An ignored signal stays ignored across exec, so xdg-email would inherit SIG_IGN for SIGPIPE
    // unless the composer resets it.
    const auto oldSigpipe = ::signal(SIGPIPE, SIG_IGN);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ":/usr/bin:/bin");
    std::optional<std::pair<bool, QString>> result;
    {
        DesktopMailComposer composer;
        composer.compose(nullptr, {{"someone@example.com"}, {}, "Report", "Body", {}},
                         [&](bool handedOn, const QString &error) { result = std::make_pair(handedOn, error); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    }
    qputenv("PATH", oldPath);
    ::signal(SIGPIPE, oldSigpipe);
    ::close(handed[0]);
    ::close(handed[1]);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, std::make_pair(true, QString()));
    QFile file(seen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    const QStringList processAndSession = lines[0].split(QLatin1Char(' '));
    ASSERT_EQ(processAndSession.size(), 2);
    // A process whose id equals its session id leads its own session.
    EXPECT_EQ(processAndSession[0], processAndSession[1]) << "xdg-email does not lead a session of its own";
    // The session must also differ from the test's own.
    EXPECT_NE(processAndSession[1].toLongLong(), qint64(::getsid(0)));
    // SigIgn is a hex mask with bit n-1 for signal n, so SIGPIPE (13) is bit 12.
    const qulonglong ignored = lines[1].toULongLong(nullptr, 16);
    EXPECT_EQ(ignored & (1ULL << (SIGPIPE - 1)), 0U) << "SIGPIPE is ignored in xdg-email";
    // The lines after the first two are the descriptor targets.
    const QStringList descriptors = lines.mid(2);
    EXPECT_FALSE(descriptors.contains(handedPipe)) << descriptors.join(QLatin1Char(' ')).toStdString();
}

TEST_F(MailAndLauncher, TooManyRecipientsAreRefusedBeforeAnythingStarts)
{
    int runs = 0;
    const auto runner = [&](const QString &, const QStringList &,
                            std::function<void(DesktopMailComposer::ProgramEnd)>) { ++runs; };
    const auto noQuery = [](const QString &, const QStringList &) { return std::optional<QString>(); };
    DesktopMailComposer composer(runner, noQuery, QString("/usr/bin/xdg-email"), QString("/usr/bin/xdg-mime"));
    // The limit counts non-blank To and Cc addresses together: 300 + 200 = 500 passes, 500 + 100
    // blanks is still 500, 300 + 201 = 501 is refused, and so are 10000.
    const struct {
        const char *what;
        QStringList to, cc;
        const char *refusal; // none: handed to xdg-email
    } cases[] = {
        {"as many as may be", QStringList(300, "a@example.com"), QStringList(200, "b@example.com"), nullptr},
        {"empty ones do not count", QStringList(500, "a@example.com"), QStringList(100, " "), nullptr},
        {"one more", QStringList(300, "a@example.com"), QStringList(201, "b@example.com"),
         "A mail can go to at most 500 addresses (To and Cc together); this one has 501."},
        {"ten thousand",
         QStringList(10000, "a@example.com"),
         {},
         "A mail can go to at most 500 addresses (To and Cc together); this one has 10000."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        runs = 0;
        std::optional<QString> error;
        // Only refusals set error; a message handed on leaves it empty.
        composer.compose(nullptr, {c.to, c.cc, "Report", "", {}}, [&](bool handed, const QString &why) {
            if (!handed)
                error = why;
        });
        EXPECT_EQ(runs, c.refusal ? 0 : 1);
        if (c.refusal) {
            ASSERT_TRUE(error);
            // The reason only has to begin with the refusal, so it may go on after it.
            EXPECT_TRUE(error->startsWith(QString::fromUtf8(c.refusal))) << error->toStdString();
        }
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
    // The copy sits in a folder of its own under the hand-off folder and keeps the file's name.
    EXPECT_TRUE(handed.startsWith(DesktopAppLauncher::handOffFolder() + "/"));
    EXPECT_TRUE(handed.endsWith("/Inspection.xlsx"));
    // With the original removed, the copy must still hold the same bytes.
    QFile::remove(workbook); // the list deletes its workbook when left
    QFile copy(handed);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "PK workbook bytes");

    started.clear();
    // A missing file gives false without starting anything.
    EXPECT_FALSE(launcher.openFile(root.path() + "/gone.pdf"));
    EXPECT_TRUE(started.isEmpty());
    // A folder (a shared PDF folder) opens where it is, in the file manager.
    ASSERT_TRUE(launcher.openFile(root.path() + "/"));
    ASSERT_EQ(started.size(), 1);
    // A folder, given with a trailing slash, is opened in place: no copy is made and xdg-open gets
    // its absolute path.
    EXPECT_EQ(started.first().arguments, QStringList{QFileInfo(root.path()).absoluteFilePath()});
    startResult = false;
    // A start the starter reports as failed makes openFile return false.
    EXPECT_FALSE(launcher.openFile(writeFile(root.path() + "/a.pdf", "x")));
}

TEST_F(MailAndLauncher, HandOffsOlderThanADayAreClearedOnTheNextOne)
{
    const QString old = DesktopAppLauncher::handOffFolder() + "/old";
    writeFile(old + "/a.pdf", "old");
    // The folder's times are set after writing a.pdf into it, since writing into the folder would
    // change its modification time again.
    const timeval twoDaysAgo[2] = {{time(nullptr) - 2 * 86400, 0}, {time(nullptr) - 2 * 86400, 0}};
    ASSERT_EQ(utimes(QFile::encodeName(old).constData(), twoDaysAgo), 0);
    const QString recent = DesktopAppLauncher::handOffFolder() + "/recent";
    writeFile(recent + "/b.pdf", "recent");

    // Each hand-off also clears hand-off folders older than a day. Here that removes old and keeps
    // recent.
    const std::optional<QString> handed = DesktopAppLauncher::handOff("data", "c.pdf");
    ASSERT_TRUE(handed);
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(recent + "/b.pdf"));
    // A name containing ".." gets no hand-off.
    EXPECT_FALSE(DesktopAppLauncher::handOff("data", "../escape.pdf"));
}

} // namespace

TEST_F(MailAndLauncher, WithoutAnApplicationForTheTypeNothingIsStartedAndItSaysSo)
{
    // Stand-in desktop tools on PATH: xdg-mime answers from a file, xdg-open
    // leaves a mark of the file it was given.
    const QString bin = root.path() + "/bin";
    const QString marks = root.path() + "/opened";
    const QString answer = root.path() + "/handler";
    // The xdg-mime script prints the answer file, so an empty file means no application is set.
    writeFile(bin + "/xdg-mime", QStringLiteral("#!/bin/sh\ncat '%1' 2>/dev/null\n").arg(answer).toUtf8());
    writeFile(bin + "/xdg-open", QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(marks).toUtf8());
    for (const char *tool : {"/xdg-mime", "/xdg-open"})
        QFile::setPermissions(bin + tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ":/usr/bin:/bin");
    DesktopAppLauncher launcher;
    const QString workbook = writeFile(root.path() + "/Inspection.xlsx", "PK workbook bytes");

    writeFile(answer, "");
    // With no application for the type, openFile returns false, and xdg-open is not run: only one
    // mark is found below.
    EXPECT_FALSE(launcher.openFile(workbook));
    writeFile(answer, "libreoffice-calc.desktop\n");
    EXPECT_TRUE(launcher.openFile(workbook));
    // PATH is restored once the start has been made.
    qputenv("PATH", oldPath);
    // Started detached: wait for its mark.
    QFile mark(marks);
    // xdg-open runs detached, so the test waits up to 200 times 10 ms for its mark.
    for (int i = 0; i < 200 && mark.size() == 0; ++i)
        QThread::msleep(10);
    ASSERT_TRUE(mark.open(QIODevice::ReadOnly));
    const QList<QByteArray> opened = mark.readAll().trimmed().split('\n');
    // Exactly one mark, from the second openFile.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith("/Inspection.xlsx"));
}
