/*
 * Compares and sorts text by NFC code points: each string is composed, turned into UCS-4 and
 * compared element by element. sorted() computes every key once rather than in each comparison,
 * and breaks ties between names that compose alike by their raw code points.
 */
#include "CodePointOrder.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace {

using CodePoints = QList<uint>;

CodePoints composed(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C).toUcs4();
}

bool codePointsLess(const CodePoints &a, const CodePoints &b)
{
    // A proper prefix sorts first, e.g. "ab" before "abc".
    return std::lexicographical_compare(a.cbegin(), a.cend(), b.cbegin(), b.cend());
}

} // namespace

bool CodePointOrder::lessThan(const QString &a, const QString &b)
{
    return codePointsLess(composed(a), composed(b));
}

QStringList CodePointOrder::sorted(const QStringList &names)
{
    struct Keyed {
        CodePoints key;
        CodePoints raw;
        QString name;
    };
    QList<Keyed> keyed;
    keyed.reserve(names.size());
    for (const QString &name : names)
        keyed.append(Keyed{composed(name), name.toUcs4(), name});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        // E.g. "é" as U+00E9 and as U+0065 U+0301 compose to the same key. The raw tie-break puts
        // the decomposed one first, because 0x65 is less than 0xE9.
        if (a.key != b.key)
            return codePointsLess(a.key, b.key);
        return codePointsLess(a.raw, b.raw);
    });
    QStringList out;
    out.reserve(keyed.size());
    for (Keyed &k : keyed)
        out.append(std::move(k.name));
    return out;
}
