#include "RealmDBHandler.h"

#include "AppPaths.h"
#include "CompanyName.h"
#include "ConsoleLog.h"
#include "Email.h"
#include "PDFSettings.h"
#include "PeloraFormEntity.h"
#include "PeloraFormTemplateList.h"
#include "Stamp.h"
#include "SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

// The Documents items, in the order they are moved: the file, SQLite's
// companions that belong with it (present only after an unclean close), then
// the lock and management items.
struct Item {
    QString name;
    bool optional; // SQLite's companions: absent is normal, not a failed move
};

QList<Item> itemsOf(const QString &fileName)
{
    QList<Item> items{{fileName, false}};
    for (const QString &suffix : ObjectDatabase::sqliteCompanionSuffixes())
        items.append({fileName + suffix, true});
    items.append({QFileInfo(ObjectDatabase::lockItemPath(fileName)).fileName(), false});
    items.append({QFileInfo(ObjectDatabase::managementItemPath(fileName)).fileName(), false});
    return items;
}

bool itemExists(const QString &path)
{
    // A dangling symbolic link is still an item to move or remove.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

bool moveItem(const QString &from, const QString &to, QString *error)
{
    if (!itemExists(from)) {
        *error = QStringLiteral("“%1” couldn’t be moved because it doesn’t exist.").arg(QFileInfo(from).fileName());
        return false;
    }
    if (itemExists(to)) {
        *error = QStringLiteral("“%1” couldn’t be moved to “%2” because an item with the same name already exists.")
                     .arg(QFileInfo(from).fileName(), QFileInfo(to).absolutePath());
        return false;
    }
    const bool folder = QFileInfo(from).isDir() && !QFileInfo(from).isSymLink();
    const bool moved = folder ? QDir().rename(from, to) : QFile::rename(from, to);
    if (!moved) {
        *error = QStringLiteral("“%1” couldn’t be moved to “%2”: %3")
                     .arg(QFileInfo(from).fileName(), QFileInfo(to).absolutePath(),
                          SystemErrorText::of(errno));
    }
    return moved;
}

bool removeItem(const QString &path, QString *error)
{
    const QFileInfo info(path);
    bool removed = false;
    if (info.isDir() && !info.isSymLink())
        removed = QDir(path).removeRecursively();
    else
        removed = QFile::remove(path);
    if (!removed)
        *error = QStringLiteral("“%1” couldn’t be removed: %2").arg(path, SystemErrorText::of(errno));
    return removed;
}

// Moves the named items from one folder back to the other, last moved first.
// False when one of them stays behind (its failure is printed).
bool moveBack(const QStringList &names, const QString &from, const QString &to)
{
    bool all = true;
    for (auto name = names.crbegin(); name != names.crend(); ++name) {
        QString error;
        if (!moveItem(from + QLatin1Char('/') + *name, to + QLatin1Char('/') + *name, &error)) {
            ConsoleLog::print(error);
            all = false;
        }
    }
    return all;
}

// Raised by every simulated new start: the folder care is done again.
std::atomic<int> &startCount()
{
    static std::atomic<int> count = 0;
    return count;
}

} // namespace

void RealmDBHandler::startOverForTesting()
{
    ++startCount();
}

RealmDBHandler &RealmDBHandler::shared()
{
    // A function-local static is initialised exactly once; a second thread
    // asking at the same time waits until the constructor has finished.
    static RealmDBHandler handler;
    return handler;
}

RealmDBHandler::RealmDBHandler()
{
    // The location is replaced by the Application Support one on every request.
    m_config.filePath = databaseFileName();
    // 12: template rows keep their place (PeloraFormTemplate.position); a
    // file of 11 gains the column, its rows keep their stored order.
    m_config.schemaVersion = 12;
    m_config.types = ObjectDatabaseConfiguration::typesOf<PeloraFormTemplate, PeloraFormEntity, PeloraFormRowEntity,
                                                          Stamp, PeloraFormTemplates, PeloraFormTemplateList,
                                                          CompanyName, Email, PDFSettings>();
    // The forms dashboard counts forms per template; the forms list shows how
    // far each form is filled in. Both over 100,000 forms, at every appearance.
    m_config.fieldIndexes = {ObjectFieldIndex::of(&PeloraFormEntity::template_)};
    m_config.listFillIndexes = {
        ObjectListFillIndex::of(&PeloraFormEntity::rowEntities, &PeloraFormRowEntity::checkedInValue)};
}

QString RealmDBHandler::databaseFileName()
{
    return QStringLiteral("default.sqlite");
}

QString RealmDBHandler::locationLabel()
{
    return QStringLiteral("Database file:");
}

std::optional<QString> RealmDBHandler::unusableDatabase(const QString &filePath) const
{
    QString problem;
    const std::optional<std::uint64_t> version = ObjectDatabase::schemaVersionOfFile(filePath, &problem);
    if (!version)
        return problem;
    // Every file this app writes has its schema version set; 0 is a file
    // nothing was ever stored in, or another program's.
    if (*version == 0)
        return QStringLiteral("it holds no schema version");
    if (*version > m_config.schemaVersion)
        return QStringLiteral("it was written with schema version %1, newer than %2")
            .arg(*version)
            .arg(m_config.schemaVersion);
    return std::nullopt;
}

bool RealmDBHandler::relocate(const QString &documents, const QString &support) const
{
    const QString fileName = databaseFileName();
    const QString documentsFile = documents + QLatin1Char('/') + fileName;
    const QString supportFile = support + QLatin1Char('/') + fileName;
    const QList<Item> items = itemsOf(fileName);

    if (QFileInfo(documentsFile).isFile()) {
        // A log left behind without its file in Application Support would be
        // replayed into the moved database.
        ObjectDatabase::removeOrphanedCompanions(supportFile);
        QStringList moved;
        for (const Item &item : items) {
            const QString from = documents + QLatin1Char('/') + item.name;
            if (item.optional && !itemExists(from))
                continue;
            QString error;
            if (!moveItem(from, support + QLatin1Char('/') + item.name, &error)) {
                ConsoleLog::print(error);
                // A companion left behind may hold committed data (the log):
                // the file must not be opened, nor the companion removed,
                // without it. So what moved goes back, and the database stays
                // whole in Documents until a later request can move it all.
                if (item.optional && !moveBack(moved, support, documents)) {
                    ConsoleLog::print(QStringLiteral("The companions of the database were kept in %1: they could "
                                                     "not follow it to %2, and it could not go back to them.")
                                          .arg(documents, support));
                    return false;
                }
                break;
            }
            moved.append(item.name);
        }
    }

    // Only with a database in Application Support may the Documents items go;
    // otherwise they may be the only copy of the user's data.
    if (QFileInfo(documentsFile).isFile()) {
        if (!QFileInfo(supportFile).isFile()) {
            ConsoleLog::print(QStringLiteral("The database in %1 was kept there: it could not be moved to %2, which "
                                             "holds no database.")
                                  .arg(documents, support));
            return false;
        }
        // A file of that name that this app cannot open is no replacement:
        // both stay as they are, and neither is opened over the other.
        if (const auto problem = unusableDatabase(supportFile)) {
            ConsoleLog::print(QStringLiteral("The database in %1 was kept there and neither database was opened: the "
                                             "file “%2” in its place is no database of this app (%3).")
                                  .arg(documents, supportFile, *problem));
            return false;
        }
    }
    // A companion goes only with its file: one found without it is what a
    // move that could not be completed left behind, and may be all that is
    // left of the last commits.
    const bool withTheFile = QFileInfo(documentsFile).isFile();
    for (const Item &item : items) {
        const QString path = documents + QLatin1Char('/') + item.name;
        if (!itemExists(path) || (item.optional && !withTheFile))
            continue;
        QString error;
        if (!removeItem(path, &error))
            ConsoleLog::print(error);
    }
    return true;
}

std::shared_ptr<ObjectDatabase> RealmDBHandler::database() const
{
    ObjectDatabaseConfiguration configuration = m_config;
    const QString support = AppPaths::applicationSupport();
    if (support.isEmpty())
        return nullptr;
    const QString documents = AppPaths::documents();
    if (documents.isEmpty())
        return nullptr;
    // The folder care and the move out of Documents are done once for a set
    // of folders, by the first request that finds them: every local store
    // asks for the database at each call, and they cost some ten file-system
    // calls. A move that could not be completed is tried again next time.
    static std::mutex relocation;
    static QString relocatedFor; // guarded by relocation
    thread_local QString knownRelocatedFor;
    const QString folders =
        support + QLatin1Char('\n') + documents + QLatin1Char('\n') + QString::number(startCount().load());
    if (knownRelocatedFor != folders) {
        // Threads asking at the same time take turns: while one moves a
        // Documents database item by item, another must neither open the
        // half-moved file (its fresh log would block the old log's move) nor
        // remove the Documents items still to be moved.
        std::lock_guard lock(relocation);
        if (relocatedFor != folders) {
            // SQLite creates the file but not its folder.
            if (!AppPaths::ensureFolder(support)) {
                ConsoleLog::print(QStringLiteral("The folder “%1” couldn’t be created.").arg(support));
                return nullptr;
            }
            if (!relocate(documents, support))
                return nullptr;
            relocatedFor = folders;
        }
        knownRelocatedFor = folders;
    }

    configuration.filePath = support + QLatin1Char('/') + databaseFileName();
    ConsoleLog::debug(locationLabel() + QLatin1Char(' ') + configuration.filePath);

    ObjectDatabaseError error;
    std::shared_ptr<ObjectDatabase> db = ObjectDatabase::open(configuration, &error);
    if (!db)
        ConsoleLog::print(error.localizedDescription());
    return db;
}
