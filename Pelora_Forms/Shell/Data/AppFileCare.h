#pragma once

// What the app does with its files when it starts, once it holds its
// profile (AppInstanceLock), before any screen: what it makes from now on
// is its user's alone, what an older version left readable to others is
// made private, and what interrupted writes of an earlier run left behind
// goes (no write of this run can be under way yet).
class AppFileCare {
public:
    AppFileCare() = delete;

    // umask 077, then Documents, Application Support and Caches (folders
    // 0700, files 0600, links left alone). Returns the mask before.
    static unsigned makeFilesPrivate();
    // The private temporary and preview folders emptied, the hidden copies
    // older versions left beside PDFs and workbooks removed. Returns how
    // many items went.
    static int removeStaleTemporaries();
};
