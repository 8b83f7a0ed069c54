/*
 * Carries the desktop's dark or light preference from D-Bus into the theme controller. The
 * constructor opens the session bus on a worker thread, and only if that succeeds does watch()
 * subscribe to changes and ask for the current value. Both routes end in prefersDark(), whose
 * empty result is passed on as no known preference.
 */
#include "shared/theme/system_color_scheme_watcher.h"

#include "shared/theme/theme_controller.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFutureWatcher>
#include <QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kPortalService = u"org.freedesktop.portal.Desktop"_s;
const QString kPortalPath = u"/org/freedesktop/portal/desktop"_s;
const QString kPortalSettings = u"org.freedesktop.portal.Settings"_s;
const QString kAppearanceGroup = u"org.freedesktop.appearance"_s;
const QString kColorSchemeKey = u"color-scheme"_s;
constexpr int kPortalReadTimeoutMs = 2000;

// Unwraps at most three layers. A value still wrapped after that fails toUInt() in prefersDark()
// and counts as unknown.
QVariant unwrapDbusVariant(QVariant value)
{
    // The portal answers a variant, sometimes inside another variant.
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>() &&
                        value.metaType() == QMetaType::fromType<QDBusVariant>();
         ++depth)
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

SystemColorSchemeWatcher::SystemColorSchemeWatcher(QObject *parent)
    : QObject(parent)
{
    auto *opening = new QFutureWatcher<bool>(this);
    // Connected before setFuture(), so the finish cannot be missed. deleteLater() waits for the
    // event loop, which keeps result() readable here.
    connect(opening, &QFutureWatcher<bool>::finished, this, [this, opening] {
        opening->deleteLater();
        if (opening->result())
            watch();
    });
    opening->setFuture(
        QtConcurrent::run([] { return QDBusConnection::sessionBus().isConnected(); }));
}

void SystemColorSchemeWatcher::watch()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Subscribed before the read, so that a change made in between is not lost. The SLOT text is
    // matched at run time: after renaming the slot this would still compile but no longer connect.
    bus.connect(kPortalService, kPortalPath, kPortalSettings, u"SettingChanged"_s, this,
                SLOT(onSettingChanged(QString, QString, QVariant)));
    QDBusMessage read =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings, u"Read"_s);
    read << kAppearanceGroup << kColorSchemeKey;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, kPortalReadTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QVariant> reply = *call;
        // A failed or timed-out read leaves the controller as it was.
        if (reply.isError())
            return;
        themeController().setSystemPrefersDark(prefersDark(reply.value()));
    });
}

SystemColorSchemeWatcher::~SystemColorSchemeWatcher() = default;

std::optional<bool> SystemColorSchemeWatcher::prefersDark(const QVariant &value)
{
    const QVariant plain = unwrapDbusVariant(value);
    bool ok = false;
    const uint scheme = plain.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}

void SystemColorSchemeWatcher::onSettingChanged(const QString &group, const QString &key,
                                                const QVariant &value)
{
    // The portal sends this signal for other settings too; without the check, a 1 from one of them
    // would be taken as dark.
    if (group == kAppearanceGroup && key == kColorSchemeKey)
        themeController().setSystemPrefersDark(prefersDark(value));
}

} // namespace tavrin

#include "moc_system_color_scheme_watcher.cpp"
