/*
 * Checks how PeloraPDFListLocalStore lists PDF files kept in folders under Documents/PDF. SetUp
 * lays out two folders, a non-PDF file and a PDF outside any folder. Each test then sets
 * templateName to pick one folder, or leaves it unset for all folders, and compares the
 * folder/file pairs that read() and folderPDFs() return.
 */
#include "PeloraPDFListLocalStore.h"
#include "CodableRecord.h"
#include "ConsoleLog.h"
#include "QtMessageCapture.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class PeloraPDFListLocalStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Empty files are enough, since only names and places are checked; mkpath makes each
        // parent folder first.
        for (const char *path : {"Visit/a.pdf", "Visit/b.pdf", "Visit/c.txt", "Audit/a.pdf", "stray.pdf"}) {
            const QString full = root.documents() + QStringLiteral("/PDF/") + QLatin1String(path);
            QDir().mkpath(QFileInfo(full).absolutePath());
            QFile f(full);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    // Sorting makes the check independent of the order in which the store lists files; "?" marks
    // an absent folder or file name.
    static QStringList placed(const QList<PDFListModel> &models)
    {
        QStringList list;
        for (const PDFListModel &m : models)
            list.append(m.folderName.value_or("?") + u'/' + m.pdfFileName.value_or("?"));
        list.sort();
        return list;
    }
    TempRoot root;
    PeloraPDFListLocalStore store;
};

TEST_F(PeloraPDFListLocalStoreTest, AFolderListsItsPdfFilesEachWithTheFolder)
{
    store.templateName = QStringLiteral("Visit");
    EXPECT_EQ(placed(store.read()), (QStringList{"Visit/a.pdf", "Visit/b.pdf"}));
    EXPECT_EQ(placed(store.folderPDFs(QStringLiteral("Audit"))), QStringList{"Audit/a.pdf"});
}

TEST_F(PeloraPDFListLocalStoreTest, NoFolderListsThePdfsOfEveryFolder)
{
    EXPECT_FALSE(store.templateName);
    // Equal names in two folders are two entries, told apart by their folder;
    // other files are no PDF rows.
    EXPECT_EQ(placed(store.read()), (QStringList{"Audit/a.pdf", "Visit/a.pdf", "Visit/b.pdf"}));
    // Both names must be among the keys the record encodes, not only readable from the model.
    const QJsonObject encoded = CodableRecord(store.read().first()).encoded();
    EXPECT_TRUE(encoded.contains(QStringLiteral("pdfFileName")));
    EXPECT_TRUE(encoded.contains(QStringLiteral("folderName")));
}

TEST_F(PeloraPDFListLocalStoreTest, WhatCannotBeListedGivesAnEmptyList)
{
    QtMessageCapture messages;
    ConsoleLog::Capture console;
    // ".." names the folder holding PDF itself, and "stray.pdf" is a file, so each gives the same
    // empty list as a folder that is not there.
    for (const QString &folder : {QStringLiteral("Missing"), QStringLiteral(".."), QStringLiteral("stray.pdf")}) {
        store.templateName = folder;
        EXPECT_TRUE(store.read().isEmpty()) << folder.toStdString();
    }
    store.templateName.reset();
    // With the whole PDF folder gone, listing every folder gives an empty list as well.
    QDir(root.documents() + QStringLiteral("/PDF")).removeRecursively();
    EXPECT_TRUE(store.read().isEmpty());
}

} // namespace
