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
}

} // namespace
