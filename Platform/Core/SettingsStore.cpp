/*
 * Keeps a JSON object of settings in memory, loaded from one file on first access and rewritten
 * whole on every change. Getters go through value() and setters through write(), both under
 * m_mutex and both calling loadLocked() first. write() builds the next object, stores it through
 * storeLocked() and adopts it only when the file was written. A file that could not be read sets
 * m_unreadable, so the next store moves it aside before writing.
 */
#include "SettingsStore.h"

#include "AppPaths.h"
#include "RegularFileReader.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTemporaryFile>

#include <cerrno>
#include <cmath>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

SettingsStore::SettingsStore(QString filePath) : m_filePath(std::move(filePath)) {}

// One shared store per path: when the application support folder has changed since the last call,
// a new store replaces the old one, and holders of the old one keep using the old file.
std::shared_ptr<SettingsStore> SettingsStore::standard()
{
    static std::mutex mutex;
    static std::shared_ptr<SettingsStore> store;
    const QString path = AppPaths::applicationSupport() + QLatin1Char('/') + standardFileName();
    std::lock_guard lock(mutex);
    if (!store || store->filePath() != path)
        store = std::make_shared<SettingsStore>(path);
    return store;
}

void SettingsStore::loadLocked() const
{
    if (m_loaded)
        return;
    // Marked loaded before reading, so a failed or rejected file is tried once and not again on
    // each later access.
    m_loaded = true;
    // A pipe there would hold the start for ever, a device or a huge file
    // would take all memory: only a regular file of a settings file's size
    // is read (also through a link; a write replaces the link itself).
    RegularFileReader::Failure failure{};
    const std::optional<QByteArray> bytes = RegularFileReader::read(m_filePath, maximumFileBytes, &failure);
    if (!bytes) {
        // No file yet is an ordinary empty store, not an unreadable one, so the first write simply
        // creates it.
        if (failure.missing)
            return;
        qWarning().noquote() << "Settings: can't read" << m_filePath << "-"
                             << RegularFileReader::reason(failure, maximumFileBytes);
        m_unreadable = true;
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning() << "Settings: ignoring" << m_filePath << ", it is not a settings file:"
                   << (error.error != QJsonParseError::NoError ? error.errorString()
                                                               : QStringLiteral("not a JSON object"));
        m_unreadable = true;
        return;
    }
    m_values = document.object();
}

QJsonValue SettingsStore::value(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    return m_values.value(key);
}

bool SettingsStore::contains(const QString &key) const
{
    return !value(key).isUndefined();
}

std::optional<bool> SettingsStore::boolValue(const QString &key) const
{
    const QJsonValue v = value(key);
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}

std::optional<qint64> SettingsStore::integerValue(const QString &key) const
{
    const QJsonValue v = value(key);
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // Beyond 2^53 a double no longer holds every whole number exactly.
    if (std::trunc(d) != d || std::fabs(d) > 9007199254740992.0)
        return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<double> SettingsStore::doubleValue(const QString &key) const
{
    const QJsonValue v = value(key);
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

std::optional<QString> SettingsStore::stringValue(const QString &key) const
{
    const QJsonValue v = value(key);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

void SettingsStore::setBool(const QString &key, bool value)
{
    write(key, QJsonValue(value));
}

void SettingsStore::setInteger(const QString &key, qint64 value)
{
    write(key, QJsonValue(value));
}

void SettingsStore::setDouble(const QString &key, double value)
{
    // Infinity and NaN have no JSON form, so they are dropped without touching the file or
    // m_lastWriteStored.
    if (!std::isfinite(value)) {
        qWarning() << "Settings: not storing" << key << ", JSON has no place for" << value;
        return;
    }
    write(key, QJsonValue(value));
}

void SettingsStore::setString(const QString &key, const QString &value)
{
    write(key, QJsonValue(value));
}

void SettingsStore::remove(const QString &key)
{
    write(key, std::nullopt);
}

// Writes nothing itself; it only reports the result of the most recent write() call.
bool SettingsStore::synchronize() const
{
    std::lock_guard lock(m_mutex);
    return m_lastWriteStored;
}

void SettingsStore::write(const QString &key, const std::optional<QJsonValue> &value)
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    // Changes go to a copy, so a failed store leaves m_values matching what was last stored.
    QJsonObject next = m_values;
    if (value)
        next.insert(key, *value);
    else
        next.remove(key);
    m_lastWriteStored = storeLocked(next);
    if (m_lastWriteStored)
        m_values = next;
}

bool SettingsStore::storeLocked(const QJsonObject &values)
{
    const QFileInfo info(m_filePath);
    if (!AppPaths::ensureFolder(info.absolutePath())) {
        qWarning() << "Settings: can't create the folder" << info.absolutePath();
        return false;
    }
    const QByteArray path = QFile::encodeName(m_filePath);
    if (m_unreadable) {
        // Keep what we could not read for the user instead of writing over
        // it; a link is moved aside itself, what it points to stays as it is.
        const QByteArray aside = QFile::encodeName(m_filePath + QStringLiteral(".unreadable"));
        struct stat there {};
        // A failed rename stops the write only if something is still at the path; when lstat also
        // fails there is nothing to keep and writing goes on.
        if (::rename(path.constData(), aside.constData()) != 0 && ::lstat(path.constData(), &there) == 0) {
            qWarning() << "Settings: can't move the unreadable" << m_filePath << "aside, not writing";
            return false;
        }
        qWarning() << "Settings: the unreadable settings file was kept as" << QFile::decodeName(aside);
        // Cleared so the file is moved aside once, not again on every later write.
        m_unreadable = false;
    }
    struct stat there {};
    if (::lstat(path.constData(), &there) == 0 && S_ISLNK(there.st_mode))
        qWarning() << "Settings:" << m_filePath
                   << "is a symbolic link; a file of its own takes its place, what it points to stays as it is";
    // A private temporary beside it, synced, then renamed over the name: the
    // file is the old one or the new one, and a link there is replaced
    // itself, never written through (QSaveFile would write its target).
    QTemporaryFile file(QDir(info.absolutePath()).filePath(info.fileName() + QStringLiteral(".XXXXXX")));
    const auto fail = [&](const QString &why) {
        qWarning() << "Settings: can't write" << m_filePath << ":" << why;
        return false;
    };
    if (!file.open())
        return fail(file.errorString());
    const QByteArray bytes = QJsonDocument(values).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return fail(file.errorString());
    // fsync before rename puts the bytes on disk before the name points at them, so a crash leaves
    // either the old file or the complete new one.
    if (::fsync(file.handle()) != 0)
        return fail(qt_error_string(errno));
    if (::rename(QFile::encodeName(file.fileName()).constData(), path.constData()) != 0)
        return fail(qt_error_string(errno));
    // The temporary is now the settings file under its final name, so it must not be removed when
    // file goes out of scope.
    file.setAutoRemove(false);
    return true;
}
