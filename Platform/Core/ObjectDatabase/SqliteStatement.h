#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <QSet>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3_stmt;

// One use of a prepared statement owned by a SqliteConnection's cache. Values
// are always bound as parameters. On destruction the statement is reset and its
// bindings cleared, ready for its next use.
class SqliteStatement {
public:
    enum class Step { Row, Done, Error };

    SqliteStatement() = default;
    // A cached statement is reset on release and marked free in `inUse`; an
    // uncached one (made while the cached one was busy) is finalized.
    SqliteStatement(sqlite3_stmt *statement, QSet<sqlite3_stmt *> *inUse);
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    ~SqliteStatement();

    bool isValid() const { return m_statement != nullptr; }

    // Parameters count from 1. An absent optional binds NULL; a present empty
    // text or byte string binds an empty value, never NULL.
    void bind(int index, const std::optional<QString> &text);
    void bind(int index, const QString &text);
    void bind(int index, const std::optional<QByteArray> &bytes);
    void bind(int index, const QByteArray &bytes);
    void bind(int index, qint64 value);
    // Binds UTF-8 bytes as a text as they are (NULL when absent).
    void bindUtf8(int index, const std::optional<QByteArray> &utf8);
    void bindNull(int index);

    Step step();
    // Ready to run again with new bindings.
    void reset();
    // The result code of the last step (SQLite's extended code).
    int resultCode() const { return m_resultCode; }

    // Columns count from 0.
    bool isNull(int column) const;
    qint64 int64(int column) const;
    std::optional<QString> text(int column) const;
    // The texts already read from one column during one read, so that equal
    // values (a template's name, a row title, an option on every form) share
    // one string instead of each allocating its own. A column whose values
    // rarely repeat (keys) stops being pooled after a short trial.
    class TextPool {
    public:
        std::optional<QString> take(const char *data, size_t size);

    private:
        struct Hash {
            using is_transparent = void;
            size_t operator()(std::string_view v) const { return std::hash<std::string_view>()(v); }
        };
        std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_known;
        qsizetype m_lookups = 0;
        qsizetype m_hits = 0;
        bool m_off = false;
    };
    std::optional<QString> text(int column, TextPool &pool) const;
    std::optional<QByteArray> bytes(int column) const;
    // Whether the column holds exactly this text or these bytes, compared in
    // place (a picture of megabytes is not copied out to be compared).
    bool holds(int column, const QString &text) const;
    bool holds(int column, const QByteArray &bytes) const;

    // Runs the statement to its end; false on an error.
    bool run();
    int changes() const;
    // The row id of the connection's last row inserted (an upsert that
    // updates leaves it as it was).
    qint64 lastInsertRowId() const;

private:
    void release();

    sqlite3_stmt *m_statement = nullptr;
    QSet<sqlite3_stmt *> *m_inUse = nullptr;
    int m_resultCode = 0;
    // Keeps bound texts alive until the statement is reset, so SQLite needn't copy them.
    QList<QByteArray> m_bound;
};
