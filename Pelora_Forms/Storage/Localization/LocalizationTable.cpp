/*
 * Keeps the strings table behind localizedString: a QTranslator picked at first use from the
 * system locale, else English. loadTable and loadDefaultTable swap it under a mutex. Readers copy
 * the shared pointer under the lock and translate outside it, so a table replaced meanwhile lives
 * until that lookup ends.
 */
#include "LocalizationTable.h"

#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

#include <memory>
#include <mutex>

namespace {

// The context every message of the tables lives in.
constexpr char tableContext[] = "PeloraForms";

const QString &tableFolder()
{
    static const QString folder = QStringLiteral(":/translations");
    return folder;
}

std::shared_ptr<const QTranslator> makeDefaultTable()
{
    auto table = std::make_shared<QTranslator>();
    // Tries file names built from the system's UI languages, such as peloraforms_de for a German
    // system, before falling back to English.
    if (table->load(QLocale(), QStringLiteral("peloraforms"), QStringLiteral("_"), tableFolder()))
        return table;
    if (table->load(QStringLiteral("peloraforms_en"), tableFolder()))
        return table;
    // With no table found, null is kept and every text shows as its key.
    qWarning("Localisation: no strings table in %s; texts show as their keys", qPrintable(tableFolder()));
    return nullptr;
}

struct CurrentTable {
    std::mutex mutex;
    // Built on the first currentTable() call through a function-local static, so the first lookup
    // loads the default table.
    std::shared_ptr<const QTranslator> table = makeDefaultTable();
};

CurrentTable &currentTable()
{
    static CurrentTable current;
    return current;
}

void useTable(std::shared_ptr<const QTranslator> table)
{
    CurrentTable &current = currentTable();
    std::lock_guard lock(current.mutex);
    current.table = std::move(table);
}

} // namespace

QString LocalizationTable::localizedString(const QString &key)
{
    std::shared_ptr<const QTranslator> table;
    {
        CurrentTable &current = currentTable();
        std::lock_guard lock(current.mutex);
        table = current.table;
    }
    // An empty key is never looked up.
    if (!table || key.isEmpty())
        return key;
    const QString translated = table->translate(tableContext, key.toUtf8().constData());
    // QTranslator returns an empty string when it has no entry, so the key itself is shown.
    return translated.isEmpty() ? key : translated;
}

bool LocalizationTable::loadTable(const QString &qmPath)
{
    auto table = std::make_shared<QTranslator>();
    // A table that fails to load never replaces the one in use.
    if (!table->load(qmPath)) {
        qWarning("Localisation: can't read the strings table %s", qPrintable(qmPath));
        return false;
    }
    useTable(std::move(table));
    return true;
}

void LocalizationTable::loadDefaultTable()
{
    useTable(makeDefaultTable());
}

QString localizedString(const QString &key)
{
    return LocalizationTable::localizedString(key);
}
