/*
 * Checks names before they become list entries or file and folder names, and returns a reason a
 * screen can show, or nothing when the name passes. nameProblem and fileNameProblem both reach
 * charactersProblem, which runs its checks in a fixed order: control characters, lone surrogates,
 * hidden characters, then blanks. The first check that fails decides the message.
 * templateNameProblem adds a prefix check after the whole file name rule. Every function is static
 * and keeps no state.
 */
#include "NameRule.h"

#include "RecordKeys.h"

#include <algorithm>
#include <iterator>

std::optional<QString> NameRule::nameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("A name cannot be empty.");
    // The character checks run before the end-space check, so "   " is reported as blank rather
    // than as beginning with a space.
    if (auto problem = charactersProblem(name))
        return problem;
    // "Approved " passes for "Approved" in every list.
    if (name.front().isSpace() || name.back().isSpace())
        return QStringLiteral("A name cannot begin or end with a space.");
    return std::nullopt;
}

std::optional<QString> NameRule::charactersProblem(const QString &name)
{
    // Tab, line feed and NUL fall in category Other_Control. This check comes before the blank
    // check, so "\t" alone gets the control message even though it also counts as a space.
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("A name cannot contain a control character such as a line break or a tab.");
    }
    // textProblem's own message, which names the code point, is replaced here by a fixed text.
    if (textProblem(name))
        return QStringLiteral("A name cannot hold an invalid character (a lone UTF-16 surrogate).");
    // The code is written as four upper-case hex digits. For example, 0xAD becomes "AD" and is
    // padded to "00AD", while 0x200B stays "200B".
    if (const std::optional<char16_t> hidden = hiddenCharacter(name))
        return QStringLiteral("A name cannot hold characters that cannot be seen or that turn the text around "
                              "(U+%1).")
            .arg(QString::number(*hidden, 16).toUpper().rightJustified(4, QLatin1Char('0')));
    // Both callers refuse an empty name first, so all_of never sees an empty range here; on one it
    // would report "blank".
    if (std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.isSpace(); }))
        return QStringLiteral("A name cannot be blank.");
    return std::nullopt;
}

std::optional<QString> NameRule::fileNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("A name cannot be empty.");
    // These are the directory entries for the current and parent folder, so neither can name a
    // file of its own.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("“%1” cannot be used as a name.").arg(name);
    // Both separators are refused, so a name cannot reach into another folder on any platform.
    for (const QChar c : {QLatin1Char('/'), QLatin1Char('\\')}) {
        if (name.contains(c))
            return QStringLiteral("A name cannot contain “%1”.").arg(c);
    }
    // NUL would also fail the control check in charactersProblem; checking it first gives it its
    // own message.
    if (name.contains(QChar(u'\0')))
        return QStringLiteral("A name cannot contain a NUL character.");
    if (auto problem = charactersProblem(name))
        return problem;
    // This runs after charactersProblem, so a name such as ".\t" gets the control message first.
    if (name.startsWith(QLatin1Char('.')))
        return QStringLiteral("A name cannot start with “.”: it would be hidden.");
    // The limit counts UTF-8 bytes, not characters. With a limit of 223, 111 copies of "é" (2
    // bytes each) make 222 bytes and pass, while 112 copies make 224 and are refused.
    const qsizetype bytes = name.toUtf8().size();
    if (bytes > maximumNameBytes())
        return QStringLiteral("A name cannot be longer than %1 bytes in UTF-8; this one has %2.")
            .arg(maximumNameBytes())
            .arg(bytes);
    return std::nullopt;
}

std::optional<char16_t> NameRule::hiddenCharacter(const QString &name)
{
    static constexpr char16_t refused[] = {
        0x00AD,                                 // soft hyphen
        0x034F,                                 // combining grapheme joiner
        0x061C, 0x200E, 0x200F,                 // direction marks
        0x180E, 0x200B, 0x2060, 0x2061, 0x2062, // zero-width space, joiners and operators
        0x2063, 0x2064, 0xFEFF,                 // … and the byte-order mark
        0x202A, 0x202B, 0x202C, 0x202D, 0x202E, // embeddings and overrides
        0x2066, 0x2067, 0x2068, 0x2069,         // isolates
    };
    // Indexes outside the name count as not visible, so a joiner at either end is refused. A
    // neighbour that is a space, another joiner or a refused character is not visible either. For
    // example, "a", U+200D, "b" passes, but two joiners in a row fail at the first one. Neighbours
    // are UTF-16 units, so the surrogate halves of emoji on either side count as visible.
    const auto visible = [&](qsizetype i) {
        if (i < 0 || i >= name.size())
            return false;
        const char16_t c = name.at(i).unicode();
        return !name.at(i).isSpace() && c != 0x200C && c != 0x200D &&
               std::find(std::begin(refused), std::end(refused), c) == std::end(refused);
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        // Characters are checked in string order, so the first refused one is the one reported.
        if (std::find(std::begin(refused), std::end(refused), c) != std::end(refused))
            return c;
        // The joiners shape the letters or emoji on either side of them
        // (Persian words, family emoji); alone they only hide.
        if ((c == 0x200C || c == 0x200D) && !(visible(i - 1) && visible(i + 1)))
            return c;
    }
    return std::nullopt;
}

std::optional<QString> NameRule::textProblem(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid pair is skipped as a whole, so its low half is never tested alone.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        // A surrogate is a lone one when it is a low half with no high half before it, or a high
        // half not followed by a low half. Surrogates run from D800 to DFFF, so the hex needs no
        // padding.
        if (c.isSurrogate())
            return QStringLiteral("The text holds an invalid character (a lone UTF-16 surrogate, U+%1).")
                .arg(QString::number(c.unicode(), 16).toUpper());
    }
    return std::nullopt;
}

std::optional<QString> NameRule::templateNameProblem(const QString &name)
{
    // The file name rules run first, so their message wins when both rules would refuse a name.
    if (auto problem = fileNameProblem(name))
        return problem;
    // startsWith compares case-sensitively here, so only the exact prefix is refused.
    if (name.startsWith(RecordKeys::templateRowPrefix()))
        return QStringLiteral("A template name cannot begin with “%1”.").arg(RecordKeys::templateRowPrefix());
    return std::nullopt;
}

bool NameRule::isValidTemplateName(const std::optional<QString> &name)
{
    // An absent name is not a valid template name.
    return name && !templateNameProblem(*name);
}
