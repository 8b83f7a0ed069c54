#include "base_repositories/api/base_api_service.h"
#include "base_repositories/local_persistence/app_database.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/socket/reverb_providers.h"
#include "core/state/provider_container.h"
#include "core/time/system_clock.h"
#include "core/time/system_random.h"
#include "features/chat/data/chat_data_providers.h"
#include "features/chat/data/mentionable_users_local_data_source.h"
#include "features/chat/data/message_expiry_repository.h"
#include "features/chat/data/message_local_data_source.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/data/message_repository_impl.h"
#include "features/chat/domain/attachment_actions.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/message_expiry_clocks.h"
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

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

constexpr int kListBenchScrollRows = 10000;
constexpr int kListBenchCachedRows = 50000;
constexpr qint64 kListBenchStart = 1'700'000'000;
/// Pixels a frame: a fast, steady scroll.
constexpr qreal kListBenchStep = 24;
/// The list's own parts (viewport, scroll bars and their containers) only.
constexpr int kListBenchChildBound = 8;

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

// Scrolls the whole list from the newest row to the oldest at a steady speed
// and times each frame (layout of the rows coming in and the paint).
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

void scrollingTenThousandMixedMessages(benchmark::State &state, bool bubbles)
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
    view.setItems(buildDisplayItems(mixedListBenchMessages(kListBenchScrollRows)), false);
    std::vector<double> frames;
    for (auto _ : state) {
        view.jumpTo(0, 0);
        frames.clear();
        QElapsedTimer timer;
        while (view.offset() < view.maxOffset()) {
            timer.start();
            view.scrollByUser(kListBenchStep);
            view.viewport()->repaint();
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(frames.begin(), frames.end());
    const double median = frames[frames.size() / 2];
    const double p99 = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.counters["frames"] = double(frames.size());
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    const int children = int(view.findChildren<QWidget *>().size());
    state.counters["child_widgets"] = children;
    if (children >= kListBenchChildBound)
        state.SkipWithError("the list made widgets per row");
    std::fprintf(stderr,
                 "scroll (%s): %zu frames, median %.2f ms, p99 %.2f ms, max %.2f ms, "
                 "%d child widgets\n",
                 bubbles ? "bubbles" : "plain", frames.size(), median, p99, frames.back(),
                 children);
}
BENCHMARK_CAPTURE(scrollingTenThousandMixedMessages, bubbles, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(scrollingTenThousandMixedMessages, plain, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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
        for (int i = 0; i < kListBenchCachedRows; ++i) {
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
void openingFiftyThousandCachedRows(benchmark::State &state)
{
    static ListBenchDevice device;
    SystemRandom random;
    for (auto _ : state) {
        state.PauseTiming();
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
                reverbServiceProvider.overrideWithValue(std::shared_ptr<ReverbService>()),
                // The pane keeps the room's disappearing-message clocks running.
                messageExpiryClocksProvider.overrideWithValue(expiryClocksOver(
                    std::make_shared<MessageExpiryRepository>(device.db->messageExpiriesDao())))},
            device.clock);
        state.ResumeTiming();
        auto pane = std::make_unique<ChatMessagePane>(*container, u"room-deep"_s);
        pane->resize(820, 720);
        ListBenchPaintProbe probe(pane->list());
        pane->show();
        while (!probe.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        state.PauseTiming();
        if (pane->list()->displayCount() < 200)
            state.SkipWithError("not the newest page");
        pane.reset();
        container.reset();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(openingFiftyThousandCachedRows)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace tavrin

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
