/*
 * Wraps one prepared SQLite statement: binding parameters, stepping through rows, reading columns,
 * and handing the statement back when done. A statement given an in-use set belongs to the
 * connection's cache, and release() resets it and removes it from that set. One given no set is
 * finalized instead. Bound texts and blobs are copied into m_bound so SQLite can read them in
 * place, and they stay there until reset() or release() drops them.
 */
#include "SqliteStatement.h"

#include <sqlite3.h>

#include <cstring>

SqliteStatement::SqliteStatement(sqlite3_stmt *statement, QSet<sqlite3_stmt *> *inUse)
    : m_statement(statement), m_inUse(inUse)
{
    // Marking the statement taken here is what release() undoes when it removes it from the set.
    if (m_inUse)
        m_inUse->insert(m_statement);
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr)), m_inUse(std::exchange(other.m_inUse, nullptr)),
      m_resultCode(other.m_resultCode), m_bound(std::move(other.m_bound))
{
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    if (this != &other) {
        // Hands this object's own statement back first, then takes the other's. The moved-from
        // object is left holding nothing, so its destructor does nothing.
        release();
        m_statement = std::exchange(other.m_statement, nullptr);
        m_inUse = std::exchange(other.m_inUse, nullptr);
        m_resultCode = other.m_resultCode;
        m_bound = std::move(other.m_bound);
    }
    return *this;
}

SqliteStatement::~SqliteStatement()
{
    release();
}

void SqliteStatement::release()
{
    if (m_statement) {
        if (m_inUse) {
            // The statement is reset and its bindings cleared before m_bound is emptied below,
            // because SQLITE_STATIC bindings still point into those arrays until then.
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
            m_inUse->remove(m_statement);
        } else {
            sqlite3_finalize(m_statement);
        }
        m_statement = nullptr;
    }
    m_inUse = nullptr;
    m_bound.clear();
}

void SqliteStatement::bind(int index, const std::optional<QString> &text)
{
    if (text)
        bind(index, *text);
    else
        bindNull(index);
}

void SqliteStatement::bind(int index, const QString &text)
{
    bindUtf8(index, text.toUtf8());
}

void SqliteStatement::bindUtf8(int index, const std::optional<QByteArray> &utf8)
{
    if (!utf8) {
        bindNull(index);
        return;
    }
    // SQLITE_STATIC makes SQLite read the bytes in place without copying them, so the copy kept in
    // m_bound must outlive the binding.
    m_bound.append(*utf8);
    const QByteArray &kept = m_bound.last();
    // constData() of an empty array is "" (never null), so an empty text stays a text.
    sqlite3_bind_text64(m_statement, index, kept.constData(), static_cast<sqlite3_uint64>(kept.size()), SQLITE_STATIC,
                        SQLITE_UTF8);
}

void SqliteStatement::bind(int index, const std::optional<QByteArray> &bytes)
{
    if (bytes)
        bind(index, *bytes);
    else
        bindNull(index);
}

void SqliteStatement::bind(int index, const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        // An empty array binds a zero-length blob rather than NULL, and there is nothing to keep
        // alive.
        sqlite3_bind_zeroblob(m_statement, index, 0);
        return;
    }
    m_bound.append(bytes);
    const QByteArray &kept = m_bound.last();
    sqlite3_bind_blob64(m_statement, index, kept.constData(), static_cast<sqlite3_uint64>(kept.size()), SQLITE_STATIC);
}

void SqliteStatement::bind(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement, index, value);
}

void SqliteStatement::bindNull(int index)
{
    sqlite3_bind_null(m_statement, index);
}

SqliteStatement::Step SqliteStatement::step()
{
    // The raw code is kept so that a caller who gets Error can ask resultCode() why.
    m_resultCode = sqlite3_step(m_statement);
    if (m_resultCode == SQLITE_ROW)
        return Step::Row;
    if (m_resultCode == SQLITE_DONE)
        return Step::Done;
    return Step::Error;
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    // Emptied only after the bindings are cleared, for the same reason as in release().
    m_bound.clear();
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 SqliteStatement::int64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

std::optional<QString> SqliteStatement::text(int column) const
{
    if (sqlite3_column_type(m_statement, column) == SQLITE_NULL)
        return std::nullopt;
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    // The size is read after sqlite3_column_text, so it counts the UTF-8 form just fetched.
    // Passing it explicitly keeps any embedded NUL bytes.
    const int size = sqlite3_column_bytes(m_statement, column);
    return QString::fromUtf8(data, size);
}

std::optional<QString> SqliteStatement::text(int column, TextPool &pool) const
{
    if (sqlite3_column_type(m_statement, column) == SQLITE_NULL)
        return std::nullopt;
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return pool.take(data, static_cast<size_t>(sqlite3_column_bytes(m_statement, column)));
}

std::optional<QString> SqliteStatement::TextPool::take(const char *data, size_t size)
{
    // Enough distinct values for the titles, kinds and options of many
    // templates; a key column fills it within one trial and is let go.
    constexpr size_t kCapacity = 4096;
    constexpr qsizetype kTrial = 1024;
    // A read of a record or two gains nothing from sharing its few texts:
    // pooling starts once a column has given this many.
    constexpr qsizetype kWarmUp = 32;
    // Each call adds to m_lookups until pooling is off. The first 32 calls only decode, and hits
    // are counted only after that.
    if (m_off || ++m_lookups <= kWarmUp)
        return QString::fromUtf8(data, static_cast<qsizetype>(size));
    const std::string_view bytes(data, size);
    if (const auto it = m_known.find(bytes); it != m_known.end()) {
        ++m_hits;
        return it->second;
    }
    QString value = QString::fromUtf8(data, static_cast<qsizetype>(size));
    // This check runs only on a miss. On a miss at the 1024th lookup, 992 lookups have gone
    // through the map, so fewer than 496 hits turns pooling off for good and frees the map. Once
    // 4096 texts are stored, new ones are decoded but not kept.
    if (m_lookups >= kTrial && m_hits * 2 < m_lookups - kWarmUp) {
        m_off = true;
        m_known.clear();
    } else if (m_known.size() < kCapacity) {
        m_known.emplace(bytes, value);
    }
    return value;
}

bool SqliteStatement::holds(int column, const QString &text) const
{
    // A NULL, or a value of another type, never matches, even one that would convert to the same
    // text.
    if (sqlite3_column_type(m_statement, column) != SQLITE_TEXT)
        return false;
    const QByteArray utf8 = text.toUtf8();
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    // Sizes are compared first, and an empty column matches an empty text without touching the
    // data pointer.
    return size == utf8.size() && (size == 0 || std::memcmp(data, utf8.constData(), static_cast<size_t>(size)) == 0);
}

bool SqliteStatement::holds(int column, const QByteArray &bytes) const
{
    if (sqlite3_column_type(m_statement, column) != SQLITE_BLOB)
        return false;
    const void *data = sqlite3_column_blob(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    // A zero-length blob's pointer can be null, so memcmp is reached only for a size above 0.
    return size == bytes.size() && (size == 0 || std::memcmp(data, bytes.constData(), static_cast<size_t>(size)) == 0);
}

std::optional<QByteArray> SqliteStatement::bytes(int column) const
{
    if (sqlite3_column_type(m_statement, column) == SQLITE_NULL)
        return std::nullopt;
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    // A zero-length blob comes back as a null pointer; it is still a present, empty value.
    return size > 0 ? QByteArray(data, size) : QByteArray("");
}

bool SqliteStatement::run()
{
    // Any rows are stepped past and dropped, so a statement that returns rows still runs to its
    // end.
    for (;;) {
        const Step s = step();
        if (s == Step::Done)
            return true;
        if (s == Step::Error)
            return false;
    }
}

qint64 SqliteStatement::lastInsertRowId() const
{
    // The value is asked of the statement's connection, so it reflects that connection's latest
    // insert, which need not be this statement's.
    return sqlite3_last_insert_rowid(sqlite3_db_handle(m_statement));
}

int SqliteStatement::changes() const
{
    return sqlite3_changes(sqlite3_db_handle(m_statement));
}
