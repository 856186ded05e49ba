#include "WalCheckpointer.h"

#include <QFile>
#include <QtDebug>

#include <sqlite3.h>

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
    }
    m_wake.notify_one();
}

void WalCheckpointer::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return (m_pending.empty() && !m_busy) || m_stopping; });
}

std::uint64_t WalCheckpointer::completedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_completed;
}

void WalCheckpointer::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_pending.empty() || m_stopping; });
        if (m_stopping)
            break;
        const QString filePath = *m_pending.begin();
        m_pending.erase(m_pending.begin());
        m_busy = true;
        lock.unlock();
        checkpoint(filePath);
        lock.lock();
        m_busy = false;
        ++m_completed;
        if (m_pending.empty())
            m_idle.notify_all();
    }
    m_pending.clear();
    m_idle.notify_all();
}

void WalCheckpointer::checkpoint(const QString &filePath)
{
    sqlite3 *db = nullptr;
    // Never creates the file: one that is gone needs no checkpoint.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(filePath.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return;
    }
    // Its own hook must not ask for more checkpoints while this one closes.
    sqlite3_wal_hook(db, nullptr, nullptr);
    int logFrames = 0;
    int copiedFrames = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
    // Busy means another checkpoint is running; the next request catches up.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        qWarning().noquote() << "Database: a checkpoint of" << filePath << "failed:" << sqlite3_errmsg(db);
    sqlite3_close_v2(db);
}
