#pragma once

#include "AppPaths.h"
#include "DatabaseError.h"
#include "ObjectDatabase.h"

#include <QDir>
#include <QFile>

#include <ostream>

// Store errors as the failing assertions show them.
inline void PrintTo(const DatabaseError &error, std::ostream *os)
{
    *os << "DatabaseError(code " << static_cast<int>(error.code()) << ", \"" << error.reason().toStdString() << "\")";
}

// While it lives, the app's database cannot be opened: Application Support is
// moved aside and a plain file stands in its place. Afterwards the folder, and
// the database in it, are back as they were.
class UnavailableDatabase {
public:
    UnavailableDatabase() : m_folder(AppPaths::applicationSupport()), m_aside(m_folder + QStringLiteral(" (aside)"))
    {
        ObjectDatabase::closeThreadConnections();
        QDir().mkpath(m_folder);
        m_ok = QDir().rename(m_folder, m_aside);
        QFile blocker(m_folder);
        m_ok = m_ok && blocker.open(QIODevice::WriteOnly);
    }
    ~UnavailableDatabase()
    {
        ObjectDatabase::closeThreadConnections();
        QFile::remove(m_folder);
        QDir().rename(m_aside, m_folder);
    }
    UnavailableDatabase(const UnavailableDatabase &) = delete;
    UnavailableDatabase &operator=(const UnavailableDatabase &) = delete;

    bool isInPlace() const { return m_ok; }

private:
    QString m_folder;
    QString m_aside;
    bool m_ok = false;
};
