#pragma once

#include <QString>

// Version bookkeeping at start-up: the first start of a new version (and the
// very first start) resets the run counter and records the version.
class AppVersionManager {
public:
    AppVersionManager() = delete;

    static QString currentVersion() { return QStringLiteral(PELORA_APP_VERSION); }
    static void checkAppVersion();
    static void resetRatingRunCount();
};
