/*
 * Makes sure that one process at a time holds a given name in a folder, and lets later ones ask it
 * to come forward. The lock file alone decides who is first; the local socket only carries the
 * request. The holder answers through Qt signals, so it needs a running event loop, while the
 * asking side uses blocking waits and needs none.
 */
#include "ScoutInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace ostrel::scout {
namespace {

constexpr int kConnectWaitMs = 2000;
const QByteArray kRaiseRequest = "raise\n";

QString runtimeFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The user id in the name keeps the users of a shared temporary folder apart.
    if (folder.isEmpty()) folder = QDir::tempPath() + QStringLiteral("/ostrel-%1").arg(::getuid());
    return folder;
}

}  // namespace

ScoutInstance::ScoutInstance(const QString& name, const QString& folder, QObject* parent)
    : QObject(parent) {
    const QString dir = folder.isEmpty() ? runtimeFolder() : folder;
    QDir().mkpath(dir);
    m_socketPath = QDir(dir).filePath(name);
    m_lock = std::make_unique<QLockFile>(m_socketPath + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);  // stale only when its process is gone
}

ScoutInstance::~ScoutInstance() {
    if (m_server) m_server->close();
}

void ScoutInstance::askRunningInstance() const {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    // If the holder cannot be reached in time, the request is dropped; claim() returns false
    // either way.
    if (!socket.waitForConnected(kConnectWaitMs)) return;
    socket.write(kRaiseRequest);
    socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();
}

bool ScoutInstance::claim() {
    // A wait of 0 means one attempt, so a second start learns at once that the lock is taken.
    if (!m_lock->tryLock(0)) {
        askRunningInstance();
        return false;
    }
    // The lock is ours: a socket file left by a crashed instance may be replaced.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    // The option takes effect when the socket is created, so it must be set before listen().
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(m_socketPath);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
                // The comparison leaves out the line break, so the word alone is enough. The
                // handler may not be set yet, hence the second test.
                if (peer->readAll().startsWith(kRaiseRequest.trimmed()) && m_raise) m_raise();
            });
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    return true;
}

}  // namespace ostrel::scout
