/*
 * Supplies the raw material of a device identity: a hashed machine identifier, a host name, random
 * UUIDs and an INI-backed store. DevicePlatformDataSource wraps a UdidSource, such as
 * LinuxMachineUdid, and turns an empty answer into a failure, so a successful readUdid() carries
 * text. Errors travel as Failure values for the caller to act on.
 */
#include "core/device/device_local_data_source.h"
#include "core/device/device_platform_data_source.h"
#include "core/device/device_repository.h"
#include "core/device/linux_machine_udid.h"
#include "core/device/settings_device_local_data_source.h"
#include "core/device/udid_source.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSettings>
#include <QSysInfo>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace tavrin {

// Defined out of line, which gives the abstract class's vtable a single home.
DeviceRepository::~DeviceRepository() = default;

QString devicePlatformName(DevicePlatform platform)
{
    switch (platform) {
    case DevicePlatform::desktop: return u"desktop"_s;
    }
    // Reached only by a value outside the enum; without a default label the compiler can warn when
    // a new enumerator is not handled.
    return u"desktop"_s;
}

DeviceLocalDataSource::~DeviceLocalDataSource() = default;

SettingsDeviceLocalDataSource::SettingsDeviceLocalDataSource(QString iniPath)
    : m_iniPath(std::move(iniPath))
{
}

SettingsDeviceLocalDataSource::~SettingsDeviceLocalDataSource() = default;

Result<std::optional<QString>> SettingsDeviceLocalDataSource::readDeviceId()
{
    QSettings settings(m_iniPath, QSettings::IniFormat);
    // A missing file is no access error: it reads as an empty value, so the answer is a success
    // holding nothing.
    if (settings.status() == QSettings::AccessError)
        return Failure{u"Cannot read the preferences store"_s, nullptr};
    const QString value = settings.value(kDeviceIdKey).toString();
    if (value.isEmpty())
        return Success{std::optional<QString>()};
    return Success{std::optional<QString>(value)};
}

VoidResult SettingsDeviceLocalDataSource::writeDeviceId(const QString &deviceId)
{
    QSettings settings(m_iniPath, QSettings::IniFormat);
    settings.setValue(kDeviceIdKey, deviceId);
    // setValue() only changes memory; sync() forces the write, so that the status checked next
    // reflects it.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return Failure{u"Cannot write the preferences store"_s, nullptr};
    return VoidResult::success();
}

UdidSource::~UdidSource() = default;

LinuxMachineUdid::LinuxMachineUdid(QStringList candidates)
    : m_candidates(std::move(candidates))
{
    // A list given by the caller replaces these defaults rather than adding to them.
    if (m_candidates.isEmpty())
        m_candidates = {u"/etc/machine-id"_s, u"/var/lib/dbus/machine-id"_s,
                        u"/sys/class/dmi/id/product_uuid"_s};
}

LinuxMachineUdid::~LinuxMachineUdid() = default;

QCoro::Task<Result<QString>> LinuxMachineUdid::getConsistentUdid()
{
    for (const QString &path : std::as_const(m_candidates)) {
        QFile file(path);
        // An unreadable candidate is skipped, not fatal; product_uuid, for one, is normally
        // readable by root alone.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Trimming keeps the file's final newline out of the hash: "abc\n" is hashed as "abc",
        // giving 64 hex characters. A file with only white space becomes empty and the next one is
        // tried.
        const QByteArray id = file.read(4096).trimmed();
        if (id.isEmpty())
            continue;
        co_return Success{
            QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex())};
    }
    co_return Failure{u"No machine identifier could be read"_s, nullptr};
}

DevicePlatformDataSource::DevicePlatformDataSource(std::shared_ptr<UdidSource> udid,
                                                   std::function<QString()> computerName,
                                                   std::function<QString()> uuidGenerator)
    : m_udid(std::move(udid))
    , m_computerName(std::move(computerName))
    , m_uuidGenerator(std::move(uuidGenerator))
{
    // Calling an empty std::function throws, so both get defaults here and the methods below can
    // call them unchecked.
    if (!m_computerName)
        m_computerName = [] { return QSysInfo::machineHostName(); };
    // Dropping the braces shortens the text from 38 to 36 characters.
    if (!m_uuidGenerator)
        m_uuidGenerator = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
}

DevicePlatformDataSource::~DevicePlatformDataSource() = default;

QCoro::Task<Result<QString>> DevicePlatformDataSource::readUdid()
{
    if (!m_udid)
        co_return Failure{u"No device identity source"_s, nullptr};
    Result<QString> id = co_await m_udid->getConsistentUdid();
    // The success test comes first because data() is dereferenced; a failure from the source
    // passes on unchanged.
    if (id.isSuccess() && id.data()->isEmpty())
        co_return Failure{u"Platform returned an empty device id"_s, nullptr};
    co_return id;
}

Result<QString> DevicePlatformDataSource::readDeviceName()
{
    const QString name = m_computerName();
    if (name.isEmpty())
        return Failure{u"The computer name cannot be read"_s, nullptr};
    return Success{name};
}

QString DevicePlatformDataSource::newUuid()
{
    return m_uuidGenerator();
}

} // namespace tavrin
