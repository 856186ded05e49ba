#include "PDFTypefaces.h"

#include <QFontDatabase>
#include <QStringList>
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
    bool loaded = false;
};

TypefaceState &state()
{
    static TypefaceState s;
    return s;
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
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) {
            qWarning("PDF fonts: could not load %s; text falls back to the system's DejaVu Sans", qPrintable(path));
            continue;
        }
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            s.family = families.first();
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

QFont PDFTypefaces::font(int pixelSize, QFont::Weight weight)
{
    QFont f(family());
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    // Unhinted outlines give the same advances whatever the screen settings.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}
