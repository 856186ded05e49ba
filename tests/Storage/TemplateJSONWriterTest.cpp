/*
 * Tests TemplateJSONWriter::write, which saves a FormTemplateRoot as indented UTF-8 JSON named
 * after the template, by default in the documents folder. The first test writes a document, checks
 * its layout and that absent fields are left out, and decodes it back to an equal document. The
 * second shows that a name unfit for a file writes nothing and prints one reason, except an absent
 * name, which prints nothing. The third shows that a failed write prints one line and returns no
 * path.
 */
#include "ConsoleLog.h"
#include "TempRoot.h"
#include "TemplateJSONWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so a later check fails on its content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(TemplateJSONWriter, WritesIndentedUtf8NamedAfterTheTemplateLeavingAbsentFieldsOut)
{
    TempRoot root;
    // The last row is all absent, and none of its fields may appear in the file.
    const FormTemplateRoot document{QStringLiteral("Besök"),
                                    QList<Rows>{Rows{QStringLiteral("Name"), QStringLiteral("Yes"),
                                                     QStringLiteral("Text box"), QStringList()},
                                                Rows{QStringLiteral("Kind"), {}, {}, QStringList{"Home", "Office"}},
                                                Rows{}}};
    const auto path = TemplateJSONWriter::write(document);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, QDir(root.documents()).filePath(QStringLiteral("Besök.json")));
    const QByteArray json = contents(*path);
    // The name stays unescaped in the output, and the key is indented by four spaces.
    EXPECT_TRUE(json.contains("\n    \"formtemplatename\": \"Besök\"")) << json.toStdString();
    // Absent fields are omitted rather than written as null.
    EXPECT_FALSE(json.contains("null"));
    EXPECT_TRUE(json.contains("\"options\": [\n"));

    QString error;
    EXPECT_EQ(FormTemplateRoot::decode(json, &error), document) << error.toStdString();

    // Without rows the document has no "rows"; an empty list is written as one.
    EXPECT_EQ((FormTemplateRoot{QStringLiteral("T"), std::nullopt}.encoded()), (QJsonObject{{"formtemplatename", "T"}}));
    EXPECT_EQ((FormTemplateRoot{QStringLiteral("T"), QList<Rows>{}}.encoded()),
              (QJsonObject{{"formtemplatename", "T"}, {"rows", QJsonArray()}}));
}

TEST(TemplateJSONWriter, WritesNothingForANameThatCannotBeAFileName)
{
    TempRoot root;
    const struct {
        std::optional<QString> name;
        bool printsWhy;
    } cases[] = {{std::nullopt, false}, {"Visits/2024", true}, {"..", true}, {"", true}, {"a\\b", true}};
    for (const auto &c : cases) {
        ConsoleLog::Capture console;
        EXPECT_FALSE(TemplateJSONWriter::write(FormTemplateRoot{c.name, QList<Rows>{}}, root.documents()));
        EXPECT_EQ(console.lines().size(), c.printsWhy ? 1 : 0);
    }
    EXPECT_TRUE(QDir(root.documents()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // The name with a slash must not create a file in a folder under the root.
    EXPECT_FALSE(QFile::exists(root.path() + QStringLiteral("/Visits/2024.json")));
}

TEST(TemplateJSONWriter, AFailedWriteIsTold)
{
    TempRoot root;
    const QString folder = root.documents();
    // A folder already at the target path makes the write fail; the last check shows the folder is
    // left in place.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Visit.json")));
    ConsoleLog::Capture console;
    EXPECT_FALSE(TemplateJSONWriter::write(FormTemplateRoot{QStringLiteral("Visit"), QList<Rows>{}}, folder));
    EXPECT_EQ(console.lines().size(), 1);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Visit.json")).isDir());
}

} // namespace
