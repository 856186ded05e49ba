#pragma once

#include <QFont>
#include <QString>

// Fonts asked for by their PostScript name ("HelveticaNeue-Bold"). The
// family comes first, then look-alikes a Linux desktop has, so the text keeps
// its width and weight where the named family is not installed.
class NamedFont {
public:
    NamedFont() = delete;

    // pixelSize in device-independent pixels (points of the phone layout).
    static QFont font(const QString &postScriptName, double pixelSize);
};
