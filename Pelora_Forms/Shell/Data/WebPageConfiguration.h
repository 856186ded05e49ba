#pragma once

#include <QString>

#include <optional>

// Deployment settings of the settings tab's web addresses: the contact page
// (the web-page screen's default page), the privacy policy, the terms, the
// app's store page and the chat link.
//
// Read from "WebPages.json", looked for in Application Support, then in the
// user's and the system's configuration folders ("PeloraForms/" below
// ~/.config or /etc/xdg), like the other deployment settings:
//   { "contactPage": "https://…", "privacyPolicy": "https://…", "terms": "https://…",
//     "storePage": "https://…", "chat": "https://…" }
// An address left out is empty: its row shows or opens nothing.
class WebPageConfiguration {
public:
    WebPageConfiguration() = delete;

    struct Addresses {
        QString contactPage;
        QString privacyPolicy;
        QString terms;
        QString storePage;
        QString chat;
        bool operator==(const Addresses &) const = default;
    };

    static QString fileName() { return QStringLiteral("WebPages.json"); }

    // The installation's addresses; all empty without a usable file (an
    // unusable one is reported).
    static Addresses addresses();
    // The addresses of one file; none, with the reason in *problem, when it
    // can't be used.
    static std::optional<Addresses> addressesFromFile(const QString &path, QString *problem = nullptr);
};
