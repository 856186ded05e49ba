#pragma once

#include <QString>

// Why an operation on the PDF folder tree did nothing. UpdateErrorSameName is
// the one a rename reports when the new name is taken; the others tell the
// remaining causes apart, so a screen can say what went wrong.
enum class DocumentsError {
    UpdateErrorSameName, // an item of that name is there already; nothing is overwritten
    InvalidName,         // a file or folder name that breaks the name rule
    FileMissing,         // the file to act on is not there (or is a folder now)
    NotRegularFile,      // a named pipe, a device or a socket takes the file's name
    FolderMissing,       // the folder to act on is not there (or is no folder)
    NotAPDF,             // the file does not open as a PDF document
    AlreadyEncrypted,    // the file is locked already
    EmptyPassword,       // a lock without a password would protect nothing
    WriteFailed,         // the file system refused the change
    NotEnoughSpace,      // the disk is full; what was there stays as it was
    LinkRefused,         // the file or a folder on its way is a link to another place
    TooLarge,            // the file is larger than a document may be
};

// A sentence a screen can show.
QString documentsErrorText(DocumentsError error);
