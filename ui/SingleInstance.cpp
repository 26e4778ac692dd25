/*
 * Keeps one process in charge through a lock file and lets a later start reach it over a local
 * socket. The constructor only derives the two paths and prepares the lock; claim() settles the
 * role. The loser sends one short line and gets false, while the winner listens and runs the
 * stored handler for each read that begins with that request.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace ostrel::ui {
namespace {

constexpr int kConnectWaitMs = 2000;
const QByteArray kRaiseRequest = "raise\n";

}  // namespace

QString SingleInstance::defaultFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath() + QStringLiteral("/ostrel-%1").arg(::getuid());
    return folder;
}

SingleInstance::SingleInstance(const QString& title, const QString& folder, QObject* parent)
    : QObject(parent) {
    const QString dir = folder.isEmpty() ? defaultFolder() : folder;
    QDir().mkpath(dir);
    m_socketPath = QDir(dir).filePath(title);
    m_lock = std::make_unique<QLockFile>(m_socketPath + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);  // a lock is stale only when its process is gone
}

SingleInstance::~SingleInstance() {
    if (m_server) m_server->close();
}

bool SingleInstance::askRunningInstance() const {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kConnectWaitMs)) return false;
    socket.write(kRaiseRequest);
    socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::claim() {
    // Zero means no waiting. The lock alone decides the role, so the result is false even when the
    // holder does not answer.
    if (!m_lock->tryLock(0)) {
        askRunningInstance();
        return false;
    }
    // We hold the lock: a socket file left behind by a crashed instance is ours to replace.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(m_socketPath);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is read until it
        // gives null.
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
                // Compared without the newline, and skipped while no handler is set.
                if (peer->readAll().startsWith(kRaiseRequest.trimmed()) && m_raise) m_raise();
            });
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    return true;
}

}  // namespace ostrel::ui
