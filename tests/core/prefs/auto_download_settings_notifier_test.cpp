/*
 * Checks that changes to the auto-download switches reach the service one at a time and that
 * storage follows only what the service accepted. The notifier shows a change at once and sends
 * the whole list of enabled kinds; FakeSettingsWriter holds each answer until the test gives it,
 * and FakeDataStorage records what is saved. After each answer the test calls spin, because the
 * notifier's waiting coroutine goes on only when the event loop turns.
 */
#include "core/prefs/auto_download_settings_notifier.h"
#include "core/prefs/data_storage_repository.h"
#include "core/prefs/settings_list_writer.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>

#include <QCoroFuture>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

class FakeDataStorage final : public DataStorageRepository {
public:
    AutoDownloadSettings loadAutoDownloadSettings() const override { return stored; }
    QCoro::Task<bool> saveAutoDownloadSettings(AutoDownloadSettings settings) override
    {
        stored = settings;
        ++saves;
        co_return true;
    }
    QCoro::Task<Instant> ensureAutoDownloadCatchUpFrom() override { co_return Instant(); }

    AutoDownloadSettings stored;
    // Counts writes, which shows a needless save that the stored value alone would hide.
    int saves = 0;
};

// Answers each update only when the test says so, in any order.
class FakeSettingsWriter final : public SettingsListWriter {
public:
    QCoro::Task<VoidResult> updateListSetting(QString key, QStringList values) override
    {
        EXPECT_EQ(key, u"auto_download"_s);
        sent.push_back(values);
        auto gate = std::make_shared<QPromise<std::shared_ptr<VoidResult>>>();
        gate->start();
        // Stored before the coroutine suspends, so gates[i] belongs to sent[i] as soon as the call
        // returns.
        gates.push_back(gate);
        QFuture<std::shared_ptr<VoidResult>> answer = gate->future();
        const std::shared_ptr<VoidResult> result = co_await answer;
        co_return *result;
    }

    void answer(std::size_t index, VoidResult result)
    {
        // The result goes in before finish, since finishing is what lets the waiting update read
        // it.
        gates.at(index)->addResult(std::make_shared<VoidResult>(std::move(result)));
        gates.at(index)->finish();
    }

    std::vector<QStringList> sent;
    std::vector<std::shared_ptr<QPromise<std::shared_ptr<VoidResult>>>> gates;
};

void spin()
{
    // One answer can pass through several coroutines, each needing its own turn. Twenty rounds of
    // up to 5 ms bound the wait at about 100 ms.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(AutoDownloadSettingsNotifier, QuickChangesGoOneAtATimeAndARefusalShowsWhatTheServiceHolds)
{
    auto storage = std::make_shared<FakeDataStorage>();
    auto writer = std::make_shared<FakeSettingsWriter>();
    AutoDownloadSettingsNotifier notifier(storage, writer);
    // The first toggle sends photo alone. The second and third arrive while it is unanswered and
    // merge into one later request.
    notifier.togglePhotos();
    notifier.toggleVideos();
    notifier.toggleAudio();
    EXPECT_TRUE(notifier.state().settings.photos);
    EXPECT_TRUE(notifier.state().settings.videos);
    EXPECT_TRUE(notifier.state().settings.audio);
    ASSERT_EQ(writer->sent.size(), 1u) << "the later changes wait for the first answer";
    EXPECT_EQ(writer->sent[0], QStringList{u"photo"_s});

    writer->answer(0, VoidResult::success());
    spin();
    EXPECT_TRUE(storage->stored.photos) << "an accepted answer is recorded";
    ASSERT_EQ(writer->sent.size(), 2u) << "only the latest waiting change follows";
    // A request carries the full list and not the difference, so skipping the middle state (photo
    // and video) loses nothing.
    EXPECT_EQ(writer->sent[1], (QStringList{u"photo"_s, u"video"_s, u"audio"_s}));
    EXPECT_TRUE(notifier.state().settings.audio) << "the screen keeps the latest change";

    writer->answer(1, Failure{u"offline"_s, {}});
    spin();
    // The fields run photos, videos, documents, audio. Only the first request was accepted, so
    // photos stays on and the two refused switches go back off.
    EXPECT_EQ(notifier.state().settings, (AutoDownloadSettings{true, false, false, false}))
        << "the fallback is what the service accepted";
    EXPECT_EQ(notifier.state().error, u"offline"_s);
    EXPECT_EQ(storage->stored, (AutoDownloadSettings{true, false, false, false}));
}

TEST(AutoDownloadSettingsNotifier, AcceptedChangeIsWrittenAndHydrationAppliesWithoutASave)
{
    auto storage = std::make_shared<FakeDataStorage>();
    auto writer = std::make_shared<FakeSettingsWriter>();
    AutoDownloadSettingsNotifier notifier(storage, writer);
    notifier.toggleAudio();
    writer->answer(0, VoidResult::success());
    spin();
    EXPECT_TRUE(storage->stored.audio);
    notifier.toggleAudio();
    EXPECT_TRUE(writer->sent[1].isEmpty()); // the last switch off sends an empty list

    // Arrives while the switch-off is unanswered. The service's word "file" stands for
    // documentsAndFiles.
    notifier.applyRemoteAutoDownload({u"audio"_s, u"file"_s});
    EXPECT_TRUE(notifier.state().settings.audio);
    EXPECT_TRUE(notifier.state().settings.documentsAndFiles);
    spin();
    EXPECT_TRUE(storage->stored.documentsAndFiles);
    const int saves = storage->saves;
    // The same two kinds in another order are the same settings, so the save count must not move.
    notifier.applyRemoteAutoDownload({u"file"_s, u"audio"_s});
    spin();
    EXPECT_EQ(storage->saves, saves);
    // Two requests in all: settings that came from the service are not sent back to it.
    EXPECT_EQ(writer->sent.size(), 2u);
    // The switch-off sent before the hydration is still the latest change: once the
    // service accepts it, it is what is shown and what is stored.
    writer->answer(1, VoidResult::success());
    spin();
    EXPECT_EQ(notifier.state().settings, AutoDownloadSettings{});
    EXPECT_EQ(notifier.state().error, std::nullopt);
    EXPECT_EQ(storage->stored, AutoDownloadSettings{});
}

} // namespace
} // namespace tavrin
