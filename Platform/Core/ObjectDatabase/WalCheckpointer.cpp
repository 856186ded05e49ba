#include "WalCheckpointer.h"

#include <QFile>
#include <QtDebug>

#include <sqlite3.h>

#include <chrono>

WalCheckpointer &WalCheckpointer::shared()
{
    static WalCheckpointer checkpointer;
    return checkpointer;
}

WalCheckpointer::WalCheckpointer() : m_thread([this] { run(); }) {}

WalCheckpointer::~WalCheckpointer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void WalCheckpointer::request(const QString &filePath)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_pending.insert(filePath);
        m_lastActivity = std::chrono::steady_clock::now();
    }
    m_wake.notify_one();
}

void WalCheckpointer::committed(const QString &filePath)
{
    bool first = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_lastActivity = std::chrono::steady_clock::now();
        first = m_toTruncate.insert(filePath).second && m_toTruncate.size() == 1;
    }
    // Only the first log to fold in starts the idle clock.
    if (first)
        m_wake.notify_one();
}

void WalCheckpointer::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return (m_pending.empty() && !m_busy) || m_stopping; });
}

void WalCheckpointer::truncateIdleLogs()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return (m_pending.empty() && !m_busy) || m_stopping; });
    if (m_stopping)
        return;
    const std::uint64_t before = m_truncations;
    m_truncateRequested = true;
    m_wake.notify_one();
    m_idle.wait(lock, [&] { return m_truncations != before || m_stopping; });
}

std::uint64_t WalCheckpointer::completedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_completed;
}

void WalCheckpointer::run()
{
    using namespace std::chrono;
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto work = [this] { return !m_pending.empty() || m_truncateRequested || m_stopping; };
        if (m_toTruncate.empty()) {
            m_wake.wait(lock, [&] { return work() || !m_toTruncate.empty(); });
        } else if (!m_wake.wait_until(lock, m_lastActivity + milliseconds(idleMilliseconds()), work)) {
            // Idle only when no commit came while waiting.
            if (steady_clock::now() >= m_lastActivity + milliseconds(idleMilliseconds()))
                truncateLocked(lock);
            continue;
        }
        if (m_stopping)
            break;
        if (m_truncateRequested) {
            truncateLocked(lock);
            continue;
        }
        if (m_pending.empty())
            continue;
        const QString filePath = *m_pending.begin();
        m_pending.erase(m_pending.begin());
        m_busy = true;
        lock.unlock();
        checkpointUntilNotBusy(filePath, lock);
        m_busy = false;
        ++m_completed;
        if (m_pending.empty())
            m_idle.notify_all();
    }
    m_pending.clear();
    m_idle.notify_all();
}

void WalCheckpointer::checkpointUntilNotBusy(const QString &filePath, std::unique_lock<std::mutex> &lock)
{
    using namespace std::chrono;
    // Busy means another checkpoint holds the log, mostly the writer's own.
    // Nothing may ask again after the last save, so ask again shortly rather
    // than leave what it did not copy to the idle moment; a holder that stays
    // longer than that is left to it.
    const auto giveUp = steady_clock::now() + milliseconds(idleMilliseconds());
    for (;;) {
        int logFrames = -1;
        int copied = -1;
        const int rc = checkpoint(filePath, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
        lock.lock();
        if (rc != SQLITE_BUSY || m_stopping || steady_clock::now() >= giveUp)
            return;
        m_wake.wait_for(lock, milliseconds(busyRetryMilliseconds()), [this] { return m_stopping; });
        lock.unlock();
    }
}

void WalCheckpointer::truncateLocked(std::unique_lock<std::mutex> &lock)
{
    const std::set<QString> files = std::move(m_toTruncate);
    m_toTruncate.clear();
    m_truncateRequested = false;
    m_busy = true;
    lock.unlock();
    for (const QString &filePath : files) {
        int logFrames = -1;
        int copied = -1;
        // Never waits: a log in use is left for the next idle moment (or
        // for SQLite to remove when its last connection closes).
        checkpoint(filePath, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copied);
    }
    lock.lock();
    m_busy = false;
    ++m_truncations;
    m_idle.notify_all();
}

int WalCheckpointer::checkpoint(const QString &filePath, int mode, int *logFrames, int *copiedFrames)
{
    *logFrames = -1;
    *copiedFrames = -1;
    sqlite3 *db = nullptr;
    // Never creates the file: one that is gone needs no checkpoint.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(filePath).constData(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return SQLITE_CANTOPEN;
    }
    // Its own hook must not ask for more checkpoints while this one closes.
    sqlite3_wal_hook(db, nullptr, nullptr);
    sqlite3_busy_timeout(db, 0);
    // A fresh connection learns that the file keeps a write-ahead log only by
    // reading it; until then SQLite takes it for a rollback-journal file and
    // answers a checkpoint with "nothing to do".
    int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_wal_checkpoint_v2(db, nullptr, mode, logFrames, copiedFrames);
    // Busy means another checkpoint is in the way; the caller decides when
    // to ask again.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        qWarning().noquote() << "Database: a checkpoint of" << filePath << "failed:" << sqlite3_errmsg(db);
    else if (rc == SQLITE_OK && *logFrames < 0)
        qWarning().noquote() << "Database:" << filePath << "keeps no write-ahead log to checkpoint.";
    sqlite3_close_v2(db);
    return rc;
}
