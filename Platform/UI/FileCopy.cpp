#include "FileCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

std::optional<QString> FileCopy::copy(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("“%1” could not be read: %2").arg(QFileInfo(source).fileName(), in.errorString());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("“%1” could not be written: %2").arg(QFileInfo(target).fileName(), out.errorString());
    QByteArray chunk;
    while (!in.atEnd()) {
        chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        if (out.write(chunk) != chunk.size())
            return QStringLiteral("“%1” could not be written: %2").arg(QFileInfo(target).fileName(), out.errorString());
    }
    if (in.error() != QFileDevice::NoError)
        return QStringLiteral("“%1” could not be read: %2").arg(QFileInfo(source).fileName(), in.errorString());
    if (!out.commit())
        return QStringLiteral("“%1” could not be written: %2").arg(QFileInfo(target).fileName(), out.errorString());
    return std::nullopt;
}
