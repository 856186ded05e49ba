#pragma once

#include "FilePicker.h"

// The desktop's file picker: an open dialog (objectName "filePickerDialog")
// limited to the kind's files, opened without blocking; the choice arrives
// through the dialog's signals.
class DesktopFilePicker : public FilePicker {
public:
    void pickFile(ViewController *presenter, Kind kind, Completion completion) override;
};
