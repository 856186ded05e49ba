#pragma once

#include <QJsonObject>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

// The app's user defaults: small typed values under text keys, kept in one
// JSON file. Booleans, numbers and texts keep their kind, so a getter that
// expects one kind reads any other as absent. Every write replaces the file
// atomically, never writing through a link; a write that can't be stored is
// reported and changes nothing. A file that can't be read (a pipe, a device,
// one over maximumFileBytes, no JSON object) reads as empty and is kept aside
// on the first write. Safe to read and write from any thread.
class SettingsStore {
public:
    explicit SettingsStore(QString filePath);

    // The store in Application Support of the current root. A new root
    // (AppPaths::setRoot) gives the store of that root from the next call on.
    static std::shared_ptr<SettingsStore> standard();
    static QString standardFileName() { return QStringLiteral("Preferences.json"); }
    // The file holds a few small values.
    static constexpr qint64 maximumFileBytes = 1024 * 1024;

    QString filePath() const { return m_filePath; }

    bool contains(const QString &key) const;
    std::optional<bool> boolValue(const QString &key) const;
    // Whole numbers only: 2.5 or a text reads as absent.
    std::optional<qint64> integerValue(const QString &key) const;
    std::optional<double> doubleValue(const QString &key) const;
    std::optional<QString> stringValue(const QString &key) const;

    void setBool(const QString &key, bool value);
    void setInteger(const QString &key, qint64 value);
    void setDouble(const QString &key, double value);
    void setString(const QString &key, const QString &value);
    void remove(const QString &key);

    // Every write is on disk when it returns; true when the last one was
    // stored. Kept for callers that ask for an immediate write.
    bool synchronize() const;

private:
    QJsonValue value(const QString &key) const;
    void write(const QString &key, const std::optional<QJsonValue> &value);
    void loadLocked() const;
    bool storeLocked(const QJsonObject &values);

    QString m_filePath;
    mutable std::mutex m_mutex;
    mutable bool m_loaded = false;
    mutable bool m_unreadable = false;
    mutable QJsonObject m_values;
    bool m_lastWriteStored = true;
};
