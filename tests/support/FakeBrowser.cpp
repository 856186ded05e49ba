/*
 * Records each URL given to open() and fetches it while follow is set; each finished fetch stores
 * its body in lastPage and bumps finishedVisits.
 */
#include "FakeBrowser.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

FakeBrowser::FakeBrowser(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

bool FakeBrowser::open(const QUrl &url)
{
    opened.append(url);
    if (follow)
        visit(url);
    return true;
}

void FakeBrowser::visit(const QUrl &url)
{
    QNetworkRequest request(url);
    // Follows redirects unless one leads from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        lastPage = reply->readAll();
        ++finishedVisits;
        reply->deleteLater();
    });
}
