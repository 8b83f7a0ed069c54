/*
 * Checks which device id the repository settles on: the platform's own, else the stored one, else
 * a newly generated one that is then stored. The repository tests run against an in-memory store
 * and a scripted platform source, both owned by the fixture, which count their calls and fail on
 * demand. The remaining tests use the real parts with temporary files: the hashed machine
 * identifier, the settings file and the process-wide bootstrap, which must be initialized before
 * its instance is asked for. Coroutines are run to their result through runTask.
 */
#include "core/device/device_bootstrap.h"
#include "core/device/device_repository_impl.h"
#include "core/device/linux_machine_udid.h"
#include "core/device/settings_device_local_data_source.h"

#include "core/async/wake_once.h"
#include "support/run_task.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

class MemoryDeviceStore final : public DeviceLocalDataSource {
public:
    Result<std::optional<QString>> readDeviceId() override
    {
        // An empty value stands for nothing stored, which is a successful read without an id and
        // not a failure.
        if (value.isEmpty())
            return Success{std::optional<QString>()};
        return Success{std::optional<QString>(value)};
    }
    VoidResult writeDeviceId(const QString &deviceId) override
    {
        // Counted before the failure check, so writes is the number of attempts. A refused write
        // leaves the old value in place.
        ++writes;
        if (failWrites)
            return Failure{u"disk full"_s, nullptr};
        value = deviceId;
        return VoidResult::success();
    }
    QString value;
    int writes = 0;
    bool failWrites = false;
};

/// A plug-in stand-in whose answer the test releases.
class ScriptedUdid final : public UdidSource {
public:
    QCoro::Task<Result<QString>> getConsistentUdid() override
    {
        // Counted before any waiting, so a test sees the call while its answer is still held back.
        ++calls;
        if (hold) {
            // Each held call waits on its own wake object. The list and the suspended coroutine
            // share it, so it outlives its removal from the list.
            auto wake = std::make_shared<WakeOnce>();
            waiting.append(wake);
            co_await *wake;
        }
        // The answer is read after the wait, so it is the one set at the time of release.
        co_return answer;
    }
    void releaseAll()
    {
        // The list is emptied before anyone is woken, so a resumed coroutine that waits again adds
        // to the new list and not to the one being walked.
        for (const auto &wake : std::exchange(waiting, {}))
            wake->wake();
    }
    Result<QString> answer = Success{u"a1b2"_s};
    bool hold = false;
    int calls = 0;
    QList<std::shared_ptr<WakeOnce>> waiting;
};

class DeviceRepositoryTest : public ::testing::Test {
protected:
    // Repositories made in one test share the store and the platform source but not what they
    // remember, so a second one behaves like a later start of the program. The generated id is
    // fixed to make it comparable.
    DeviceRepositoryImpl makeRepository(std::function<QString()> name = {})
    {
        return DeviceRepositoryImpl(
            store, std::make_shared<DevicePlatformDataSource>(
                       udid, std::move(name), [] { return u"3f2c-generated-uuid"_s; }));
    }

    std::shared_ptr<MemoryDeviceStore> store = std::make_shared<MemoryDeviceStore>();
    std::shared_ptr<ScriptedUdid> udid = std::make_shared<ScriptedUdid>();
};

TEST_F(DeviceRepositoryTest, PlatformIdReplacesADifferentStoredOne)
{
    store->value = u"old-id"_s;
    auto repository = makeRepository();
    EXPECT_EQ(*runTask(repository.getDeviceId()).data(), u"a1b2"_s);
    EXPECT_EQ(store->value, u"a1b2"_s);
    EXPECT_EQ(udid->calls, 1); // answered from memory afterwards
}

TEST_F(DeviceRepositoryTest, FailingPlatformUsesTheStoredIdWithoutWriting)
{
    store->value = u"kept-id"_s;
    udid->answer = Failure{u"no plug-in"_s, nullptr};
    auto repository = makeRepository();
    EXPECT_EQ(*runTask(repository.getDeviceId()).data(), u"kept-id"_s);
    // The stored id is already in place, so falling back to it must not write it again.
    EXPECT_EQ(store->writes, 0);
}

TEST_F(DeviceRepositoryTest, EmptyAnswerWithNothingStoredGeneratesAndStoresAUuid)
{
    // A successful but empty platform answer is no id; it leads to the same fallback as a failure.
    udid->answer = Success{QString()};
    auto first = makeRepository();
    EXPECT_EQ(*runTask(first.getDeviceId()).data(), u"3f2c-generated-uuid"_s);
    EXPECT_EQ(store->value, u"3f2c-generated-uuid"_s);
    // A later start with a working plug-in moves to the platform id.
    udid->answer = Success{u"platform-hash"_s};
    // A new repository is needed, as the first one answers from memory.
    auto later = makeRepository();
    EXPECT_EQ(*runTask(later.getDeviceId()).data(), u"platform-hash"_s);
    EXPECT_EQ(store->value, u"platform-hash"_s);
}

TEST_F(DeviceRepositoryTest, TenConcurrentCallersShareOnePlatformCall)
{
    // Holding the answer keeps the first request open, so that all ten callers overlap.
    udid->hold = true;
    auto repository = makeRepository();
    std::vector<QCoro::Task<Result<QString>>> calls;
    for (int i = 0; i < 10; ++i)
        calls.push_back(repository.getDeviceId());
    // The tasks start when they are called, so the platform has been asked by now, and the nine
    // later callers have joined the first request.
    EXPECT_EQ(udid->calls, 1);
    // Has to come before the tasks are run to their end, since none can finish while the answer is
    // held.
    udid->releaseAll();
    for (auto &call : calls)
        EXPECT_EQ(*runTask(std::move(call)).data(), u"a1b2"_s);
    EXPECT_EQ(udid->calls, 1);
}

TEST_F(DeviceRepositoryTest, StoreFailureDuringFallbackFailsAndTheNextCallRetries)
{
    // With no platform id and nothing stored, an id must be generated, and one that can't be
    // stored is reported as a failure, as it would differ at the next start.
    udid->answer = Failure{u"no plug-in"_s, nullptr};
    store->failWrites = true;
    auto repository = makeRepository();
    EXPECT_TRUE(runTask(repository.getDeviceId()).isFailure());
    store->failWrites = false;
    EXPECT_EQ(*runTask(repository.getDeviceId()).data(), u"3f2c-generated-uuid"_s);
    // The failure is not remembered: the second request asks the platform again before it falls
    // back.
    EXPECT_EQ(udid->calls, 2);
}

TEST_F(DeviceRepositoryTest, DeviceInfoAndUnknownName)
{
    // An empty name is replaced by the text Unknown Device.
    auto repository = makeRepository([] { return QString(); });
    Result<DeviceInfo> info = runTask(repository.getDeviceInfo());
    ASSERT_TRUE(info.isSuccess());
    EXPECT_EQ(*info.data(), (DeviceInfo{u"a1b2"_s, DevicePlatform::desktop, u"Unknown Device"_s}));
    EXPECT_EQ(devicePlatformName(repository.getPlatform()), u"desktop"_s);
}

TEST(LinuxMachineUdid, HashesTheFirstReadableIdentifier)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(u"empty"_s);
    const QString id = dir.filePath(u"machine-id"_s);
    // Creates an empty file; the temporary object closes it at the end of the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    {
        QFile file(id);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The newline is written but missing from the expected hash, so the content has to be
        // trimmed before hashing. The enclosing block closes the file, so the text is on disk
        // before the source reads it.
        file.write("0123456789abcdef0123456789abcdef\n");
    }
    // The missing file and the empty one are passed over in order, and the third path supplies the
    // identifier.
    LinuxMachineUdid source({dir.filePath(u"missing"_s), empty, id});
    Result<QString> udid = runTask(source.getConsistentUdid());
    ASSERT_TRUE(udid.isSuccess());
    EXPECT_EQ(*udid.data(),
              QString::fromLatin1(QCryptographicHash::hash("0123456789abcdef0123456789abcdef",
                                                           QCryptographicHash::Sha256)
                                      .toHex()));
    // SHA-256 gives 32 bytes, written as two hex digits each.
    EXPECT_EQ(udid.data()->size(), 64);
    LinuxMachineUdid nothing({dir.filePath(u"missing"_s)});
    EXPECT_TRUE(runTask(nothing.getConsistentUdid()).isFailure());
}

TEST(SettingsDeviceStore, KeepsTheIdInThePreferencesFile)
{
    QTemporaryDir dir;
    SettingsDeviceLocalDataSource store(dir.filePath(u"prefs.ini"_s));
    // A settings file that doesn't exist yet reads as no id, not as an error.
    EXPECT_EQ(*store.readDeviceId().data(), std::nullopt);
    ASSERT_TRUE(store.writeDeviceId(u"abc"_s).isSuccess());
    SettingsDeviceLocalDataSource reopened(dir.filePath(u"prefs.ini"_s));
    EXPECT_EQ(*reopened.readDeviceId().data(), std::optional<QString>(u"abc"_s));
}

// The only test of the process-wide bootstrap, so that order does not matter.
TEST(DeviceBootstrapTest, FailsBeforeInitializeAndKeepsTheFirstRepository)
{
    // Must run before the first initialize in this process, since the bootstrap keeps its
    // repository from then on.
    Result<std::shared_ptr<DeviceRepository>> before = DeviceBootstrap::instance();
    ASSERT_TRUE(before.isFailure());
    EXPECT_EQ(before.error(),
              u"DeviceBootstrap.initialize() must be called before instance access."_s);
    QTemporaryDir dir;
    DeviceBootstrap::initialize(dir.filePath(u"prefs.ini"_s));
    Result<std::shared_ptr<DeviceRepository>> first = DeviceBootstrap::instance();
    ASSERT_TRUE(first.isSuccess());
    DeviceBootstrap::initialize(dir.filePath(u"other.ini"_s));
    // The second initialize names another file but changes nothing: both pointers refer to the
    // same repository.
    EXPECT_EQ(DeviceBootstrap::instance().data()->get(), first.data()->get());
    // This goes through the real platform source, so the id depends on the machine and only its
    // presence can be checked.
    Result<QString> id = runTask((*first.data())->getDeviceId());
    ASSERT_TRUE(id.isSuccess());
    EXPECT_FALSE(id.data()->isEmpty());
}

} // namespace

} // namespace tavrin::test
