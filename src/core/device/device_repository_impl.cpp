/*
 * Resolves a device identifier once and shares the answer between coroutines. The first
 * getDeviceId() call runs resolveDeviceId(), which prefers the platform's identifier and otherwise
 * turns to fallbackDeviceId(); calls arriving meanwhile park in m_waiters until the outcome is
 * handed to them. A success is cached in m_resolved, a failure is not, so a later call starts
 * over. Code that resumes after a co_await checks an alive token before it touches members again.
 */
#include "core/device/device_repository_impl.h"

#include "core/async/wake_once.h"
#include "core/device/logging.h"
#include "core/logging/dev_log.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

void deviceLog(const QString &text)
{
    devLog(lcDeviceRepository(), u"DeviceRepository", text);
}

} // namespace

DeviceRepositoryImpl::DeviceRepositoryImpl(std::shared_ptr<DeviceLocalDataSource> local,
                                           std::shared_ptr<DevicePlatformDataSource> platform)
    : m_local(std::move(local))
    , m_platform(std::move(platform))
{
}

DeviceRepositoryImpl::~DeviceRepositoryImpl()
{
    // Waiters resume with no outcome and report the repository gone.
    for (Waiter &waiter : std::exchange(m_waiters, {}))
        waiter.wake->wake();
}

QCoro::Task<Result<QString>> DeviceRepositoryImpl::getDeviceId()
{
    if (m_resolved)
        co_return Success{*m_resolved};
    if (m_resolving) {
        // The list holds a copy of this waiter, so the outcome sits behind a shared pointer: the
        // resolver fills it there, and it stays readable here after the repository is gone.
        Waiter waiter{std::make_shared<WakeOnce>(),
                      std::make_shared<std::optional<Result<QString>>>()};
        m_waiters.push_back(waiter);
        co_await *waiter.wake;
        if (!*waiter.outcome)
            co_return Failure{u"The device repository was disposed"_s, nullptr};
        co_return **waiter.outcome;
    }
    const AliveToken alive = m_alive.token();
    m_resolving = true;
    Result<QString> outcome = co_await resolveDeviceId();
    // Members are off limits now, and the destructor has already woken the waiters.
    if (!alive)
        co_return outcome;
    // State is settled before any waiter wakes, so one that calls again sees the cached identifier
    // or can start a new attempt.
    m_resolving = false;
    if (const QString *id = outcome.data())
        m_resolved = *id;
    // The list is emptied first, so a resumed waiter that queues again cannot change the vector
    // being looped over.
    for (Waiter &waiter : std::exchange(m_waiters, {})) {
        *waiter.outcome = outcome;
        waiter.wake->wake();
    }
    co_return outcome;
}

QCoro::Task<Result<QString>> DeviceRepositoryImpl::resolveDeviceId()
{
    const AliveToken alive = m_alive.token();
    Result<QString> platformId = co_await m_platform->readUdid();
    if (!alive)
        co_return Failure{u"The device repository was disposed"_s, nullptr};
    QString failure;
    if (const QString *id = platformId.data()) {
        Result<std::optional<QString>> stored = m_local->readDeviceId();
        if (const auto *old = stored.data()) {
            // An empty store also compares as different, so a first run writes the identifier; an
            // equal one skips the write.
            if (*old != *id) {
                VoidResult written = m_local->writeDeviceId(*id);
                if (written.isSuccess()) {
                    deviceLog(u"Device id resolved from platform, replacing "_s +
                              old->value_or(u"none"_s));
                    co_return Success{*id};
                }
                // A failed write falls through: with "a1" stored and "b2" from the platform, the
                // fallback reads the store again and answers "a1".
                failure = written.error().value_or(QString());
            } else {
                co_return Success{*id};
            }
        } else {
            failure = stored.error().value_or(QString());
        }
    } else {
        failure = platformId.error().value_or(QString());
    }
    deviceLog(u"readUdid failed, falling back to cached id: "_s + failure);
    co_return fallbackDeviceId();
}

Result<QString> DeviceRepositoryImpl::fallbackDeviceId()
{
    Result<std::optional<QString>> stored = m_local->readDeviceId();
    // The pointer is null when the read failed and the optional is empty when nothing is stored;
    // both lead to a new UUID.
    if (const auto *old = stored.data(); old && *old)
        return Success{**old};
    const QString generated = m_platform->newUuid();
    VoidResult written = m_local->writeDeviceId(generated);
    // An identifier that could not be stored is not handed out, since the next start would not
    // find it.
    if (written.isFailure())
        return *written.failure();
    deviceLog(u"No platform id and no cached id — generated "_s + generated);
    return Success{generated};
}

QString DeviceRepositoryImpl::getDeviceName()
{
    Result<QString> name = m_platform->readDeviceName();
    if (const QString *value = name.data())
        return *value;
    deviceLog(u"getDeviceName failed, falling back to unknown"_s);
    return u"Unknown Device"_s;
}

QCoro::Task<Result<DeviceInfo>> DeviceRepositoryImpl::getDeviceInfo()
{
    const AliveToken alive = m_alive.token();
    Result<QString> id = co_await getDeviceId();
    if (!alive)
        co_return Failure{u"The device repository was disposed"_s, nullptr};
    if (id.isFailure())
        co_return *id.failure();
    co_return Success{DeviceInfo{*id.data(), getPlatform(), getDeviceName()}};
}

} // namespace tavrin
