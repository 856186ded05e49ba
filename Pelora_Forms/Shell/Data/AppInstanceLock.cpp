/*
 * Keeps one running app per profile. acquire takes the lock file without waiting; the winner
 * starts a local server, and a loser connects to it, sends one activate line and waits for any
 * reply. The server side runs activationRequested for each exact activate line, answers and hangs
 * up, and drops the connection on any other line.
 */
#include "AppInstanceLock.h"

#include "AppPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtDebug>

namespace {

const QByteArray activateMessage = QByteArrayLiteral("activate\n");
// Each of the three waits in acquire may take this long, so a holder that never answers costs a
// later start up to about nine seconds before refused.
constexpr int answerMilliseconds = 3000;

} // namespace

AppInstanceLock::AppInstanceLock(const QString &applicationSupport, QObject *parent)
    : QObject(parent), m_folder(applicationSupport), m_lock(applicationSupport + QLatin1Char('/') + lockFileName())
{
    // Only a dead app's lock is taken over, whatever its age.
    m_lock.setStaleLockTime(0);
}

AppInstanceLock::~AppInstanceLock()
{
    if (m_server)
        m_server->close();
}

QString AppInstanceLock::serverName(const QString &applicationSupport)
{
    // A socket in the profile's own private folder, when its path fits one;
    // otherwise a name of the profile in the system's socket folder.
    const QString inFolder = applicationSupport + QStringLiteral("/PeloraForms.socket");
    // Unix local socket paths are limited to about a hundred bytes, so a longer encoded path falls
    // back to PeloraForms- followed by the first 24 hex characters of the folder's SHA-256.
    if (QFile::encodeName(inFolder).size() < 100)
        return inFolder;
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(applicationSupport), QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("PeloraForms-") + QString::fromLatin1(hash);
}

QString AppInstanceLock::alreadyOpenMessage() const
{
    return QStringLiteral("PeloraForms is already open with the files in %1. Only one PeloraForms can use them at "
                          "a time, so this one stops here.")
        .arg(QDir::toNativeSeparators(m_folder));
}

AppInstanceLock::Outcome AppInstanceLock::acquire()
{
    AppPaths::ensureFolder(m_folder);
    if (m_lock.tryLock(0)) {
        // The server is started only after the lock is held, so a start that lost the race never
        // claims the name.
        listen();
        return Outcome::acquired;
    }
    QLocalSocket socket;
    socket.connectToServer(serverName(m_folder));
    // No server at the name, for instance when the holder failed to listen, ends here as refused
    // once the wait is over.
    if (!socket.waitForConnected(answerMilliseconds))
        return Outcome::refused;
    socket.write(activateMessage);
    if (!socket.waitForBytesWritten(answerMilliseconds))
        return Outcome::refused;
    // The app answers once it has brought its window forward.
    if (!socket.waitForReadyRead(answerMilliseconds))
        return Outcome::refused;
    // Any reply counts; its content is not checked.
    return Outcome::handedOver;
}

void AppInstanceLock::listen()
{
    m_server = new QLocalServer(this);
    // Limits connections to the same user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = serverName(m_folder);
    // What a killed app left at that name is no server any more: the lock
    // is ours.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        qWarning().noquote() << "PeloraForms: later starts cannot hand over to this one:" << m_server->errorString();
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            // Each socket deletes itself once disconnected, which also drops the readyRead handler
            // attached to it.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Waits for a whole line; a partial line stays buffered until the next readyRead.
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() != activateMessage) {
                    socket->disconnectFromServer();
                    return;
                }
                qInfo().noquote() << "PeloraForms: another start with these files was handed over to this window.";
                // The callback may be unset; the client is answered either way and still sees
                // handedOver.
                if (activationRequested)
                    activationRequested();
                socket->write("ok\n");
                socket->flush();
                socket->disconnectFromServer();
            });
        }
    });
}
