#pragma once

#include <QString>

#include <memory>
#include <optional>

class SettingsStore;

// The one typed front of the app's small settings (the standard settings
// store of Application Support). Keys are used exactly as written.
class UserDefaultHandler {
public:
    static UserDefaultHandler &shared();

    // The standard settings store; it follows a change of the app's root.
    std::shared_ptr<SettingsStore> defaults() const;

    // Writes "launcedOnce" = true, "Interest" = 1000 and "Location" = 500,
    // only while "launcedOnce" has no value.
    void setFirstLaunchDefaults();
    std::optional<bool> launchedOnce() const;
    void setLocation(qint64 location);
    void setInterest(qint64 interest);
    // No value removes the key.
    void setSpreadsheetId(const std::optional<QString> &spreadsheetId);
    std::optional<QString> spreadsheetId() const;
    std::optional<qint64> location() const;
    std::optional<qint64> interest() const;
    void lockTemplate();
    void unlockTemplate();
    bool isTemplateLocked() const;
    void setPDFFontSize(const QString &size);
    // "Large", "Medium" or "Small"; "Large" when absent or not text.
    QString pdfFontSize() const;

    struct Keys {
        static QString launchedOnce() { return QStringLiteral("launcedOnce"); }
        static QString interest() { return QStringLiteral("Interest"); }
        static QString location() { return QStringLiteral("Location"); }
        static QString spreadsheet() { return QStringLiteral("SpreadSheet"); }
        static QString templateLock() { return QStringLiteral("TemplateLock"); }
        static QString pdfFontSize() { return QStringLiteral("PDFFontSize"); }
        static QString rateNumberOfRuns() { return QStringLiteral("RATE_NUMBER_OF_RUNS"); }
        static QString savedAppVersion() { return QStringLiteral("SavedAppVersion"); }
    };

private:
    UserDefaultHandler() = default;
};
