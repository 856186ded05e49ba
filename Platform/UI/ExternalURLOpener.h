#pragma once

#include <QUrl>

#include <memory>

// Hands a web address to the desktop (its browser, or the application that
// takes such links), leaving the app as a phone does for a store page. The
// app reaches the one in use through shared(); tests install a recording
// fake with setShared() (null goes back to the desktop's).
class ExternalURLOpener {
public:
    virtual ~ExternalURLOpener();

    // False when the desktop took nothing.
    virtual bool openURL(const QUrl &url) = 0;

    static ExternalURLOpener &shared();
    static void setShared(std::shared_ptr<ExternalURLOpener> opener);
};
