#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>

// Copies committed pages from a database's write-ahead log back into its file
// on a thread of its own. SQLite would otherwise do it inside whichever commit
// crosses the log's size limit, and with full syncs that commit waits for two
// more flushes to disk: a save of a few milliseconds now and then takes a
// hundred. The app's connections hand the work here instead (see
// SqliteConnection), so a save normally only writes and syncs its own frames.
// Should this thread fall behind, the writer copies the log itself once it
// reaches writerCheckpointPages(), and past writerWaitPages() it waits for a
// running checkpoint first: the log never grows without bound.
//
// Each checkpoint opens a connection of its own for the file and lets it go
// again, so a file that is moved or deleted meanwhile is simply not found.
// Checkpoints are passive: they never wait for a writer or a reader, and one
// that finds another checkpoint running asks again shortly. Once no
// commit has come for idleMilliseconds(), the logs written meanwhile are
// folded in whole and cut to nothing, when no one is using them; so a crash
// leaves little to replay at the next start.
class WalCheckpointer {
public:
    static WalCheckpointer &shared();

    // Log pages after which a commit asks for a checkpoint (SQLite's own default).
    static constexpr int pageThreshold() { return 1000; }
    // Log pages after which the writer's own connection copies the log back.
    static constexpr int writerCheckpointPages() { return 2 * pageThreshold(); }
    // Log pages after which the writer waits for a running checkpoint first.
    static constexpr int writerWaitPages() { return 4 * pageThreshold(); }
    // What a log file is cut back to when it starts over (bytes).
    static constexpr long long logSizeLimit() { return 4LL * 1024 * 1024; }
    static constexpr int idleMilliseconds() { return 2000; }
    // Pause before a checkpoint that found another one running asks again.
    static constexpr int busyRetryMilliseconds() { return 10; }

    // Asks for a checkpoint of the file; returns at once. Requests for one file
    // that arrive while it waits are one checkpoint.
    void request(const QString &filePath);
    // A commit went into the file's log: once no commit has come for
    // idleMilliseconds(), the log is folded in and cut to nothing.
    void committed(const QString &filePath);
    // Waits until every checkpoint asked for so far has run (tests, benchmarks).
    void waitUntilIdle();
    // Folds the logs checkpointed so far in whole and cuts them to nothing now,
    // as an idle moment does; returns when done (tests, benchmarks).
    void truncateIdleLogs();
    // How many checkpoints have run since the process started.
    std::uint64_t completedCount() const;

    // One checkpoint of the file from a connection of its own; the frames in
    // the log and those copied (-1 each when the file is in no log mode).
    // SQLite's result code.
    static int checkpoint(const QString &filePath, int mode, int *logFrames, int *copiedFrames);

    WalCheckpointer(const WalCheckpointer &) = delete;
    WalCheckpointer &operator=(const WalCheckpointer &) = delete;
    ~WalCheckpointer();

private:
    WalCheckpointer();
    void run();
    void truncateLocked(std::unique_lock<std::mutex> &lock);
    // Called with the lock released; returns with it held.
    void checkpointUntilNotBusy(const QString &filePath, std::unique_lock<std::mutex> &lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::set<QString> m_pending;
    std::set<QString> m_toTruncate;
    bool m_busy = false;
    bool m_truncateRequested = false;
    bool m_stopping = false;
    std::chrono::steady_clock::time_point m_lastActivity;
    std::uint64_t m_completed = 0;
    std::uint64_t m_truncations = 0;
    std::thread m_thread;
};
