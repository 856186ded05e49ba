#pragma once

#include <QString>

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
// SqliteConnection), so a save only ever writes and syncs its own log frames.
//
// Each checkpoint opens a connection of its own for the file and lets it go
// again, so a file that is moved or deleted meanwhile is simply not found.
// Checkpoints are passive: they never wait for a writer or a reader.
class WalCheckpointer {
public:
    static WalCheckpointer &shared();

    // Log pages after which a commit asks for a checkpoint (SQLite's own default).
    static constexpr int pageThreshold() { return 1000; }

    // Asks for a checkpoint of the file; returns at once. Requests for one file
    // that arrive while it waits are one checkpoint.
    void request(const QString &filePath);
    // Waits until every checkpoint asked for so far has run (tests, benchmarks).
    void waitUntilIdle();
    // How many checkpoints have run since the process started.
    std::uint64_t completedCount() const;

    WalCheckpointer(const WalCheckpointer &) = delete;
    WalCheckpointer &operator=(const WalCheckpointer &) = delete;
    ~WalCheckpointer();

private:
    WalCheckpointer();
    void run();
    static void checkpoint(const QString &filePath);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::set<QString> m_pending;
    bool m_busy = false;
    bool m_stopping = false;
    std::uint64_t m_completed = 0;
    std::thread m_thread;
};
