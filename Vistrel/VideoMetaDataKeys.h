#pragma once

#include <QMap>
#include <QString>

namespace Vistrel {

// A video row's metadata: text values under text keys.
using MetaData = QMap<QString, QString>;

// The keys of a row's metadata. The list itself reads only kVideoURL; cells
// read the others.
inline const QString kVideoURL = QStringLiteral("videoURL");
inline const QString kVideoId = QStringLiteral("videoId");
inline const QString kVideoTitle = QStringLiteral("videoTitle");
inline const QString kVideoDescription = QStringLiteral("videoDescription");

} // namespace Vistrel
