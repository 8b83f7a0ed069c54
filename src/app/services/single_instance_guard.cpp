#include "app/services/single_instance_guard.h"

#include "app/services/logging.h"
#include "core/logging/dev_log.h"
#include "core/time/clock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QtEndian>

#include <QCoroLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr auto kInstanceLogName = u"SingleInstance";
constexpr char kHandOverAccepted = 'A';
constexpr char kHandOverRefused = 'R';
constexpr qsizetype kFrameHeaderBytes = 4;

} // namespace

struct SingleInstanceGuard::Peer {
    QByteArray buffer;
    TimerHandle deadline;
};

SingleInstanceGuard::SingleInstanceGuard(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    m_peers.clear();
    if (m_server)
        m_server->close();
    // The file stays: removing it would let a start that opened it meanwhile
    // lock a file no later start sees.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

SingleInstanceGuard::LockTaken SingleInstanceGuard::takeLock()
{
    // The kernel lock of an open file, held for the process's life and dropped
    // with it however it ends: nothing is written, so nothing waits for the
    // disk, and a dead owner never leaves a lock behind. Earlier versions'
    // lock files (QLockFile) take the same lock.
    const QByteArray path = QFile::encodeName(m_options.serverPath + u".lock"_s);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return LockTaken::unusable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? LockTaken::heldByAnother : LockTaken::unusable;
    }
    m_lockFd = fd;
    return LockTaken::taken;
}

QString SingleInstanceGuard::defaultServerPath()
{
    // One program per data folder (the database lives there), in the user's
    // own runtime folder (mode 0700); the user id keeps users apart where the
    // runtime folder falls back to a shared one.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QByteArray data =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toUtf8();
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().left(12));
    return folder + u"/tavrin-%1-%2.socket"_s.arg(::getuid()).arg(key);
}

bool SingleInstanceGuard::isListening() const
{
    return m_server && m_server->isListening();
}

QCoro::Task<SingleInstanceGuard::Claim> SingleInstanceGuard::claim(InstanceHandOver mine)
{
    const LockTaken lock = takeLock();
    if (lock == LockTaken::taken) {
        becomePrimary();
        co_return Claim::primary;
    }
    if (lock == LockTaken::unusable) {
        // No other program holds it: the folder itself is unusable. Running
        // alone beats refusing to start at all.
        devWarn(lcAppInstance(), kInstanceLogName,
                u"cannot take the single-instance lock; later starts will not be handed over"_s);
        co_return Claim::primary;
    }
    auto handing = handOver(std::move(mine));
    co_return co_await std::move(handing);
}

void SingleInstanceGuard::becomePrimary()
{
    // The lock says no other program runs: a socket file left by a crash is stale.
    QLocalServer::removeServer(m_options.serverPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceGuard::accept);
    if (!m_server->listen(m_options.serverPath))
        devWarn(lcAppInstance(), kInstanceLogName,
                u"cannot listen for later starts: "_s + m_server->errorString());
}

void SingleInstanceGuard::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        auto peer = std::make_unique<Peer>();
        if (m_options.clock) {
            // A peer that says nothing in time is dropped.
            peer->deadline = m_options.clock->startTimer(
                m_options.peerLimit, [this, guard = QPointer<QLocalSocket>(socket)] {
                    if (guard)
                        finish(guard, kHandOverRefused);
                });
        }
        m_peers.emplace(socket, std::move(peer));
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_peers.erase(socket);
            socket->deleteLater();
        });
        readFrom(socket);
    }
}

void SingleInstanceGuard::readFrom(QLocalSocket *socket)
{
    const auto found = m_peers.find(socket);
    if (found == m_peers.end())
        return;
    Peer &peer = *found->second;
    peer.buffer += socket->readAll();
    if (peer.buffer.size() < kFrameHeaderBytes)
        return;
    const quint32 length = qFromBigEndian<quint32>(peer.buffer.constData());
    if (length == 0 || length > quint32(InstanceHandOver::kMaxMessageBytes) ||
        peer.buffer.size() > kFrameHeaderBytes + qsizetype(length)) {
        devWarn(lcAppInstance(), kInstanceLogName, u"refused a malformed hand-over"_s);
        emit handOverRefused();
        finish(socket, kHandOverRefused);
        return;
    }
    if (peer.buffer.size() < kFrameHeaderBytes + qsizetype(length))
        return;
    const std::optional<InstanceHandOver> handOver =
        InstanceHandOver::decode(peer.buffer.mid(kFrameHeaderBytes));
    if (!handOver) {
        devWarn(lcAppInstance(), kInstanceLogName, u"refused a malformed hand-over"_s);
        emit handOverRefused();
        finish(socket, kHandOverRefused);
        return;
    }
    devLog(lcAppInstance(), kInstanceLogName,
           u"a later start handed over %1 link(s) and %2 file(s)"_s.arg(handOver->links.size())
               .arg(handOver->filePaths.size()));
    finish(socket, kHandOverAccepted);
    emit handOverReceived(*handOver);
}

void SingleInstanceGuard::finish(QLocalSocket *socket, char answer)
{
    const auto found = m_peers.find(socket);
    if (found == m_peers.end())
        return;
    found->second->deadline.cancel();
    // Nothing more is read from this peer.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write(&answer, 1);
    socket->disconnectFromServer();
}

QCoro::Task<SingleInstanceGuard::Claim> SingleInstanceGuard::handOver(InstanceHandOver mine)
{
    const QPointer<SingleInstanceGuard> self(this);
    const std::chrono::milliseconds limit = m_options.handOverLimit;
    const QString path = m_options.serverPath;
    const auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(path);
    auto connecting = qCoro(socket.get()).waitForConnected(limit);
    if (!co_await std::move(connecting) || !self) {
        devWarn(lcAppInstance(), kInstanceLogName, u"the running program does not answer"_s);
        co_return Claim::otherRunning;
    }
    const QByteArray message = mine.encode();
    QByteArray frame(kFrameHeaderBytes, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(message.size()), frame.data());
    frame += message;
    socket->write(frame);
    QByteArray answer;
    while (answer.isEmpty()) {
        // The answer may already wait, even after the primary has hung up.
        if (socket->bytesAvailable() > 0) {
            answer = socket->read(1);
            break;
        }
        if (socket->state() != QLocalSocket::ConnectedState)
            break;
        auto waiting = qCoro(socket.get()).waitForReadyRead(limit);
        if (!co_await std::move(waiting) && socket->bytesAvailable() == 0)
            break;
    }
    if (!answer.startsWith(kHandOverAccepted)) {
        devWarn(lcAppInstance(), kInstanceLogName, u"the running program refused the hand-over"_s);
        co_return Claim::otherRunning;
    }
    co_return Claim::handedOver;
}

} // namespace tavrin

#include "moc_single_instance_guard.cpp"
