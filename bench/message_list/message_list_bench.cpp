// The conversation's message list, run on demand (offscreen):
//   bench_message_list [scroll|open]
// The two cases of 50,000 messages, each figure printed with its goal; the
// exit status is 1 when one misses: a frame median over 8 ms or a p99 over
// 16 ms, widgets made per row, an opening median over 50 ms:
// (a) scrolling a list of 50,000 mixed messages at a steady speed, each
//     frame measured (the rows coming in laid out, then the paint), over
//     stretches spread from the newest row to the oldest, with the bubble
//     rows the page uses and the plain ones; p50, p95 and p99 of the frames;
// (b) opening a conversation of 50,000 cached rows to the first painted
//     frame of the newest page, the service unreachable: the median and p95
//     of runs, so that one stalled run moves nothing (goal: median under 50 ms).
#include "base_repositories/api/base_api_service.h"
#include "base_repositories/local_persistence/app_database.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/socket/reverb_providers.h"
#include "core/state/provider_container.h"
#include "core/time/system_clock.h"
#include "core/time/system_random.h"
#include "features/chat/data/mentionable_users_local_data_source.h"
#include "features/chat/data/message_local_data_source.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/data/message_repository_impl.h"
#include "features/chat/domain/attachment_actions.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/presentation/attachment_views/attachment_view_ports.h"
#include "features/chat/presentation/attachment_views/painted_attachment_blocks.h"
#include "features/chat/presentation/chat_page/bubble_chat_row_renderer.h"
#include "features/chat/presentation/chat_page/chat_display_items.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/chat/presentation/chat_page/plain_chat_row_renderer.h"
#include "features/chat/presentation/room_providers.h"
#include "l10n/app_localizations.h"
#include "shared/images/painted_picture_cache.h"
#include "support/bench_figures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <QCoroTask>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

constexpr int kListBenchMessages = 50000;
constexpr qint64 kListBenchStart = 1'700'000'000;
/// Pixels a frame: a fast, steady scroll.
constexpr qreal kListBenchStep = 24;
/// Stretches of the scroll, spread evenly from the newest row to the oldest,
/// and frames in each: a whole scroll of 50,000 rows takes over 300,000.
constexpr int kListBenchStretches = 10;
constexpr int kListBenchStretchFrames = 1200;
constexpr double kListBenchFrameMedianGoalMs = 8;
constexpr double kListBenchFrameP99GoalMs = 16;
/// The list's own parts (viewport, scroll bars and their containers) only.
constexpr int kListBenchChildBound = 8;
constexpr int kListBenchOpenRuns = 15;
constexpr double kListBenchOpenGoalMs = 50;

template <class T>
T finishListBenchTask(QCoro::Task<T> task)
{
    std::optional<T> value;
    auto driver = [&]() -> QCoro::Task<> { value = co_await std::move(task); }();
    while (!value)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return std::move(*value);
}

// Text of several lengths, own and others', system notices, attachments and
// days that change every 300 messages.
QList<ChatMessage> mixedListBenchMessages(int count)
{
    QList<ChatMessage> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        ChatMessage m;
        m.id = QString::number(i + 1);
        m.senderId = (i % 3 == 0) ? u"me"_s : u"u%1"_s.arg(i % 7);
        m.senderName = u"Member %1"_s.arg(i % 7);
        m.isMe = i % 3 == 0;
        m.createdAt = Instant::fromSecs(kListBenchStart + qint64(i) * 288);
        m.timestamp = m.createdAt;
        if (i % 50 == 0) {
            m.messageType = MessageType::System;
            m.systemMessageType = u"member_joined"_s;
            m.message = u"Member %1 joined"_s.arg(i);
        } else {
            m.message = u"Status %1: "_s.arg(i) +
                        QString(u"the numbers for the week look fine, "_s).repeated(1 + i % 6);
            if (i % 9 == 0) {
                // Every third attachment a video: the painted blocks of both kinds.
                const bool video = i % 27 == 0;
                Attachment file;
                file.id = u"a%1"_s.arg(i);
                file.type = video ? AttachmentType::Video : AttachmentType::File;
                file.fileUrl = video ? u"https://cdn.test/f/%1.mp4"_s.arg(i)
                                     : u"https://cdn.test/f/%1.pdf"_s.arg(i);
                file.fileName = video ? u"clip %1.mp4"_s.arg(i) : u"report %1.pdf"_s.arg(i);
                file.size = 1000;
                m.attachments.append(file);
            }
        }
        list.append(m);
    }
    return list;
}

std::unique_ptr<ChatRowRenderer>
listBenchRenderer(bool bubbles, Clock &clock, std::shared_ptr<PaintedAttachmentBlocks> attachments)
{
    if (!bubbles)
        return std::make_unique<PlainChatRowRenderer>();
    BubbleChatRowRenderer::Host host;
    host.context = [&clock, attachments] {
        BubbleLayoutContext c;
        c.window = QSize(820, 720);
        c.viewerId = u"me"_s;
        c.texts = &AppLocalizations::forLanguageCode(u"en");
        c.now = clock.now();
        c.attachments = attachments;
        return c;
    };
    host.attachmentRevision = [attachments](const QString &id) {
        return attachments->sizeRevision(id);
    };
    return std::make_unique<BubbleChatRowRenderer>(std::move(host));
}

// Scrolls a list of 50,000 messages toward the oldest at a steady speed,
// a stretch at each of several depths, and times each frame.
void scrollingFiftyThousandMessages(bool bubbles, const QList<ChatDisplayItem> &items,
                                    bench::BenchGoals &goals)
{
    SystemClock clock;
    // The attachment views the page installs, over a container whose
    // conversation allows downloads and whose files are not being fetched.
    ProviderContainer attachmentsContainer(
        std::vector<Override>{
            attachmentConversationRulesProvider.overrideWith(
                [](Ref &, const QString &) { return AttachmentConversationRules{}; }),
            fileDownloadProvider.overrideWith(
                [](Ref &, const QString &) { return FileDownloadState{}; })},
        clock);
    auto attachments = std::make_shared<PaintedAttachmentBlocks>(
        attachmentsContainer, std::make_shared<PaintedPictureCache>(attachmentsContainer),
        PaintedAttachmentBlocks::Host{});
    MessageListView view(clock, listBenchRenderer(bubbles, clock, attachments));
    view.resize(820, 720);
    view.show();
    QCoreApplication::processEvents();
    view.setItems(items, false);
    std::vector<double> frames;
    frames.reserve(size_t(kListBenchStretches) * kListBenchStretchFrames);
    QElapsedTimer timer;
    for (int stretch = 0; stretch < kListBenchStretches; ++stretch) {
        view.jumpTo(view.displayCount() * stretch / kListBenchStretches, 0);
        view.viewport()->repaint();
        for (int frame = 0; frame < kListBenchStretchFrames && view.offset() < view.maxOffset();
             ++frame) {
            timer.start();
            view.scrollByUser(kListBenchStep);
            view.viewport()->repaint();
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    const char *name = bubbles ? "bubbles" : "plain";
    const bench::Spread spread = bench::spreadOf(frames);
    const int children = int(view.findChildren<QWidget *>().size());
    std::printf("scroll of %d messages (%s): %s; %d child widgets\n", kListBenchMessages, name,
                bench::describeSpread(spread, "frames", "ms").c_str(), children);
    const std::string figure = std::string("scroll (") + name + ")";
    goals.atMost(figure + " frame median", spread.p50, kListBenchFrameMedianGoalMs, "ms");
    goals.atMost(figure + " frame p99", spread.p99, kListBenchFrameP99GoalMs, "ms");
    goals.atMost(figure + " child widgets (none per row)", children, kListBenchChildBound - 1,
                 "widgets");
}

struct ListBenchDevice {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<SharedPrefUtils> prefs;
    SystemClock clock;
    std::unique_ptr<BaseAPIService> api;
    std::shared_ptr<MessageLocalDataSource> local;

    ListBenchDevice()
    {
        const QString folder = dir.path();
        db = std::make_unique<AppDatabase>(AppDatabase::Options{[folder] { return folder; }, {}});
        prefs = std::make_unique<SharedPrefUtils>(
            SharedPrefUtils::Options{dir.filePath(u"p.ini"_s), nullptr, folder, nullptr});
        finishListBenchTask([](SharedPrefUtils *p) -> QCoro::Task<bool> {
            auto opening = p->init();
            co_await std::move(opening);
            co_return true;
        }(prefs.get()));
        std::vector<CachedMessagesCompanion> rows;
        for (int i = 0; i < kListBenchMessages; ++i) {
            const qint64 seconds = kListBenchStart + i / 4;
            const QString at = Instant::fromSecs(seconds).toIsoString();
            const QString text =
                u"{\"id\":\"%1\",\"sender_id\":\"u%2\",\"sender\":\"Member %2\","
                "\"message\":\"Status update %1 for the week\","
                "\"message_type\":\"text\",\"type\":\"receive\","
                "\"created_at\":\"%3\",\"updated_at\":\"%3\",\"is_seen\":true}"_s.arg(i + 1)
                    .arg(i % 9)
                    .arg(at);
            rows.push_back(CachedMessagesCompanion::insert(
                QString::number(i + 1), u"room-deep"_s, Instant::fromSecs(seconds), text,
                Instant::fromSecs(seconds), std::optional<Instant>(Instant::fromSecs(seconds)),
                false));
        }
        (void)finishListBenchTask(db->cachedMessagesDao().upsertAll(std::move(rows)));
        local = std::make_shared<MessageLocalDataSource>(db->cachedMessagesDao(),
                                                         db->pendingMessagesDao(), *prefs, clock);
    }
};

/// Marks the first paint of a viewport that has rows.
class ListBenchPaintProbe final : public QObject {
public:
    explicit ListBenchPaintProbe(MessageListView *list)
        : m_list(list)
    {
        list->viewport()->installEventFilter(this);
    }
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_list->displayCount() > 0)
            painted = true;
        return false;
    }

private:
    MessageListView *m_list;
};

// From the click (the message area made for the conversation) to the first
// frame painted with the newest page read from 50,000 cached rows. The service
// is unreachable: the first paint comes from the device alone.
void openingFiftyThousandCachedRows(bench::BenchGoals &goals)
{
    ListBenchDevice device;
    SystemRandom random;
    std::vector<double> runs;
    bool newestPage = true;
    // Two runs warm the caches (fonts, the database's pages) and are not counted.
    for (int run = -2; run < kListBenchOpenRuns; ++run) {
        BaseApiEnvironment environment;
        auto api = std::make_unique<BaseAPIService>(u"http://127.0.0.1:9/api"_s, environment);
        auto repository = std::make_shared<MessageRepositoryImpl>(
            std::make_shared<MessageRemoteDataSource>(*api, device.clock, random), device.local,
            std::make_shared<MentionableUsersLocalDataSource>(
                device.db->cachedMentionableUsersDao(), *device.prefs),
            std::shared_ptr<ReverbService>(), device.clock);
        auto container = std::make_unique<ProviderContainer>(
            std::vector<Override>{
                messageRepositoryProvider.overrideWithValue(
                    std::shared_ptr<MessageRepository>(repository)),
                roomViewerProvider.overrideWithValue(RoomViewer{u"me"_s, u"Me"_s, std::nullopt}),
                reverbServiceProvider.overrideWithValue(std::shared_ptr<ReverbService>())},
            device.clock);
        QElapsedTimer timer;
        timer.start();
        auto pane = std::make_unique<ChatMessagePane>(*container, u"room-deep"_s);
        pane->resize(820, 720);
        ListBenchPaintProbe probe(pane->list());
        pane->show();
        while (!probe.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (run >= 0)
            runs.push_back(ms);
        newestPage = newestPage && pane->list()->displayCount() >= 200;
        pane.reset();
        container.reset();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    const bench::Spread spread = bench::spreadOf(runs);
    std::printf("opening %d cached rows to the first painted frame: %s\n", kListBenchMessages,
                bench::describeSpread(spread, "runs", "ms").c_str());
    if (!newestPage)
        goals.unmeasured("opening median", "the first paint did not show the newest page");
    else
        goals.atMost("opening median", spread.p50, kListBenchOpenGoalMs, "ms");
}

} // namespace
} // namespace tavrin

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char *only = argc > 1 ? argv[1] : nullptr;
    if (only && std::strcmp(only, "open") != 0 && std::strcmp(only, "scroll") != 0) {
        std::fprintf(stderr, "usage: bench_message_list [scroll|open]\n");
        return 2;
    }
    tavrin::bench::BenchGoals goals;
    if (!only || std::strcmp(only, "open") == 0)
        tavrin::openingFiftyThousandCachedRows(goals);
    if (!only || std::strcmp(only, "scroll") == 0) {
        const QList<tavrin::ChatDisplayItem> items =
            tavrin::buildDisplayItems(tavrin::mixedListBenchMessages(tavrin::kListBenchMessages));
        tavrin::scrollingFiftyThousandMessages(true, items, goals);
        tavrin::scrollingFiftyThousandMessages(false, items, goals);
    }
    return goals.exitCode();
}
