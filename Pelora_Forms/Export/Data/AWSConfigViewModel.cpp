/*
 * Takes the names AWSHandler lists, or none, gives each a fresh id and publishes them on files.
 */
#include "AWSConfigViewModel.h"

#include "AWSHandler.h"

void AWSConfigViewModel::refreshFiles()
{
    QList<Files> listed;
    for (const QString &name : AWSHandler::shared().listConfigFiles().value_or(QStringList()))
        listed.append(Files{QUuid::createUuid(), name});
    files.send(listed);
}
