#pragma once

#include <QUrl>

#include <memory>

// Opens a web address in the desktop's browser. Only http and https
// addresses are opened: an address from the network could otherwise start
// any handler the desktop has for its scheme. The app reaches the one in use
// through shared(); tests install a recording fake with setShared() (null
// goes back to the desktop's).
class LinkOpener {
public:
    virtual ~LinkOpener();

    // False when the address is not opened (not http or https, or nothing
    // could be started for it).
    virtual bool openLink(const QUrl &url) = 0;

    // Whether url may be opened at all.
    static bool isWebLink(const QUrl &url);

    static LinkOpener &shared();
    static void setShared(std::shared_ptr<LinkOpener> opener);
};
