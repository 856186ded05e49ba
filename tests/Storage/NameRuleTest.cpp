/*
 * Tests NameRule's checks on names people type. fileNameProblem and templateNameProblem return an
 * empty optional for an accepted name, or a message saying why it is refused. isValidTemplateName
 * agrees with templateNameProblem, and nameProblem keeps only the rules for names picked from a
 * list. In every case here a name refused as a file name is also refused as a template name, and a
 * template name may not begin with “PeloraTemplate”, case counted. textProblem looks only for
 * surrogates that are not in a pair.
 */
#include "NameRule.h"

#include <gtest/gtest.h>

namespace {

TEST(NameRule, RefusesNamesThatCannotBeFileNamesOrLookLikeTemplateRowKeys)
{
    const struct {
        QString name;
        // Whether fileNameProblem should accept the name.
        bool fileName;
        // Whether both templateNameProblem and isValidTemplateName should accept it.
        bool templateName;
    } cases[] = {
        {"Visit", true, true},
        {"Site visit 2024 – Besök", true, true},
        {"a.b..c", true, true},
        {"Pelora", true, true},
        {"peloraTemplate", true, true},
        {"", false, false},
        {".", false, false},
        {"..", false, false},
        {"Visits/2024", false, false},
        {"/", false, false},
        {"Visits\\2024", false, false},
        {QStringLiteral("Vi") + QChar(u'\0') + QStringLiteral("sit"), false, false},
        {"PeloraTemplate", true, false},
        {"PeloraTemplate_Name", true, false},
        {"PeloraTemplateVisit", true, false},
        {"Visit\nNext", false, false},
        {"Visit\t", false, false},
        {QStringLiteral("Visit") + QChar(0x7f), false, false},
        {QStringLiteral("Visit") + QChar(0x85), false, false},
        // Room is left for ".pdf", "Preview_" and a temporary suffix.
        {QString(NameRule::maximumNameBytes(), QLatin1Char('v')), true, true},
        {QString(NameRule::maximumNameBytes() + 1, QLatin1Char('v')), false, false},
        {QString(245, QLatin1Char('v')), false, false},
        {QString(255, QLatin1Char('v')), false, false},
        // Two-byte characters: twice the bytes in UTF-8.
        {QString(NameRule::maximumNameBytes() / 2, QChar(0xe9)), true, true},
        {QString(NameRule::maximumNameBytes() / 2 + 1, QChar(0xe9)), false, false},
        {QString::fromUcs4(U"\U0001F600"), true, true},
        // Hidden files no list shows.
        {".hidden", false, false},
        {"...", false, false},
        {".pdf", false, false},
        // Blank names. Blanks around a name: trimmed where a template is named,
        // but a template stored or shared so, and a folder made so outside the
        // app, are still used.
        {" ", false, false},
        {"   ", false, false},
        {QString(QChar(0x00A0)) + QChar(0x3000), false, false},
        {"Visit ", true, true},
        {" Visit", true, true},
        {"  Visit  ", true, true},
        {QStringLiteral("Visit") + QChar(0x00A0), true, true},
        {QChar(0x3000) + QStringLiteral("Visit"), true, true},
        {"Site  visit", true, true},
        // Characters that turn the text around or cannot be seen.
        {QStringLiteral("invoice") + QChar(0x202E) + QStringLiteral("fdp.exe"), false, false},
        {QStringLiteral("a") + QChar(0x2066) + QStringLiteral("b"), false, false},
        {QStringLiteral("a") + QChar(0x200F) + QStringLiteral("b"), false, false},
        {QStringLiteral("Vis") + QChar(0x200B) + QStringLiteral("it"), false, false},
        {QStringLiteral("Vis") + QChar(0x2060) + QStringLiteral("it"), false, false},
        {QChar(0xFEFF) + QStringLiteral("Visit"), false, false},
        {QString(QChar(0x200D)), false, false},
        {QStringLiteral("Visit") + QChar(0x200C), false, false},
        {QStringLiteral("a ") + QChar(0x200D) + QStringLiteral("b"), false, false},
        // Joiners that shape the letters around them stay: a Persian word, a family emoji.
        {QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645"), true, true},
        {QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467"), true, true},
        {QStringLiteral("Visit") + QChar(0xd800), false, false},
        {QChar(0xdc00) + QStringLiteral("Visit"), false, false},
    };
    for (const auto &c : cases) {
        const auto fileProblem = NameRule::fileNameProblem(c.name);
        const auto templateProblem = NameRule::templateNameProblem(c.name);
        // !problem is true when no message came back, that is, when the name is accepted.
        EXPECT_EQ(!fileProblem, c.fileName) << c.name.toStdString();
        EXPECT_EQ(!templateProblem, c.templateName) << c.name.toStdString();
        EXPECT_EQ(NameRule::isValidTemplateName(c.name), c.templateName) << c.name.toStdString();
        // A refused template name must come with a message that is not empty, so there is always
        // something to show.
        if (templateProblem) {
            EXPECT_FALSE(templateProblem->isEmpty());
        }
    }
    // Having no name at all is not a valid template name.
    EXPECT_FALSE(NameRule::isValidTemplateName(std::nullopt));
    EXPECT_EQ(NameRule::templateNameProblem("a/b"), QStringLiteral("A name cannot contain “/”."));
    // 128 copies of é, at two UTF-8 bytes each, make 256 bytes. The message names a 223-byte
    // limit. So maximumNameBytes()/2 is 111 é, or 222 bytes, which pass, and 112 é make 224 bytes,
    // which fail.
    EXPECT_EQ(NameRule::fileNameProblem(QString(128, QChar(0xe9))),
              QStringLiteral("A name cannot be longer than 223 bytes in UTF-8; this one has 256."));
    EXPECT_EQ(NameRule::fileNameProblem(QStringLiteral("invoice") + QChar(0x202E) + QStringLiteral("fdp.exe")),
              QStringLiteral("A name cannot hold characters that cannot be seen or that turn the text around "
                             "(U+202E)."));
    // A leading dot is refused even when a letter follows it.
    EXPECT_EQ(NameRule::fileNameProblem(".x"), QStringLiteral("A name cannot start with “.”: it would be hidden."));
    // A name made only of spaces is reported as blank, though spaces at the edges of a real name
    // pass as a file name.
    EXPECT_EQ(NameRule::fileNameProblem("  "), QStringLiteral("A name cannot be blank."));
}

TEST(NameRule, EveryCharacterThatCannotBeSeenOrTurnsTheTextAroundIsRefused)
{
    const struct {
        char16_t character;
        const char *kind;
    } refused[] = {
        {0x00AD, "soft hyphen"},
        {0x034F, "combining grapheme joiner"},
        {0x061C, "Arabic letter mark"},
        {0x200E, "left-to-right mark"},
        {0x200F, "right-to-left mark"},
        {0x180E, "Mongolian vowel separator"},
        {0x200B, "zero-width space"},
        {0x2060, "word joiner"},
        {0x2061, "function application"},
        {0x2062, "invisible times"},
        {0x2063, "invisible separator"},
        {0x2064, "invisible plus"},
        {0xFEFF, "byte-order mark"},
        {0x202A, "left-to-right embedding"},
        {0x202B, "right-to-left embedding"},
        {0x202C, "pop directional formatting"},
        {0x202D, "left-to-right override"},
        {0x202E, "right-to-left override"},
        {0x2066, "left-to-right isolate"},
        {0x2067, "right-to-left isolate"},
        {0x2068, "first strong isolate"},
        {0x2069, "pop directional isolate"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.kind);
        // The code point is written in upper-case hex padded to four digits, so 0xAD becomes
        // “00AD”, matching the U+ form in the message.
        const QString code = QString::number(c.character, 16).toUpper().rightJustified(4, QLatin1Char('0'));
        const QString why = QStringLiteral("A name cannot hold characters that cannot be seen or that turn the text "
                                           "around (U+%1).")
                                .arg(code);
        // Between letters, where it hides best.
        const QString name = QStringLiteral("Inv") + QChar(c.character) + QStringLiteral("oice");
        // All three checks give the same message for these characters, so no other rule reports
        // first and hides it.
        EXPECT_EQ(NameRule::nameProblem(name), why);
        EXPECT_EQ(NameRule::fileNameProblem(name), why);
        EXPECT_EQ(NameRule::templateNameProblem(name), why);
    }
}

TEST(NameRule, ANameThatIsNoFileNameKeepsOnlyTheRulesOfNamesPeoplePickFrom)
{
    // Stamps: names on a list, never files.
    const struct {
        QString name;
        // nullopt means the name is accepted; otherwise this is the exact message expected.
        std::optional<QString> problem;
    } cases[] = {
        {"N/A", std::nullopt},
        {"Paid \\ filed", std::nullopt},
        {".Draft", std::nullopt},
        {QString(400, QLatin1Char('a')), std::nullopt},
        {"APPROVED", std::nullopt},
        {"", "A name cannot be empty."},
        {"   ", "A name cannot be blank."},
        {"APPROVED ", "A name cannot begin or end with a space."},
        {" APPROVED", "A name cannot begin or end with a space."},
        {"APPROVED\n", "A name cannot contain a control character such as a line break or a tab."},
        {QStringLiteral("APPROVED") + QChar(0x200B),
         "A name cannot hold characters that cannot be seen or that turn the text around (U+200B)."},
    };
    // Slashes, a leading dot and 400 characters pass, since these names are never files. Empty or
    // blank names, spaces at either end, control characters and invisible characters are still
    // refused. "APPROVED " fails here even though "Visit " passes as a file name.
    for (const auto &c : cases)
        EXPECT_EQ(NameRule::nameProblem(c.name), c.problem) << c.name.toStdString();
}

TEST(NameRule, TextWithALoneSurrogateIsInvalid)
{
    // Empty text has no problem, and a surrogate pair such as this emoji counts as whole.
    EXPECT_FALSE(NameRule::textProblem(QString()));
    EXPECT_FALSE(NameRule::textProblem(QString::fromUcs4(U"a\U0001F600b")));
    // A lone high surrogate, a pair in the wrong order (low then high), and a low surrogate
    // between letters are each broken UTF-16.
    for (const QString &text : {QString(QChar(0xd83d)), QString(QChar(0xde00)) + QChar(0xd83d),
                                QStringLiteral("a") + QChar(0xdfff) + QStringLiteral("b")})
        EXPECT_TRUE(NameRule::textProblem(text)) << text.size();
}

} // namespace
