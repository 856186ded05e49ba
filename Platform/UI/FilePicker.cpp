/*
 * Describes each file kind for the picker dialog. extensions lists the endings, patterns turns
 * them into wildcards in lower and upper case, and nameFilters and title build the dialog's
 * wording. The picker itself lives in a ServiceSlot whose factory makes a DesktopFilePicker;
 * shared() returns the current one and setShared() swaps it.
 */
#include "FilePicker.h"

#include "DesktopFilePicker.h"
#include "ServiceSlot.h"

namespace {

ServiceSlot<FilePicker> &slot()
{
    static ServiceSlot<FilePicker> s([] { return std::make_shared<DesktopFilePicker>(); });
    return s;
}

QStringList extensions(FilePicker::Kind kind)
{
    switch (kind) {
    case FilePicker::Kind::JSON:
        return {QStringLiteral("json")};
    case FilePicker::Kind::PDF:
        return {QStringLiteral("pdf")};
    case FilePicker::Kind::Image:
        return {QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("heic"),
                QStringLiteral("heif"), QStringLiteral("gif"),  QStringLiteral("bmp"), QStringLiteral("webp"),
                QStringLiteral("tif"),  QStringLiteral("tiff")};
    case FilePicker::Kind::Video:
        return {QStringLiteral("mp4"), QStringLiteral("mov"),  QStringLiteral("m4v"), QStringLiteral("avi"),
                QStringLiteral("mkv"), QStringLiteral("webm"), QStringLiteral("3gp")};
    }
    // Reached only for a value outside the enumeration, which gives no extensions and so no
    // patterns.
    return {};
}

} // namespace

FilePicker::~FilePicker() = default;

QString FilePicker::title(Kind kind)
{
    switch (kind) {
    case Kind::JSON:
        return QStringLiteral("Import JSON");
    case Kind::PDF:
        return QStringLiteral("Import PDF");
    case Kind::Image:
        return QStringLiteral("Choose an image");
    case Kind::Video:
        return QStringLiteral("Choose a video");
    }
    return QString();
}

QStringList FilePicker::patterns(Kind kind)
{
    // Name filters match case by case on Linux: "Scan.PDF" needs its own pattern.
    QStringList found;
    for (const QString &extension : extensions(kind))
        found << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    return found;
}

QStringList FilePicker::nameFilters(Kind kind)
{
    QString label;
    switch (kind) {
    case Kind::JSON:
        label = QStringLiteral("JSON files");
        break;
    case Kind::PDF:
        label = QStringLiteral("PDF documents");
        break;
    case Kind::Image:
        label = QStringLiteral("Images");
        break;
    case Kind::Video:
        label = QStringLiteral("Videos");
        break;
    }
    // A single entry: the label, then every pattern separated by spaces inside parentheses, e.g.
    // "JSON files (*.json *.JSON)".
    return {label + QStringLiteral(" (") + patterns(kind).join(QLatin1Char(' ')) + QLatin1Char(')')};
}

FilePicker &FilePicker::shared()
{
    return slot().get();
}

void FilePicker::setShared(std::shared_ptr<FilePicker> picker)
{
    slot().set(std::move(picker));
}
