/*
 * Typed getters and setters over the standard settings store, each reading or writing one fixed
 * key. Every call fetches the store anew through defaults(), so nothing is cached here. Absent
 * values come back as none, except the template lock, which reads as false, and the PDF font size,
 * which reads as "Large".
 */
#include "UserDefaultHandler.h"

#include "ConsoleLog.h"
#include "SettingsStore.h"

UserDefaultHandler &UserDefaultHandler::shared()
{
    // A function-local static is made once, also when two threads ask first.
    static UserDefaultHandler instance;
    return instance;
}

std::shared_ptr<SettingsStore> UserDefaultHandler::defaults() const
{
    return SettingsStore::standard();
}

void UserDefaultHandler::setFirstLaunchDefaults()
{
    // Any stored value, true or false, counts as launched; only a missing key writes the defaults.
    if (launchedOnce().has_value())
        return;
    defaults()->setBool(Keys::launchedOnce(), true);
    // Interest 1000 and Location 500 are written only on this first run, so a later setInterest or
    // setLocation is never overwritten.
    shared().setInterest(1000);
    shared().setLocation(500);
}

std::optional<bool> UserDefaultHandler::launchedOnce() const
{
    return defaults()->boolValue(Keys::launchedOnce());
}

void UserDefaultHandler::setLocation(qint64 location)
{
    defaults()->setInteger(Keys::location(), location);
}

void UserDefaultHandler::setInterest(qint64 interest)
{
    defaults()->setInteger(Keys::interest(), interest);
}

void UserDefaultHandler::setSpreadsheetId(const std::optional<QString> &spreadsheetId)
{
    // None removes the key, so spreadsheetId() then returns none rather than an empty string.
    if (spreadsheetId)
        defaults()->setString(Keys::spreadsheet(), *spreadsheetId);
    else
        defaults()->remove(Keys::spreadsheet());
}

std::optional<QString> UserDefaultHandler::spreadsheetId() const
{
    return defaults()->stringValue(Keys::spreadsheet());
}

std::optional<qint64> UserDefaultHandler::location() const
{
    return defaults()->integerValue(Keys::location());
}

std::optional<qint64> UserDefaultHandler::interest() const
{
    return defaults()->integerValue(Keys::interest());
}

void UserDefaultHandler::lockTemplate()
{
    defaults()->setBool(Keys::templateLock(), true);
}

void UserDefaultHandler::unlockTemplate()
{
    defaults()->setBool(Keys::templateLock(), false);
}

bool UserDefaultHandler::isTemplateLocked() const
{
    // Unlocked until lockTemplate runs; a key with no value reads as unlocked.
    return defaults()->boolValue(Keys::templateLock()).value_or(false);
}

void UserDefaultHandler::setPDFFontSize(const QString &size)
{
    defaults()->setString(Keys::pdfFontSize(), size);
    ConsoleLog::debug(QStringLiteral("Selectef color ") + size);
}

QString UserDefaultHandler::pdfFontSize() const
{
    // Whatever text was stored is returned as is; setPDFFontSize checks nothing.
    return defaults()->stringValue(Keys::pdfFontSize()).value_or(QStringLiteral("Large"));
}
