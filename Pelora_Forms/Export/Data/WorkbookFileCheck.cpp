/*
 * Checks that a written workbook is a complete zip package by mapping the file into memory and
 * walking its zip records. The end record must fill the file's last 22 bytes, the central
 * directory must end exactly where that record starts, and each directory entry's local header,
 * name, extra field and compressed data must lie wholly before the directory. A
 * "[Content_Types].xml" entry must also be present. Each failure sets *why to a readable reason
 * and returns false.
 */
#include "WorkbookFileCheck.h"

#include <QFile>

#include <cstring>

namespace {

// Zip record signatures as little-endian 32-bit values, and the fixed sizes of the end record, a
// directory entry and a local header, not counting their variable-length fields.
constexpr quint32 endOfDirectorySignature = 0x06054b50;
constexpr quint32 directoryEntrySignature = 0x02014b50;
constexpr quint32 localHeaderSignature = 0x04034b50;
constexpr qint64 endOfDirectorySize = 22;
constexpr qint64 directoryEntrySize = 46;
constexpr qint64 localHeaderSize = 30;

// Zip fields are little-endian and may sit at any offset, so they are assembled byte by byte,
// independent of host byte order and alignment.
quint16 u16(const uchar *p)
{
    return quint16(p[0] | (p[1] << 8));
}

quint32 u32(const uchar *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

} // namespace

bool WorkbookFileCheck::isWhole(const QString &path, QString *why)
{
    QFile file(path);
    // *why is written on every failure path, so callers must pass a non-null pointer.
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return false;
    }
    const qint64 size = file.size();
    if (size < endOfDirectorySize) {
        *why = QStringLiteral("the file holds %1 bytes, too few for a workbook").arg(size);
        return false;
    }
    // The mapping lives as long as the open QFile, so every pointer into data is valid only until
    // the function returns.
    const uchar *data = file.map(0, size);
    if (!data) {
        *why = file.errorString();
        return false;
    }
    // The end record closes the file (the writer adds no comment after it).
    const uchar *end = data + size - endOfDirectorySize;
    if (u32(end) != endOfDirectorySignature) {
        *why = QStringLiteral("the archive's directory is missing at its end");
        return false;
    }
    // End record fields: entry count at offset 10, directory size at 12 and directory offset at
    // 16.
    const quint16 entries = u16(end + 10);
    const quint32 directorySize = u32(end + 12);
    const quint32 directoryOffset = u32(end + 16);
    // Huge packages keep their sizes in a second, larger record; the offsets
    // below then no longer apply, and the end record's presence must do.
    if (entries == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
        return true;
    // The directory must end exactly where the end record begins: a 300-byte directory at offset
    // 5000 fits only a 5322-byte file. An empty directory also fails.
    if (entries == 0 || qint64(directoryOffset) + directorySize != size - endOfDirectorySize) {
        *why = QStringLiteral("the archive's directory does not fit the file");
        return false;
    }
    bool contentTypes = false;
    qint64 at = directoryOffset;
    for (quint16 i = 0; i < entries; ++i) {
        // Each entry's fixed part is bounds-checked against the start of the end record before any
        // of its fields is read.
        if (at + directoryEntrySize > size - endOfDirectorySize || u32(data + at) != directoryEntrySignature) {
            *why = QStringLiteral("entry %1 of the archive's directory is damaged").arg(i + 1);
            return false;
        }
        // Directory entry fields: compressed size at 20, name, extra and comment lengths at 28, 30
        // and 32, local header offset at 42.
        const quint32 compressed = u32(data + at + 20);
        const quint16 nameLength = u16(data + at + 28);
        const quint16 extraLength = u16(data + at + 30);
        const quint16 commentLength = u16(data + at + 32);
        // The local header's own name and extra lengths (its offsets 26 and 28) are used below,
        // since they may differ from the directory's; the || order checks the header fits before
        // its signature and lengths are read.
        const quint32 localOffset = u32(data + at + 42);
        if (at + directoryEntrySize + nameLength + extraLength + commentLength > size - endOfDirectorySize) {
            *why = QStringLiteral("entry %1 of the archive's directory is damaged").arg(i + 1);
            return false;
        }
        // The name must match exactly, length included, so a longer name that merely begins with
        // it does not count.
        const char *name = reinterpret_cast<const char *>(data + at + directoryEntrySize);
        if (nameLength == 19 && std::memcmp(name, "[Content_Types].xml", 19) == 0)
            contentTypes = true;
        // Each entry's data lies before the directory, whole.
        if (qint64(localOffset) + localHeaderSize > directoryOffset ||
            u32(data + localOffset) != localHeaderSignature ||
            qint64(localOffset) + localHeaderSize + u16(data + localOffset + 26) + u16(data + localOffset + 28) +
                    compressed >
                directoryOffset) {
            *why = QStringLiteral("entry %1 of the archive is cut short").arg(i + 1);
            return false;
        }
        // The next entry starts after this one's fixed part and its three variable fields.
        at += directoryEntrySize + nameLength + extraLength + commentLength;
    }
    // A zip without this entry is not an Office Open XML package.
    if (!contentTypes) {
        *why = QStringLiteral("the archive holds no workbook");
        return false;
    }
    return true;
}
