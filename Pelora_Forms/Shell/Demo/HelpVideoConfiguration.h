#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// Deployment settings of the help videos: the web address of each help
// video, found by the entry's title (the untranslated text). The app ships
// them in ":/configuration/HelpVideos.json"; a HelpVideos.json in
// Application Support, when there is one, replaces the addresses it lists.
//
// File: {"helpVideos": [{"videoId": …, "videoTitle": …, "videoURL": …}, …]};
// "videoId" is there for the reader, entries are matched by "videoTitle".
class HelpVideoConfiguration {
public:
    HelpVideoConfiguration() = delete;

    static QString fileName() { return QStringLiteral("HelpVideos.json"); }
    static QString shippedFilePath() { return QStringLiteral(":/configuration/HelpVideos.json"); }
    static QString localFilePath();

    // Title -> address, shipped file first, then the local one over it. A
    // file that can't be read is reported and left out.
    static QHash<QString, QString> videoURLs();

    // The addresses of one file's contents; none, with the reason, when it
    // is not such a file. Entries without a text title or address are
    // reported and skipped.
    static std::optional<QHash<QString, QString>> parse(const QByteArray &json, QString *error = nullptr);
};
