#pragma once

#include "ObjectFieldIndex.h"
#include "ObjectListFillIndex.h"
#include "ObjectTypeDescription.h"

#include <QList>
#include <QString>

#include <cstdint>

// What opening a database needs: where the file is, which schema version the
// code expects and which record types the schema holds. A file of a lower
// version is upgraded in place (missing tables and columns are added, nothing is
// removed); a file of a higher version is refused.
struct ObjectDatabaseConfiguration {
    QString filePath;
    std::uint64_t schemaVersion = 1;
    QList<ObjectTypeDescription> types;
    // How long a statement waits for another connection's write lock.
    int busyTimeoutMilliseconds = 5000;
    // Each connection's page cache; SQLite's own default is 2 MB.
    int cacheKilobytes = 16 * 1024;
    // Kept beside the tables and made on opening when missing, in any schema
    // version: they change no record, only how fast some reads are.
    QList<ObjectFieldIndex> fieldIndexes;
    QList<ObjectListFillIndex> listFillIndexes;

    template <ObjectRecord... Rs> static QList<ObjectTypeDescription> typesOf()
    {
        return {ObjectTypeDescription::of<Rs>()...};
    }

    const ObjectTypeDescription *type(const QString &name) const;
    const ObjectListFillIndex *listFillIndex(const QString &type, const QString &listField,
                                             const QString &textField) const;
    // Empty when the configuration can be opened; otherwise why not.
    QString problem() const;

    bool operator==(const ObjectDatabaseConfiguration &) const = default;
};
