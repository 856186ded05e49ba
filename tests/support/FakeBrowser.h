#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;

// Stands in for the system browser of the sign-in: opening a URL fetches
// it and follows the redirects, as a browser does when the user agrees on
// Google's page, so the answer reaches the app's loopback listener.
class FakeBrowser : public QObject {
public:
    explicit FakeBrowser(QObject *parent = nullptr);

    // Use as the sign-in's browser opener.
    bool open(const QUrl &url);
    // Fetches url without anything else (a forged or hand-made answer).
    void visit(const QUrl &url);

    // When false, open() only records the URL.
    bool follow = true;
    QList<QUrl> opened;
    // The last page a visit ended on, and how many visits have ended.
    QByteArray lastPage;
    int finishedVisits = 0;

private:
    QNetworkAccessManager *m_network;
};
