#pragma once

#include "MailMessage.h"

#include <QString>

#include <functional>
#include <memory>

class ViewController;

// The mail composer: opens a message, ready to send, in the person's mail
// client. The app reaches the one in use through shared(); tests install a
// recording fake with setShared() (null goes back to the desktop's).
class MailComposer {
public:
    // handed: the mail client took the message; otherwise error says why.
    using Completion = std::function<void(bool handed, const QString &error)>;

    virtual ~MailComposer();

    // Whether a mail client is set up to take messages.
    virtual bool canSendMail() = 0;
    // The completion runs once.
    virtual void compose(ViewController *presenter, const MailMessage &message, Completion completion) = 0;

    static MailComposer &shared();
    static void setShared(std::shared_ptr<MailComposer> composer);
};
