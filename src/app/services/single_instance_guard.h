#pragma once

#include "app/services/instance_hand_over.h"
#include "core/time/timer_handle.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <map>
#include <memory>

QT_BEGIN_NAMESPACE
class QLocalServer;
class QLocalSocket;
QT_END_NAMESPACE

namespace tavrin {

class Clock;

/// Keeps one running program per user: the first start holds a lock and a
/// local socket in the user's runtime folder; a later start hands its links
/// and files to it and ends, so two processes never share one database.
/// What arrives on the socket comes from another process and is validated
/// (InstanceHandOver::decode) before anything acts on it. UI thread.
class SingleInstanceGuard final : public QObject {
    Q_OBJECT
public:
    enum class Claim : quint8 {
        primary,      ///< this process runs the program and listens for hand-overs
        handedOver,   ///< the running program took this start's links and files
        otherRunning, ///< a program runs, but did not take the hand-over
    };

    struct Options {
        /// The socket's path; the lock file is this path plus ".lock".
        QString serverPath;
        /// The clock of the per-peer deadline; must outlive the guard.
        Clock *clock = nullptr;
        /// How long a connected peer may take to send its message.
        std::chrono::milliseconds peerLimit{3000};
        /// How long a second start waits for the running one at each step.
        std::chrono::milliseconds handOverLimit{3000};
    };

    explicit SingleInstanceGuard(Options options, QObject *parent = nullptr);
    ~SingleInstanceGuard() override;

    /// The socket path of this user's data folder, in the user's runtime folder
    /// (the application name must be set first).
    [[nodiscard]] static QString defaultServerPath();

    /// Becomes the primary, or hands `mine` to the primary that runs.
    [[nodiscard]] QCoro::Task<Claim> claim(InstanceHandOver mine);

    [[nodiscard]] bool isListening() const;
    /// Peers connected and not yet answered.
    [[nodiscard]] std::size_t pendingPeers() const { return m_peers.size(); }

signals:
    /// A later start's links and files, validated.
    void handOverReceived(const tavrin::InstanceHandOver &handOver);
    /// A peer sent something that is not a hand-over (it was answered "refused").
    void handOverRefused();

private:
    struct Peer;
    void becomePrimary();
    void accept();
    void readFrom(QLocalSocket *socket);
    void finish(QLocalSocket *socket, char answer);
    [[nodiscard]] QCoro::Task<Claim> handOver(InstanceHandOver mine);

    enum class LockTaken : quint8 { taken, heldByAnother, unusable };
    [[nodiscard]] LockTaken takeLock();

    Options m_options;
    /// The open lock file whose kernel lock this process holds, or -1.
    int m_lockFd = -1;
    QLocalServer *m_server = nullptr;
    std::map<QLocalSocket *, std::unique_ptr<Peer>> m_peers;
};

} // namespace tavrin

Q_DECLARE_METATYPE(tavrin::InstanceHandOver)
