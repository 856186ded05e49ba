#pragma once

#include <QString>
#include <QStringList>

// The plain text order the dashboards sort their tiles in: Unicode code
// points of the canonically composed (NFC) text, case-sensitive, so "B"
// comes before "a". QString's own comparison goes by UTF-16 units, which
// puts characters above U+FFFF (surrogate pairs) before U+E000..U+FFFF.
class CodePointOrder {
public:
    CodePointOrder() = delete;

    static bool lessThan(const QString &a, const QString &b);
    // Names that compose to the same text keep a fixed order between them:
    // by the code points of the names as given.
    static QStringList sorted(const QStringList &names);
};
