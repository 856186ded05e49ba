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
        {" ", true, true},
        {"...", true, true},
        {".hidden", true, true},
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
        {QString(255, QLatin1Char('v')), true, true},
        {QString(256, QLatin1Char('v')), false, false},
        // 128 two-byte characters: 256 bytes in UTF-8.
        {QString(128, QChar(0xe9)), false, false},
        {QString::fromUcs4(U"\U0001F600"), true, true},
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
              QStringLiteral("A name cannot be longer than 255 bytes in UTF-8; this one has 256."));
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
