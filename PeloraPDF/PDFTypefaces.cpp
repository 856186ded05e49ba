#include "PDFTypefaces.h"

#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QtGlobal>

#include <mutex>

namespace {

std::mutex &stateMutex()
{
    static std::mutex mutex;
    return mutex;
}

struct TypefaceState {
    QString directory = QStringLiteral("/usr/share/fonts/truetype/dejavu");
    QString family = QStringLiteral("DejaVu Sans");
    QStringList fallbacks;
    QString unavailable;
    bool loaded = false;
};

TypefaceState &state()
{
    static TypefaceState s;
    return s;
}

// The family a font file holds (of a collection, the first that is not
// monospaced); empty when it could not be loaded.
QString addFontFile(const QString &path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    for (const QString &family : families)
        if (!family.endsWith(QLatin1String(" Mono")))
            return family;
    return families.isEmpty() ? QString() : families.first();
}

struct Fallback {
    QString family;
    QStringList paths;
    const char *package;
};

// In the order they are tried. The ones before the scripts came first and
// keep their place, so text they drew is drawn as before.
QList<Fallback> fallbacks()
{
    QList<Fallback> list{
        {QStringLiteral("WenQuanYi Micro Hei"),
         {QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")},
         "fonts-wqy-microhei"},
        {QStringLiteral("Symbola"),
         {QStringLiteral("/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"),
          QStringLiteral("/usr/share/fonts/truetype/symbola/Symbola.ttf")},
         "fonts-symbola"},
    };
    // DejaVu already draws Georgian, Armenian and Lao in its regular face;
    // the Noto families give them their bold, and everything DejaVu lacks.
    for (const char *script : {"Devanagari", "Bengali", "Tamil", "Telugu", "Gujarati", "Gurmukhi", "Thai", "Lao",
                               "Khmer", "Myanmar", "Sinhala", "Georgian", "Armenian", "Ethiopic"}) {
        const QString name = QLatin1String("NotoSans") + QLatin1String(script);
        const QString folder = QStringLiteral("/usr/share/fonts/truetype/noto/");
        list.append({QStringLiteral("Noto Sans ") + QLatin1String(script),
                     {folder + name + QStringLiteral("-Regular.ttf"), folder + name + QStringLiteral("-Bold.ttf")},
                     "fonts-noto-core"});
    }
    return list;
}

} // namespace

void PDFTypefaces::load()
{
    std::lock_guard lock(stateMutex());
    TypefaceState &s = state();
    if (s.loaded)
        return;
    s.loaded = true;
    for (const char *file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        const QString path = s.directory + QLatin1Char('/') + QLatin1String(file);
        const QString family = addFontFile(path);
        if (family.isEmpty())
            qWarning("PDF fonts: could not load %s; text falls back to the system's DejaVu Sans", qPrintable(path));
        else
            s.family = family;
    }
    // Without the family nothing can be drawn: text would silently come out
    // as nothing (a platform that has no fonts at all).
    if (!QFontDatabase::hasFamily(s.family) || !QRawFont::fromFont(QFont(s.family)).isValid()) {
        s.unavailable = QStringLiteral("The fonts for PDFs could not be loaded (%1 from %2), so no text could be "
                                       "drawn.")
                            .arg(s.family, s.directory);
        qWarning("PDF fonts: %s", qPrintable(s.unavailable));
        return;
    }
    // Each fallback may sit in one of the folders Debian has used for it.
    // One the system's font list already holds is taken from there: reading
    // a large font file again costs milliseconds at every start. Otherwise
    // every file of it that is there is loaded (a regular and a bold face).
    QStringList missing;
    for (const Fallback &fallback : fallbacks()) {
        QString family = QFontDatabase::hasFamily(fallback.family) ? fallback.family : QString();
        if (family.isEmpty()) {
            for (const QString &path : fallback.paths) {
                const QString added = QFile::exists(path) ? addFontFile(path) : QString();
                if (family.isEmpty())
                    family = added;
            }
        }
        if (family.isEmpty()) {
            if (!missing.contains(QLatin1String(fallback.package)))
                missing.append(QLatin1String(fallback.package));
        } else if (!s.fallbacks.contains(family)) {
            s.fallbacks.append(family);
        }
    }
    for (const QString &package : missing)
        qWarning("PDF fonts: %s is not installed; some characters may print as empty boxes", qPrintable(package));
}

QString PDFTypefaces::directory()
{
    std::lock_guard lock(stateMutex());
    return state().directory;
}

QString PDFTypefaces::family()
{
    load();
    std::lock_guard lock(stateMutex());
    return state().family;
}

QStringList PDFTypefaces::fallbackFamilies()
{
    load();
    std::lock_guard lock(stateMutex());
    return state().fallbacks;
}

QString PDFTypefaces::unavailableReason()
{
    load();
    std::lock_guard lock(stateMutex());
    return state().unavailable;
}

QFont PDFTypefaces::font(int pixelSize, QFont::Weight weight)
{
    QFont f;
    f.setFamilies(QStringList{family()} + fallbackFamilies());
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    // Unhinted outlines give the same advances whatever the screen settings.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}
