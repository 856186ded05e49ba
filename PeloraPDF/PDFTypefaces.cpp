#include "PDFTypefaces.h"

#include <QFile>
#include <QFontDatabase>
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
    // Each fallback may sit in one of the folders Debian has used for it.
    // One the system's font list already holds is taken from there: reading
    // a large font file again costs milliseconds at every start.
    const struct {
        QString family;
        QStringList paths;
        const char *package;
    } fallbacks[] = {
        {QStringLiteral("WenQuanYi Micro Hei"),
         {QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")},
         "fonts-wqy-microhei"},
        {QStringLiteral("Symbola"),
         {QStringLiteral("/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"),
          QStringLiteral("/usr/share/fonts/truetype/symbola/Symbola.ttf")},
         "fonts-symbola"},
    };
    for (const auto &fallback : fallbacks) {
        QString family = QFontDatabase::hasFamily(fallback.family) ? fallback.family : QString();
        for (const QString &path : fallback.paths) {
            if (!family.isEmpty() || (QFile::exists(path) && !(family = addFontFile(path)).isEmpty()))
                break;
        }
        if (family.isEmpty())
            qWarning("PDF fonts: %s is not installed; some characters may print as empty boxes", fallback.package);
        else if (!s.fallbacks.contains(family))
            s.fallbacks.append(family);
    }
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
