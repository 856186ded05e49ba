#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Deployment settings of the help videos: the web address of each help
// video, found by the entry's title (the untranslated text). The app ships
// them in ":/configuration/HelpVideos.json". An installation's own
// "HelpVideos.json", looked for in Application Support, then in the user's
// and the system's configuration folders ("PeloraForms/" below ~/.config or
// /etc/xdg), replaces the addresses it lists; the first one found is used.
//
// File: {"helpVideos": [{"videoId": …, "videoTitle": …, "videoURL": …}, …]};
// "videoId" is there for the reader, entries are matched by "videoTitle".
class HelpVideoConfiguration {
public:
    HelpVideoConfiguration() = delete;

    static QString fileName() { return QStringLiteral("HelpVideos.json"); }
    static QString shippedFilePath() { return QStringLiteral(":/configuration/HelpVideos.json"); }
    // The folders looked in for the installation's file, in order.
    static QStringList searchPaths();
    // The installation's file; empty when there is none.
    static QString localFilePath();

    // Title -> address, shipped file first, then the local one over it. A
    // file that can't be read is reported and left out.
    static QHash<QString, QString> videoURLs();

    // The addresses of one file's contents; none, with the reason, when it
    // is not such a file. Entries without a text title or address are
    // reported and skipped.
    static std::optional<QHash<QString, QString>> parse(const QByteArray &json, QString *error = nullptr);
};
