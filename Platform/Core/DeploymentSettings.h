#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Where an installation keeps its own settings files (sign-in, ads, help
// videos): Application Support, then "PeloraForms/" below the user's and the
// system's configuration folders (~/.config, /etc/xdg). The first folder that
// holds the file wins.
class DeploymentSettings {
public:
    DeploymentSettings() = delete;

    // The folders looked in, in order.
    static QStringList searchPaths();
    // The first file called fileName in those folders; empty when there is none.
    static QString findFile(const QString &fileName);
    // A settings file holds a few addresses and names.
    static constexpr qint64 maximumFileBytes = 64 * 1024;

    // The bytes of a settings file, read through RegularFileReader: a pipe,
    // a device or a file over maximumFileBytes is refused at once. None, with
    // the reason in why ("it is a named pipe, not a regular file").
    static std::optional<QByteArray> readFile(const QString &path, QString &why);
    // The JSON object of a settings file; none, with the reason in why, when
    // it can't be read (as readFile) or holds no object.
    static std::optional<QJsonObject> readObject(const QString &path, QString &why);
    // The text under key, trimmed, into out; an absent key leaves out as it
    // is. False, with the reason in why, when the value is not a text.
    static bool readText(const QJsonObject &object, const QString &key, QString *out, QString &why);

    // What fromFile(path, &why) reads from the first file called fileName;
    // fallback when there is none, or (said on the console as "<what> in
    // <path> can't be used: <why>") when it can't be used.
    template <typename T, typename Read>
    static T load(const QString &fileName, const char *what, Read fromFile, T fallback = T())
    {
        const QString path = findFile(fileName);
        if (path.isEmpty())
            return fallback;
        QString why;
        if (std::optional<T> found = fromFile(path, &why))
            return std::move(*found);
        warnUnusable(what, path, why);
        return fallback;
    }

private:
    static void warnUnusable(const char *what, const QString &path, const QString &why);
};
