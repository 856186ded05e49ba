#pragma once

#include "MailComposer.h"

#include <QList>

// A mail composer that sends nothing: it answers canSendMail with `canSend`,
// keeps each message and answers `handed` at once.
class RecordingMailComposer : public MailComposer {
public:
    bool canSendMail() override
    {
        ++checks;
        return canSend;
    }
    void compose(ViewController *, const MailMessage &message, Completion completion) override
    {
        messages.append(message);
        if (completion)
            completion(handed, handed ? QString() : QStringLiteral("The mail client could not be started."));
    }

    bool canSend = true;
    bool handed = true;
    int checks = 0;
    QList<MailMessage> messages;
};
