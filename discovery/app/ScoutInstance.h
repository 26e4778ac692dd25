#pragma once
// One running linkSCOUT window per user: a lock file and a local socket named after the
// dialog's title in the user's runtime folder. A second start asks the first to raise its
// window and ends.
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace ostrel::scout {

class ScoutInstance : public QObject {
    Q_OBJECT
public:
    // folder: where the lock and the socket live; empty: the user's runtime folder.
    explicit ScoutInstance(const QString& name, const QString& folder = {},
                           QObject* parent = nullptr);
    ~ScoutInstance() override;

    // True for the first instance, which then listens for raise requests. False when another
    // one runs; that one has been asked to raise its window.
    bool claim();
    void setRaiseHandler(std::function<void()> handler) { m_raise = std::move(handler); }
    QString socketPath() const { return m_socketPath; }

private:
    void askRunningInstance() const;

    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    std::function<void()> m_raise;
};

}  // namespace ostrel::scout
