#pragma once

#include "ShareSheet.h"

// The desktop's share sheet: an action sheet titled with the file's name,
// with "Save a copy…" (a save dialog, objectName "shareSaveDialog"; the copy
// is written whole or not at all, and an existing file is replaced only
// after "Replace"), "Open with…" (the default application, through
// DefaultAppLauncher) and "Cancel"; a folder gets "Open with…" and
// "Cancel" only. Nothing blocks: the dialogs open and report through signals.
class DesktopShareSheet : public ShareSheet {
public:
    void share(ViewController *presenter, const QString &filePath, Completion completion) override;

    static QString saveActionTitle() { return QStringLiteral("Save a copy…"); }
    static QString openActionTitle() { return QStringLiteral("Open with…"); }
    static QString cancelActionTitle() { return QStringLiteral("Cancel"); }
};
