/*
 * Shows the account's devices in a side sheet and lets the user sign the others out. One bound
 * callback sets the title and rebuilds the whole list from the fetched profile and the removal
 * state. A remove button starts confirmRemoval, which asks first, passes the device id to the
 * removal notifier and reports the outcome in a toast. The sheet never takes a row out by itself:
 * a success invalidates the profile, and render picks up the devices of the newly fetched one.
 */
#include "features/profile/presentation/active_devices_side_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/profile/domain/profile_providers.h"
#include "features/profile/domain/remove_device_notifier.h"
#include "features/profile/presentation/profile_metrics.h"
#include "features/profile/presentation/profile_widgets.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/side_sheet_back_header.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The stored instant is converted to local time before it is formatted. Without an AM/PM mark in
// the format, hh counts 24 hours, so five past three in the afternoon reads 15:05.
QString lastUsedText(const ActiveDevice &device)
{
    if (!device.lastUsedAt)
        return u"—"_s;
    return QDateTime::fromMSecsSinceEpoch(device.lastUsedAt->millis())
        .toLocalTime()
        .toString(u"dd MMM yyyy, hh:mm"_s);
}

} // namespace

ActiveDevicesSideSheet::ActiveDevicesSideSheet(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_list(new QVBoxLayout)
{
    setObjectName(u"activeDevicesSideSheet"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *header = new SideSheetBackHeader(QString(), {}, nullptr, this);
    column->addWidget(header);
    auto *content = new QWidget;
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(theme().spacing.xl, theme().spacing.md, theme().spacing.xl,
                             theme().spacing.lg);
    // m_list was made without a parent. This call hands it to body, and through body the widgets
    // that render adds later become children of the content widget.
    body->addLayout(m_list);
    body->addStretch(1);
    auto *scroll = themedScrollArea(content, this);
    column->addWidget(scroll, 1);
    const auto retitle = [header](const AppLocalizations &l10n) {
        header->setTitle(l10n.profileActiveDevices());
    };
    // The providers listed are the two that render reads; one that render comes to depend on
    // belongs here as well.
    m_binding = bindView(
        this, m_container,
        [this, retitle] {
            retitle(AppLocalizations::of(this));
            render();
        },
        fetchProfileProvider, removeDeviceProvider);
}

ActiveDevicesSideSheet::~ActiveDevicesSideSheet() = default;

QString ActiveDevicesSideSheet::deviceTitle(const ActiveDevice &device)
{
    // Presence is tested before emptiness, so that an empty system name gives the plain name and
    // not "Name ()".
    if (device.os && !device.os->isEmpty())
        return device.device + u" ("_s + *device.os + u")"_s;
    return device.device;
}

QString ActiveDevicesSideSheet::deviceLocation(const ActiveDevice &device)
{
    if (!device.location)
        return u"—"_s;
    QStringList parts;
    // Only filled parts are joined, so an empty city with the country "Italy" gives "Italy"
    // without a leading comma. Two empty parts give the same dash as a missing location.
    for (const QString &part : {device.location->city, device.location->country}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.isEmpty() ? u"—"_s : parts.join(u", "_s);
}

void ActiveDevicesSideSheet::render()
{
    // The last loaded list stays while the profile loads again or fails.
    const AsyncValue<std::optional<User>> &profile = m_container.read(fetchProfileProvider);
    // There are two layers to test: whether the fetch holds a value at all, and whether that value
    // holds a user, which it does not after a failed fetch. A user without devices passes both
    // tests and does empty the list.
    if (profile.value() && *profile.value())
        m_devices = (*profile.value())->activeDevices;
    m_removing = m_container.read(removeDeviceProvider).isRemoving;
    // takeAt releases the layout item but not its widget, which remains a child of the content
    // widget, so the two are disposed of separately. Taking index 0 until nothing comes back
    // empties the layout.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hidden now: the deletion waits for the event loop.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const AppLocalizations &l10n = AppLocalizations::of(this);
    if (m_devices.isEmpty()) {
        auto *empty = new QLabel(l10n.profileNoActiveDevices());
        empty->setObjectName(u"activeDevicesEmpty"_s);
        bindLabelStyle(empty, theme().text.bodyMedium.withWeight(QFont::Normal),
                       [](const AppTheme &t) { return t.colors.primaryText; });
        m_list->addWidget(empty);
        return;
    }
    auto *box =
        new ProfilePanel(ProfilePanel::Look{[](const AppTheme &t) { return t.scheme.surface; },
                                            {},
                                            [](const AppTheme &t) { return t.colors.cardBorder; },
                                            false,
                                            10});
    box->setObjectName(u"activeDevicesList"_s);
    for (qsizetype i = 0; i < m_devices.size(); ++i) {
        // The reference points into m_devices and is good only during this pass; whatever outlives
        // the loop has to copy what it needs.
        const ActiveDevice &device = *m_devices.at(i);
        auto *row = new QWidget(box);
        row->setObjectName(u"deviceRow_"_s + device.id);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(SpacingTokens::symmetric(0, profileMetrics(theme()).deviceRowPad));
        auto *texts = new QVBoxLayout;
        auto *title = new QLabel(deviceTitle(device), row);
        bindLabelStyle(title, theme().text.bodyMedium.withWeight(QFont::DemiBold),
                       [](const AppTheme &t) { return t.colors.primaryText; });
        auto *used = new QLabel(l10n.profileLastUsed() + u": "_s + lastUsedText(device), row);
        auto *where = new QLabel(l10n.profileLocation() + u": "_s + deviceLocation(device), row);
        for (QLabel *label : {used, where})
            bindLabelStyle(
                label, theme().text.bodySmall.withWeight(QFont::Normal), [](const AppTheme &t) {
                    // A scheme may leave onSurfaceVariant unset, which shows as an invalid colour;
                    // onSurface stands in for it.
                    return t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant
                                                               : t.scheme.onSurface;
                });
        texts->addWidget(title);
        texts->addWidget(used);
        texts->addWidget(where);
        line->addLayout(texts, 1);
        // The device in use gets no button, so this list cannot sign the user out of the running
        // session.
        if (!device.isCurrent) {
            auto *remove = new QToolButton(row);
            remove->setObjectName(u"removeDevice_"_s + device.id);
            remove->setAutoRaise(true);
            remove->setCursor(Qt::PointingHandCursor);
            // The flag belongs to the whole list, not to one row: during a removal every button
            // shows the ellipsis and is disabled, in step with the notifier, which refuses a
            // second removal.
            remove->setText(m_removing ? u"…"_s : l10n.profileRemoveDevice());
            remove->setEnabled(!m_removing);
            const AppTheme &look = theme();
            QPalette palette = remove->palette();
            palette.setColor(QPalette::ButtonText, look.scheme.error);
            remove->setPalette(palette);
            remove->setFont(look.font(look.text.caption.withWeight(QFont::DemiBold)));
            // The id is captured by value because the next render may replace m_devices and free
            // the device.
            connect(remove, &QToolButton::clicked, this,
                    [this, id = device.id] { startDetached(confirmRemoval(id), this, [] {}); });
            line->addWidget(remove);
        }
        box->column()->addWidget(row);
        // Rules go between rows only: with three devices, i + 1 is 1, 2 and 3, so the first two
        // rows are followed by one and the last is not.
        if (i + 1 < m_devices.size()) {
            auto *rule = new QFrame(box);
            rule->setFrameShape(QFrame::HLine);
            box->column()->addWidget(rule);
        }
    }
    m_list->addWidget(box);
}

QCoro::Task<> ActiveDevicesSideSheet::confirmRemoval(QString deviceId)
{
    // The sheet can be closed while the dialog or the request is pending. This pointer lives in
    // the coroutine's frame and turns null then, so it is tested after each wait before a member
    // is used.
    QPointer<ActiveDevicesSideSheet> sheetAlive(this);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    ConfirmDialogOptions options;
    options.cancelText = l10n.cancel();
    options.icon = u"assets/svgs/device_manage.svg"_s;
    options.iconSize = 120;
    options.confirmBgColor = theme().scheme.error;
    auto asking = showCommonConfirmDialog(this, l10n.profileRemoveDevice(),
                                          l10n.profileConfirmRemoveDeviceMessage(),
                                          l10n.profileRemoveDevice(), options);
    const bool confirmed = co_await std::move(asking);
    if (!sheetAlive || !confirmed)
        co_return;
    auto removing = m_container.read(removeDeviceProvider.notifier()).removeDevice(deviceId);
    const bool removed = co_await std::move(removing);
    // Closing the sheet does not stop the removal. Only the toast is dropped, as the notifier
    // refreshes the profile itself.
    if (!sheetAlive)
        co_return;
    if (removed) {
        showSuccessToast(AppLocalizations::of(this).profileDeviceRemovedSuccessfully());
        co_return;
    }
    // The message is read from the state because the task returns only a bool. A call refused
    // while another removal runs finds no error there, since starting a removal clears it, and so
    // shows no toast.
    const RemoveDeviceState &state = m_container.read(removeDeviceProvider);
    if (state.error)
        showErrorToast(this, *state.error);
}

void showActiveDevicesSideSheet(ProviderContainer &container, QWidget *context)
{
    openWindowSideSheet(new ActiveDevicesSideSheet(container), context);
}

} // namespace tavrin

#include "moc_active_devices_side_sheet.cpp"
