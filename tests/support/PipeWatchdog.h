#pragma once

// Guards a step that must not wait on a named pipe. While it lives, a thread
// watches the clock: once `seconds` have passed, it opens each pipe for
// writing and closes it again (every 50 ms from then on), which lets a reader
// stuck in open() or read() on it go on with nothing read, and fired() turns
// true so the test fails instead of hanging. A step still not done after
// four times as long (a read that never ends, as from /dev/zero) ends the
// test program with a message.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

class PipeWatchdog {
public:
    PipeWatchdog(const QStringList &pipes, const QString &what, double seconds = 10)
    {
        QList<QByteArray> paths;
        for (const QString &pipe : pipes)
            paths.append(QFile::encodeName(pipe));
        const QByteArray label = what.toUtf8();
        m_thread = std::thread([this, paths, label, seconds] {
            using Clock = std::chrono::steady_clock;
            const auto start = Clock::now();
            const auto timeout = std::chrono::duration<double>(seconds);
            std::unique_lock lock(m_mutex);
            if (m_done.wait_for(lock, timeout, [this] { return m_finished; }))
                return;
            m_fired = true;
            while (!m_done.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_finished; })) {
                for (const QByteArray &path : paths) {
                    const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0)
                        ::close(fd);
                }
                if (Clock::now() - start > 4 * timeout) {
                    std::fprintf(stderr, "%s did not return within %.0f s; stopping the tests\n", label.constData(),
                                 4 * seconds);
                    std::_Exit(1);
                }
            }
        });
    }
    ~PipeWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    PipeWatchdog(const PipeWatchdog &) = delete;
    PipeWatchdog &operator=(const PipeWatchdog &) = delete;

    // Whether the step had to be let go.
    bool fired() const { return m_fired; }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::atomic<bool> m_fired = false;
    std::thread m_thread;
};
