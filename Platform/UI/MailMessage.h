#pragma once

#include <QString>
#include <QStringList>

// A message for the mail client to open ready to send.
struct MailMessage {
    QStringList to;
    QStringList cc;
    QString subject;
    QString body;
    QStringList attachments; // paths of files
};
