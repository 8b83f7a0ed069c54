// A client that sends messages into one room over the real outbox, store and
// HTTP stack, for the kill harness: it is killed at random points while it
// sends, then started again to recover what the kill left.
//
//   room_kill_child send <base-url> <api-key> <token> <folder> <slug> <seed> <count> <reply-id>
//   room_kill_child recover <base-url> <api-key> <token> <folder> <slug>
//
// Every line it prints names one message by its text: "pressed <text> <type>
// <expiry> <spotlight>" as the user sends it, "shown <text>" once its bubble is
// on screen, "sent <text>" once the service has it, "retried <text>" after a
// recovery resent it; a recovery ends with "visible <text>" for each of the
// user's messages on screen then; "done" at the end.

#include "base_repositories/api/base_api_service.h"
#include "base_repositories/local_persistence/app_database.h"
#include "core/async/detached_task.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/time/system_clock.h"
#include "core/time/system_random.h"
#include "features/chat/data/mentionable_users_local_data_source.h"
#include "features/chat/data/message_local_data_source.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/data/message_repository_impl.h"
#include "features/chat/presentation/message_notifier.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTimer>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct KillChildArgs {
    QString mode;
    QString baseUrl;
    QString apiKey;
    QString token;
    QString folder;
    QString slug;
    quint32 seed = 0;
    int count = 0;
    QString replyId;
};

void killChildSay(const QString &line)
{
    // Unbuffered, so a line the harness reads is a step the child really took.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

/// The client's stack for one room, wired as a session wires it.
class KillChildRoom {
public:
    explicit KillChildRoom(const KillChildArgs &args)
        : m_prefs(SharedPrefUtils::Options{QDir(args.folder).filePath(u"preferences.ini"_s),
                                           nullptr, args.folder, nullptr})
        , m_db(AppDatabase::Options{[folder = args.folder] { return folder; }, {}})
    {
        BaseApiEnvironment environment;
        environment.clock = &m_clock;
        environment.random = &m_random;
        environment.apiKey = args.apiKey;
        environment.sessionToken = [token = args.token] { return token; };
        environment.deviceId = []() -> QCoro::Task<Result<QString>> {
            co_return Result<QString>::success(u"kill-child"_s);
        };
        m_api = std::make_unique<BaseAPIService>(args.baseUrl, std::move(environment));
        m_local = std::make_shared<MessageLocalDataSource>(
            m_db.cachedMessagesDao(), m_db.pendingMessagesDao(), m_prefs, m_clock);
    }

    QCoro::Task<> open(QString slug)
    {
        auto init = m_prefs.init();
        co_await std::move(init);
        // What a start does before any room opens: sends a kill cut short become failed.
        auto sweep = m_local->runBootSweep();
        co_await std::move(sweep);
        m_repository = std::make_shared<MessageRepositoryImpl>(
            std::make_shared<MessageRemoteDataSource>(*m_api, m_clock, m_random), m_local,
            std::make_shared<MentionableUsersLocalDataSource>(m_db.cachedMentionableUsersDao(),
                                                              m_prefs),
            nullptr, m_clock);
        MessageNotifier::Options options;
        options.repository = m_repository;
        options.slug = slug;
        options.viewer = RoomViewer{u"7"_s, u"Mya"_s, std::nullopt};
        options.clock = &m_clock;
        options.random = &m_random;
        options.loadOnStart = false;
        m_room = std::make_unique<MessageNotifier>(std::move(options));
        auto loading = m_room->history().loadMessages();
        co_await std::move(loading);
    }

    MessageNotifier &room() { return *m_room; }

    /// Closes the room and waits for the work it handed off (outbox clean-up)
    /// before the store goes, as a session's teardown does.
    QCoro::Task<> settle()
    {
        m_room.reset();
        while (m_repository && m_repository.use_count() > 1) {
            auto turn = QCoro::sleepFor(std::chrono::milliseconds(1));
            co_await std::move(turn);
        }
        m_repository.reset();
    }

private:
    SystemClock m_clock;
    SystemRandom m_random;
    SharedPrefUtils m_prefs;
    AppDatabase m_db;
    std::unique_ptr<BaseAPIService> m_api;
    std::shared_ptr<MessageLocalDataSource> m_local;
    std::shared_ptr<MessageRepositoryImpl> m_repository;
    std::unique_ptr<MessageNotifier> m_room;
};

QString killChildTypeName(MessageType type)
{
    return type == MessageType::Image ? u"image"_s : u"text"_s;
}

QCoro::Task<int> killChildSend(KillChildArgs args)
{
    KillChildRoom stack(args);
    auto opening = stack.open(args.slug);
    co_await std::move(opening);
    QRandomGenerator random(args.seed);
    for (int i = 0; i < args.count; ++i) {
        const QString text = u"s%1-%2"_s.arg(args.seed).arg(i);
        MessageNotifier::SendOptions options;
        MessageType type = MessageType::Text;
        bool spotlight = false;
        switch (random.bounded(5)) {
        case 0: break; // plain text
        case 1:        // an upload
            type = MessageType::Image;
            options.uploadIds = {u"up-"_s + text};
            break;
        case 2: // disappearing
            options.autoDeleteSeconds = 30 + random.bounded(600);
            break;
        case 3: // a spotlight upload that also disappears
            type = MessageType::Image;
            options.uploadIds = {u"up-"_s + text};
            options.spotlightUploadIds = options.uploadIds;
            options.autoDeleteSeconds = 60;
            spotlight = true;
            break;
        default: { // a reply
            ChatMessage quoted;
            quoted.id = args.replyId;
            quoted.message = u"root"_s;
            options.replyTo = quoted;
            break;
        }
        }
        const qint64 expiry = options.autoDeleteSeconds.value_or(0);
        // What the user asked for, before the room has it.
        killChildSay(u"pressed %1 %2 %3 %4"_s.arg(text, killChildTypeName(type))
                         .arg(expiry)
                         .arg(spotlight ? 1 : 0));
        const QString shownLine = u"shown "_s + text;
        // Says "shown" the moment the bubble is in the room's state, as a
        // screen would paint it: from then on the message must not be lost.
        QTimer watch;
        bool said = false;
        const auto look = [&] {
            if (said)
                return;
            for (const ChatMessage &m : stack.room().state().messages) {
                if (m.isMe && m.message == text) {
                    said = true;
                    killChildSay(shownLine);
                    return;
                }
            }
        };
        QObject::connect(&watch, &QTimer::timeout, look);
        watch.start(0);
        auto sending = stack.room().outbox().sendMessage(text, type, std::move(options));
        look();
        const bool sent = co_await std::move(sending);
        look();
        watch.stop();
        if (sent)
            killChildSay(u"sent "_s + text);
    }
    auto settling = stack.settle();
    co_await std::move(settling);
    killChildSay(u"done"_s);
    co_return 0;
}

QCoro::Task<int> killChildRecover(KillChildArgs args)
{
    KillChildRoom stack(args);
    auto opening = stack.open(args.slug);
    co_await std::move(opening);
    QStringList failed;
    for (const ChatMessage &m : stack.room().state().messages) {
        if (m.isMe && m.status == MessageStatus::Failed)
            failed.append(m.id);
    }
    // Oldest first, as the user would retry them.
    for (const QString &id : failed) {
        QString text;
        for (const ChatMessage &m : stack.room().state().messages) {
            if (m.id == id)
                text = m.message;
        }
        auto retrying = stack.room().outbox().retryMessage(id);
        co_await std::move(retrying);
        killChildSay(u"retried "_s + text);
    }
    // What the user sees of their own messages once the room has settled.
    for (const ChatMessage &m : stack.room().state().messages) {
        if (m.isMe)
            killChildSay(u"visible "_s + m.message);
    }
    auto settling = stack.settle();
    co_await std::move(settling);
    killChildSay(u"done"_s);
    co_return 0;
}

QCoro::Task<> killChildMain(KillChildArgs args)
{
    int code = 2;
    if (args.mode == u"send") {
        auto running = killChildSend(args);
        code = co_await std::move(running);
    } else if (args.mode == u"recover") {
        auto running = killChildRecover(args);
        code = co_await std::move(running);
    }
    // The stack is gone, and its teardown ended the requests still in flight
    // (a member directory being healed, say): their callers resume on the next
    // turn of the loop. The child quits after that turn, so that nothing is
    // left suspended (and leaked) when the process ends.
    QTimer::singleShot(0, QCoreApplication::instance(), [code] { QCoreApplication::exit(code); });
}

} // namespace
} // namespace tavrin

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 7) {
        std::fputs("usage: room_kill_child send|recover <base-url> <api-key> <token> <folder> "
                   "<slug> [<seed> <count> <reply-id>]\n",
                   stderr);
        return 2;
    }
    tavrin::KillChildArgs args;
    args.mode = a.at(1);
    args.baseUrl = a.at(2);
    args.apiKey = a.at(3);
    args.token = a.at(4);
    args.folder = a.at(5);
    args.slug = a.at(6);
    if (args.mode == u"send") {
        if (a.size() < 10)
            return 2;
        args.seed = a.at(7).toUInt();
        args.count = a.at(8).toInt();
        args.replyId = a.at(9);
    }
    QTimer::singleShot(0, &app, [args] { tavrin::startDetached(tavrin::killChildMain(args)); });
    return app.exec();
}
