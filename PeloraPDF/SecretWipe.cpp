/*
 * Zeroes secret text in place with explicit_bzero, which the compiler may not drop, then empties
 * the variable; the three wipes differ only in type and holders.
 */
#include "SecretWipe.h"

#include <cstring>

namespace {

// With all, memory shared with other copies is zeroed too, so every sharing copy reads zeros.
enum class Holders { onlyThis, all };

template <typename Text, typename Unit> void overwrite(Text &text, Holders holders)
{
    // Static text (literals, raw data) is no copy of ours to clear.
    if (!text.isEmpty() && text.data_ptr().d_ptr() && (holders == Holders::all || text.isDetached()))
        explicit_bzero(const_cast<Unit *>(text.constData()), size_t(text.size()) * sizeof(Unit));
    text = Text();
}

} // namespace

void SecretWipe::wipe(QByteArray &bytes)
{
    overwrite<QByteArray, char>(bytes, Holders::onlyThis);
}

void SecretWipe::wipe(QString &text)
{
    overwrite<QString, QChar>(text, Holders::onlyThis);
}

void SecretWipe::wipeEverywhere(QString &text)
{
    overwrite<QString, QChar>(text, Holders::all);
}
