#pragma once

#include <QString>

// The app's files are its user's alone: folders 0700, files 0600. New files
// get those modes from the file-creation mask the app sets at start; what an
// older version left readable to others is tightened when it is next opened.
class PrivateFiles {
public:
    PrivateFiles() = delete;

    // From now on, files and folders this process makes are its user's only
    // (umask 077). Returns the mask that was in force.
    static unsigned useOwnerOnlyModes();
    static void restoreModes(unsigned mask);

    // A folder to 0700, a file to 0600; a link (and what it points to), or
    // an item of another user, is left alone. True when it is private now.
    static bool restrict(const QString &path);
    // The same for the folder and everything below it, links not followed.
    static void restrictTree(const QString &root);
};
