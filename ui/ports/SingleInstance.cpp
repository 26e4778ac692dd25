#include "SingleInstance.h"

#include "platform/LocalSocket.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace ostrel::ui {
namespace {

constexpr int kConnectWaitMs = 2000;
constexpr std::string_view kRaiseRequest = "raise\n";
constexpr std::string_view kRaiseWord = "raise";
constexpr std::size_t kPeerReadBytes = 4096;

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
    if (m_listener < 0) return;
    for (QSocketNotifier* notifier : findChildren<QSocketNotifier*>()) {
        const auto fd = static_cast<int>(notifier->socket());
        delete notifier;
        ::close(fd);  // the listener and every peer still open
    }
    ::unlink(QFile::encodeName(m_socketPath).constData());
}

bool SingleInstance::askRunningInstance() const {
    return sendLocal(QFile::encodeName(m_socketPath).toStdString(), kRaiseRequest, kConnectWaitMs);
}

bool SingleInstance::claim() {
    if (!m_lock->tryLock(0)) {
        askRunningInstance();
        return false;
    }
    // We hold the lock: a socket file left behind by a crashed instance is ours to replace.
    m_listener = listenLocal(QFile::encodeName(m_socketPath).toStdString());
    if (m_listener >= 0) {
        auto* listening = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
        connect(listening, &QSocketNotifier::activated, this, &SingleInstance::acceptPeers);
    }
    return true;
}

void SingleInstance::acceptPeers() {
    for (int peer = acceptLocal(m_listener); peer >= 0; peer = acceptLocal(m_listener)) {
        auto* notifier = new QSocketNotifier(peer, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this,
                [this, peer, notifier] { readPeer(peer, notifier); });
    }
}

// Each chunk a peer sends that starts with the request raises the window; the peer is closed
// when it closes its end.
void SingleInstance::readPeer(int fd, QSocketNotifier* notifier) {
    char buffer[kPeerReadBytes];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
        if (std::string_view(buffer, static_cast<std::size_t>(n)).substr(0, kRaiseWord.size()) ==
                kRaiseWord &&
            m_raise)
            m_raise();
        return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    notifier->setEnabled(false);
    notifier->setParent(nullptr);  // no longer one of the open descriptors
    notifier->deleteLater();
    ::close(fd);
}

}  // namespace ostrel::ui
