#include "NameRule.h"

#include <gtest/gtest.h>

namespace {

TEST(NameRule, RefusesNamesThatCannotBeFileNamesOrLookLikeTemplateRowKeys)
{
    const struct {
        QString name;
        bool fileName;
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
        // Blank names.
        {" ", false, false},
        {"   ", false, false},
        {QString(QChar(0x00A0)) + QChar(0x3000), false, false},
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
        EXPECT_EQ(!fileProblem, c.fileName) << c.name.toStdString();
        EXPECT_EQ(!templateProblem, c.templateName) << c.name.toStdString();
        EXPECT_EQ(NameRule::isValidTemplateName(c.name), c.templateName) << c.name.toStdString();
        if (templateProblem) {
            EXPECT_FALSE(templateProblem->isEmpty());
        }
    }
    EXPECT_FALSE(NameRule::isValidTemplateName(std::nullopt));
    EXPECT_EQ(NameRule::templateNameProblem("a/b"), QStringLiteral("A name cannot contain “/”."));
    EXPECT_EQ(NameRule::fileNameProblem(QString(128, QChar(0xe9))),
              QStringLiteral("A name cannot be longer than 223 bytes in UTF-8; this one has 256."));
    EXPECT_EQ(NameRule::fileNameProblem(QStringLiteral("invoice") + QChar(0x202E) + QStringLiteral("fdp.exe")),
              QStringLiteral("A name cannot hold characters that cannot be seen or that turn the text around "
                             "(U+202E)."));
    EXPECT_EQ(NameRule::fileNameProblem(".x"), QStringLiteral("A name cannot start with “.”: it would be hidden."));
    EXPECT_EQ(NameRule::fileNameProblem("  "), QStringLiteral("A name cannot be blank."));
}

TEST(NameRule, TextWithALoneSurrogateIsInvalid)
{
    EXPECT_FALSE(NameRule::textProblem(QString()));
    EXPECT_FALSE(NameRule::textProblem(QString::fromUcs4(U"a\U0001F600b")));
    for (const QString &text : {QString(QChar(0xd83d)), QString(QChar(0xde00)) + QChar(0xd83d),
                                QStringLiteral("a") + QChar(0xdfff) + QStringLiteral("b")})
        EXPECT_TRUE(NameRule::textProblem(text)) << text.size();
}

} // namespace
