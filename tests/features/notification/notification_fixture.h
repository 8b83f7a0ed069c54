/*
 * Sets up a session in which the notification providers run against the fake service, with the
 * store, preferences and sound counter within a test's reach. A test fills the store, calls the
 * notifier through list(), and reads the outcome from listState() or popup(). Derived fixtures add
 * providers through moreOverrides().
 */
#pragma once

#include "app/services/temp_prefs.h"
#include "core/socket/session_socket_fixture.h"
#include "fake_service/notification_routes.h"
#include "features/auth/domain/session_environment.h"
#include "features/notification/data/notification_remote_datasource.h"
#include "features/notification/domain/notification_providers.h"

#include <QTemporaryDir>

#include <memory>

namespace tavrin::test {

/// The fake service with its notification routes and real channel, and a
/// session container whose notification repository talks to it over HTTP,
/// its preferences in a folder of the test's own.
class NotificationFixture : public SessionSocketFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Opened before the base set-up, so the preferences override below has a pointer to hand
        // out.
        m_prefs = openTempPrefs(m_dir);
        m_store = std::make_shared<FakeNotificationStore>();
        m_store->availableEvents = FakeNotificationStore::everyGroupsEvents();
        SessionSocketFixture::SetUp();
        installNotificationRoutes(m_service, m_store, &m_clock);
    }

    void TearDown() override
    {
        // The container gets the preferences as a raw pointer, so the session is taken down before
        // they are freed.
        SessionSocketFixture::TearDown();
        m_prefs.reset();
    }

    std::vector<Override> extraOverrides() override
    {
        std::vector<Override> overrides{
            notificationRepositoryProvider.overrideWith(
                [this](Ref &) -> std::shared_ptr<NotificationRepository> {
                    return std::make_shared<NotificationRepositoryImpl>(
                        std::make_unique<NotificationRemoteDataSource>(*m_api));
                }),
            sessionPrefsProvider.overrideWith([this](Ref &) { return m_prefs.get(); }),
            notificationSoundProvider.overrideWithValue(
                std::function<void()>([this] { ++m_sounds; })),
        };
        // Appended after the fixture's own, so a derived fixture need not repeat those.
        for (Override &extra : moreOverrides())
            overrides.push_back(std::move(extra));
        return overrides;
    }

    virtual std::vector<Override> moreOverrides() { return {}; }

    NotificationListNotifier &list()
    {
        return m_container->read(notificationListProvider.notifier());
    }
    // Read this again after each call instead of keeping the reference, as the state behind it
    // changes.
    const NotificationListState &listState() { return m_container->read(notificationListProvider); }
    std::optional<NotificationItem> popup() { return m_container->read(notificationPopupProvider); }

    /// `count` notifications, a minute apart, the newest at 12:00 on 5 Jan 2026.
    void seed(int count, const QString &event = QStringLiteral("message_replied"))
    {
        // With a count of 3 the times are 12:00, 11:59 and 11:58.
        const QDateTime newest(QDate(2026, 1, 5), QTime(12, 0), QTimeZone::utc());
        for (int i = 0; i < count; ++i)
            m_store->add(event, newest.addSecs(-60 * i).toString(Qt::ISODate));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    std::shared_ptr<FakeNotificationStore> m_store;
    // Raised by the sound override in place of playing anything.
    int m_sounds = 0;
};

} // namespace tavrin::test
