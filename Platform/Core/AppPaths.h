#pragma once

#include <QString>

// Where the app keeps its files. "Documents" holds what the user sees (the PDF
// tree, exports); "Application Support" holds the database and the settings;
// "Caches" holds what can be thrown away.
//
// One root moves all three (the PELORAFORMS_ROOT environment variable or the
// --root option), so tests and portable runs never touch the real home folder.
class AppPaths {
public:
    static QString documents();
    static QString applicationSupport();
    static QString caches();
    // Caches + "/Temporary": one private folder per kind of file being
    // written ("pdf", "xlsx", "import", ...); nothing there outlives a start.
    static QString temporaries();
    // Caches + "/Preview": throw-away previews, deleted once read and at start.
    static QString previews();

    // Empty root: back to the user's home folders.
    static void setRoot(const QString &root);
    static QString root();

    // Creates the folder (and its parents) when missing and makes it private
    // (0700); false when it can't be made.
    static bool ensureFolder(const QString &path);
};
