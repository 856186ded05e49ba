#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

// The child of a kill test: this same test program, run again with only its
// disabled test `testName` (e.g. "StorageCrashChild.DISABLED_Run"), told the
// root folder and the write end of a pipe through two environment variables.
// Returns its pid, with the read end of the pipe in `fd`; -1 when it could not
// be started. Its output goes nowhere (with quietErrors, its errors too).
inline pid_t startCrashChild(const char *testName, const char *rootVariable, const QString &root,
                             const char *fdVariable, int *fd, bool quietErrors = false)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        ::setenv(rootVariable, QFile::encodeName(root).constData(), 1);
        ::setenv(fdVariable, QByteArray::number(ends[1]).constData(), 1);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        if (quietErrors)
            ::dup2(quiet, STDERR_FILENO);
        const QByteArray filter = QByteArray("--gtest_filter=") + testName;
        ::execl("/proc/self/exe", testName, filter.constData(), "--gtest_also_run_disabled_tests",
                static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(ends[1]);
    *fd = ends[0];
    return pid;
}
