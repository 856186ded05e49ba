/*
 * Keeps one process-wide table that maps a cell class's plain name to a builder of its widget.
 * registerNib fills the table and nib reads it. plainClassName turns a compiler type name into the
 * key that the table uses.
 */
#include "CellNibs.h"

#include <QHash>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace Tavrix {

namespace {
QHash<QString, CellNibs::Builder> &nibs()
{
    // A function-local static is built on first use, so registrations made from other static
    // initialisers find the table ready.
    static QHash<QString, CellNibs::Builder> registry;
    return registry;
}
} // namespace

void CellNibs::registerNib(const QString &name, Builder builder)
{
    if (builder)
        nibs().insert(name, std::move(builder));
    else
        nibs().remove(name);
}

CellNibs::Builder CellNibs::nib(const QString &name)
{
    return nibs().value(name);
}

QString CellNibs::plainClassName(const char *mangledTypeName)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so free releases it; on failure status is
    // nonzero and the raw name is used unchanged.
    std::unique_ptr<char, void (*)(void *)> demangled(abi::__cxa_demangle(mangledTypeName, nullptr, nullptr, &status),
                                                      std::free);
    QString name = status == 0 && demangled ? QString::fromUtf8(demangled.get()) : QString::fromUtf8(mangledTypeName);
    // Template arguments go first, so that "::" inside them cannot mislead.
    const qsizetype bracket = name.indexOf(QLatin1Char('<'));
    // For App::Box<Other::Cell>, truncating at '<' leaves App::Box, and the scope step then gives
    // Box.
    if (bracket >= 0)
        name.truncate(bracket);
    const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
    if (scope >= 0)
        name = name.mid(scope + 2);
    return name;
}

} // namespace Tavrix
