#pragma once

#include "core/time/fake_clock.h"
#include "core/time/fake_random.h"
#include "fake_service/fake_service.h"
#include "fake_service/upload_routes.h"
#include "features/uploads/data/file_upload_repository_impl.h"
#include "features/uploads/data/qx_init_auth_interceptor.h"
#include "features/uploads/data/qx_uploader.h"
#include "support/hang_guard.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavrin::test {

inline const QString kUploadUserToken = QStringLiteral("upload-user-token");
inline const QString kUploadDeviceId = QStringLiteral("device-4711");

/// The longest wait between attempts; every longer timer is a time-out.
inline constexpr std::chrono::seconds kLongestBackOff{8};

/// The upload server's client and repository over the in-process service, on
/// a test clock: the back-off waits are advanced, the time-outs never are.
class UploadFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_service.start());
        m_service.addUser(FakeUser{QStringLiteral("7"), kUploadUserToken, {}});
        m_store = installUploadRoutes(m_service);
        ASSERT_TRUE(m_dir.isValid());
    }

    /// `uploadServer` empty: the fake's content host.
    std::unique_ptr<FileUploadRepositoryImpl> makeRepository(QUrl uploadServer = {})
    {
        QxUploaderConfig config;
        config.webServerUrl = m_service.webOrigin().toString();
        config.uploadServerUrl =
            (uploadServer.isEmpty() ? m_service.contentUrl() : uploadServer).toString();
        QxInitAuthConfig auth;
        auth.apiKey = m_service.options().apiKey;
        auth.sessionToken = [this] { return m_token; };
        auth.deviceId = []() -> QCoro::Task<Result<QString>> {
            co_return Success{kUploadDeviceId};
        };
        auto uploader = std::make_unique<QxUploader>(
            config, std::make_shared<QxInitAuthInterceptor>(std::move(auth)), m_clock);
        return std::make_unique<FileUploadRepositoryImpl>(std::move(uploader), m_clock, m_random);
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    /// A file of `size` bytes that takes no room on disk (a hole).
    QString sparseFile(const QString &name, qint64 size)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        return path;
    }

    /// Runs the task to its end, advancing the test clock over every short
    /// wait (the back-off) as it comes; the long time-outs never fall due.
    template <class T>
    T drive(QCoro::Task<T> task, std::chrono::seconds guard = std::chrono::seconds(30))
    {
        auto outcome = std::make_shared<run_task_detail::TaskOutcome<T>>();
        QCoro::Task<> driver = run_task_detail::drive(std::move(task), outcome);
        if (!advanceUntil([&outcome] { return outcome->done; }, guard)) {
            ADD_FAILURE() << "the upload did not finish";
            throw TaskTimedOut("upload did not finish");
        }
        if constexpr (!std::is_void_v<T>)
            return std::move(*outcome->value);
    }

    /// Runs the loop, advancing the test clock over every short wait as it
    /// comes, until `done` holds or the guard passes; whether it held.
    bool advanceUntil(const std::function<bool()> &done,
                      std::chrono::seconds guard = std::chrono::seconds(30))
    {
        QElapsedTimer elapsed;
        elapsed.start();
        QTimer wake;
        wake.start(50);
        while (!done() && elapsed.elapsed() < hangGuard(guard).count()) {
            const auto due = m_clock.nextDueIn();
            if (due && *due <= kLongestBackOff)
                m_clock.advance(*due);
            else
                QCoreApplication::processEvents(QEventLoop::AllEvents |
                                                QEventLoop::WaitForMoreEvents);
        }
        return done();
    }

    FakeService m_service;
    std::shared_ptr<FakeUploadStore> m_store;
    FakeClock m_clock;
    FakeRandom m_random;
    QTemporaryDir m_dir;
    QString m_token = kUploadUserToken;
};

} // namespace tavrin::test
