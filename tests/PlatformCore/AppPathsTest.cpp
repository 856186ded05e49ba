/*
 * Tests that setting one root moves the documents, application-support and caches folders below
 * it. With an empty root, the folders are the user's own, and documents and application support
 * are different folders.
 */
#include "AppPaths.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

TEST(AppPaths, OneRootMovesAllThreeFolders)
{
    // TempRoot sets the root while it lives; its path is the folder the three are expected below.
    TempRoot root;
    EXPECT_EQ(AppPaths::documents(), root.path() + "/Documents");
    EXPECT_EQ(AppPaths::applicationSupport(), root.path() + "/Application Support");
    EXPECT_EQ(AppPaths::caches(), root.path() + "/Caches");
}

TEST(AppPaths, WithoutRootTheFoldersAreTheUsersOwn)
{
    // The root is saved and set back afterwards, so clearing it here does not leak into other
    // tests.
    const QString saved = AppPaths::root();
    AppPaths::setRoot(QString());
    EXPECT_TRUE(AppPaths::documents().endsWith("/Documents/PeloraForms"));
    EXPECT_TRUE(AppPaths::applicationSupport().endsWith("/PeloraForms"));
    EXPECT_NE(AppPaths::documents(), AppPaths::applicationSupport());
    AppPaths::setRoot(saved);
}
