#pragma once
// One running window per user: a lock file plus a local socket, both named after the window
// title, in the user's runtime folder. A second start asks the first to raise its window.
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace ostrel::ui {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // folder: where the lock file and the socket live; empty: the user's runtime folder.
    explicit SingleInstance(const QString& title, const QString& folder = {},
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first instance (it then listens for raise requests). False when
    // another one runs; it has been asked to raise its window.
    bool claim();
    // Called in the first instance whenever a second start asks for the window.
    void setRaiseHandler(std::function<void()> handler) { m_raise = std::move(handler); }

    QString socketPath() const { return m_socketPath; }
    static QString defaultFolder();

private:
    bool askRunningInstance() const;
    void acceptPeers();
    void readPeer(int fd, QSocketNotifier* notifier);

    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    int m_listener = -1;  // its notifier and the peers' are this object's children
    std::function<void()> m_raise;
};

}  // namespace ostrel::ui
