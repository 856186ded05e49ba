/*
 * Gives the message shown to the user for each documents error. The size in the too-large message
 * comes from the same limit the file reader applies to documents, so the message and the check
 * agree.
 */
#include "DocumentsError.h"

#include "RegularFileReader.h"

#include <QLocale>

QString documentsErrorText(DocumentsError error)
{
    switch (error) {
    case DocumentsError::UpdateErrorSameName:
        return QStringLiteral("A file or folder with that name already exists.");
    case DocumentsError::InvalidName:
        return QStringLiteral("That name cannot be used for a file or folder.");
    case DocumentsError::FileMissing:
        return QStringLiteral("The file no longer exists.");
    case DocumentsError::NotRegularFile:
        return QStringLiteral("The item is not a regular file (a named pipe or a device, for example), so it cannot "
                              "be used as a PDF.");
    case DocumentsError::FolderMissing:
        return QStringLiteral("The folder no longer exists.");
    case DocumentsError::NotAPDF:
        return QStringLiteral("The file is not a PDF document that can be opened.");
    case DocumentsError::AlreadyEncrypted:
        return QStringLiteral("The document is already locked with a password.");
    case DocumentsError::EmptyPassword:
        return QStringLiteral("Please enter a password.");
    case DocumentsError::WriteFailed:
        return QStringLiteral("The change could not be saved to the disk.");
    case DocumentsError::NotEnoughSpace:
        return QStringLiteral("There is not enough space on the disk. The file was left as it was.");
    case DocumentsError::LinkRefused:
        return QStringLiteral("The file or its folder is a link to another place. PeloraForms does not follow "
                              "links.");
    case DocumentsError::TooLarge:
        // Formatted with the C locale, so the number always uses a dot and one decimal, in
        // traditional units of 1024 whatever the user's locale.
        return QStringLiteral("The file is larger than the %1 a document may have.")
            .arg(QLocale::c().formattedDataSize(RegularFileReader::documentLimit, 1,
                                                QLocale::DataSizeTraditionalFormat));
    }
    // Reached only for a value outside the listed errors, which gets an empty text.
    return QString();
}
