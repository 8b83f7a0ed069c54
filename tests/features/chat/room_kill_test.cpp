#include "core/socket/reverb_fixture.h"
#include "fake_service/chat_routes.h"
#include "fake_service/room_routes.h"
#include "fake_service/wait_until.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

const QString kKillRoom = u"kill-room"_s;

/// One message as the user sent it: the request it must reach the service
/// with, however often the sender is killed.
struct SentMessage {
    QString text;
    QString type;
    qint64 expiry = 0;
    bool spotlight = false;
    int order = 0;
};

/// Real client processes against the in-process fake over loopback: one sends
/// and is killed at a random line of its output, the next recovers.
class RoomKill : public ReverbFixture {
protected:
    void SetUp() override
    {
        ReverbFixture::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        installChatRoutes(m_service, m_chat);
        installRoomRoutes(m_service, m_chat);
        // A service that makes a message of every send it gets: only the client
        // keeps a message from being made twice.
        m_chat->deduplicatesClientIds = false;
        m_chat->putConversation(QJsonObject{{u"id"_s, u"c-k"_s}, {u"slug"_s, kKillRoom}},
                                {kSocketTestUser, u"8"_s});
        const QJsonObject root =
            m_chat->putMessage(kKillRoom, QJsonObject{{u"sender_id"_s, u"8"_s},
                                                      {u"message"_s, u"root"_s},
                                                      {u"message_type"_s, u"text"_s},
                                                      {u"type"_s, u"receive"_s},
                                                      {u"is_seen"_s, true}});
        m_rootId = root.value(u"id"_s).toString();
    }

    QStringList childArgs(const QString &mode) const
    {
        return {mode,
                m_service.baseUrl().toString(),
                m_service.options().apiKey,
                u"token-7"_s,
                m_folder.path(),
                kKillRoom};
    }

    /// Runs the child until it prints `killAfter` lines (then SIGKILL) or ends.
    /// Returns the lines it printed; the fake answers meanwhile.
    QStringList runChild(const QStringList &args, int killAfter)
    {
        QProcess child;
        QStringList lines;
        QByteArray pending;
        bool killed = false;
        QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
            pending += child.readAllStandardOutput();
            qsizetype end = 0;
            while ((end = pending.indexOf('\n')) >= 0) {
                lines.append(QString::fromUtf8(pending.left(end)));
                pending.remove(0, end + 1);
                if (!killed && killAfter > 0 && lines.size() >= killAfter) {
                    killed = true;
                    child.kill();
                }
            }
        });
        // A copy elsewhere may be named, so a long run survives a rebuild.
        const QString program = qEnvironmentVariableIsSet("TAVRIN_ROOM_KILL_CHILD")
                                    ? qEnvironmentVariable("TAVRIN_ROOM_KILL_CHILD")
                                    : QStringLiteral(TAVRIN_ROOM_KILL_CHILD);
        child.start(program, args);
        EXPECT_TRUE(child.waitForStarted());
        EXPECT_TRUE(waitUntil([&] { return child.state() == QProcess::NotRunning; }, 30s))
            << "the child did not end";
        if (!killed) {
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit)
                << child.readAllStandardError().toStdString();
            EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        }
        return lines;
    }

    QTemporaryDir m_folder;
    std::shared_ptr<FakeChatModel> m_chat = std::make_shared<FakeChatModel>();
    QString m_rootId;
};

int killRuns()
{
    // CI runs a sample; TAVRIN_KILL_RUNS=1000 runs the full harness.
    bool ok = false;
    const int runs = qEnvironmentVariableIntValue("TAVRIN_KILL_RUNS", &ok);
    return ok && runs > 0 ? runs : 60;
}

TEST_F(RoomKill, KilledSendersLoseNothingDoubleNothingAndResendTheRequestAsAsked)
{
    const int runs = killRuns();
    constexpr int kSendsPerRun = 6;
    QRandomGenerator random(20261215);
    // Every message the user sent, and those whose bubble the user saw.
    QHash<QString, SentMessage> pressed;
    QStringList shownOrder;
    int retried = 0;
    for (int run = 1; run <= runs; ++run) {
        // Lines: "pressed", "shown" and at most one "sent" per message, then "done".
        const int killAfter = 1 + int(random.bounded(3 * kSendsPerRun));
        QStringList args = childArgs(u"send"_s);
        args << QString::number(run) << QString::number(kSendsPerRun) << m_rootId;
        const QStringList sendLines = runChild(args, killAfter);
        if (qEnvironmentVariableIsSet("TAVRIN_KILL_TRACE"))
            std::cout << "run " << run << " kill after " << killAfter << ": "
                      << sendLines.join(u" | "_s).toStdString() << '\n';
        for (const QString &line : sendLines) {
            const QStringList f = line.split(u' ');
            if (f.value(0) == u"pressed") {
                pressed.insert(f.value(1),
                               SentMessage{f.value(1), f.value(2), f.value(3).toLongLong(),
                                           f.value(4) == u"1", int(pressed.size())});
            } else if (f.value(0) == u"shown") {
                shownOrder.append(f.value(1));
            }
        }
        const QStringList recoverLines = runChild(childArgs(u"recover"_s), 0);
        if (qEnvironmentVariableIsSet("TAVRIN_KILL_TRACE"))
            std::cout << "  recover: " << recoverLines.join(u" | "_s).toStdString() << '\n';
        QHash<QString, int> visible;
        for (const QString &line : recoverLines) {
            if (line.startsWith(u"retried "))
                ++retried;
            if (line.startsWith(u"visible "))
                ++visible[line.mid(8)];
        }
        // What the user sees after the recovery: each message once.
        for (auto it = visible.cbegin(); it != visible.cend(); ++it)
            EXPECT_EQ(it.value(), 1) << "run " << run << " shows " << it.key().toStdString() << " "
                                     << it.value() << " times";
        if (HasFailure()) {
            ADD_FAILURE() << "run " << run;
            return;
        }
    }

    // Exactly once at the service, in the order shown.
    QHash<QString, int> atService;
    int lastOrder = -1;
    for (const QJsonObject &m : m_chat->messages(kKillRoom)) {
        const QString text = m.value(u"message"_s).toString();
        if (text == u"root")
            continue;
        ++atService[text];
        ASSERT_TRUE(pressed.contains(text))
            << "the service has a message nobody sent: " << text.toStdString();
        EXPECT_GT(pressed.value(text).order, lastOrder)
            << text.toStdString() << " arrived out of order";
        lastOrder = pressed.value(text).order;
    }
    int lost = 0;
    int doubled = 0;
    for (const QString &text : shownOrder) {
        const int n = atService.value(text);
        lost += n == 0 ? 1 : 0;
        if (n == 0)
            std::cout << "lost " << text.toStdString() << '\n';
        doubled += n > 1 ? 1 : 0;
    }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(doubled, 0);

    // Every request for a message, first or resent, is the one asked for.
    for (const FakeRequest &request : m_service.requests("POST", u"/message/send"_s)) {
        const QJsonObject body = request.json();
        const QString text = body.value(u"message"_s).toString();
        ASSERT_TRUE(pressed.contains(text)) << text.toStdString();
        const SentMessage &m = pressed.value(text);
        EXPECT_EQ(body.value(u"type"_s).toString(), m.type) << text.toStdString();
        EXPECT_EQ(body.value(u"auto_delete_seconds"_s).toInteger(), m.expiry) << text.toStdString();
        const QJsonArray spotlight = body.value(u"spotlight_upload_ids"_s).toArray();
        EXPECT_EQ(spotlight.isEmpty(), !m.spotlight) << text.toStdString();
        if (m.type == u"image") {
            EXPECT_EQ(body.value(u"upload_ids"_s).toArray(), QJsonArray{u"up-"_s + text})
                << text.toStdString();
        }
        EXPECT_FALSE(body.value(u"client_id"_s).toString().isEmpty()) << text.toStdString();
    }
    std::cout << runs << " killed senders: " << shownOrder.size() << " messages shown, " << retried
              << " resent after a kill, " << lost << " lost, " << doubled << " doubled\n";
}

} // namespace
} // namespace tavrin::test
