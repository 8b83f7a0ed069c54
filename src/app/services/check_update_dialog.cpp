/*
 * Builds and shows the update notice. showUpdateDialog finds a navigator and pushes the route made
 * by buildUpdateNotice, which holds a CheckUpdateDialog as its panel. The dialog follows
 * updateLaunchStatusProvider: confirming starts the launch in that provider's notifier, and the
 * status change comes back through render, which updates the message and the button. Cancel and
 * the cross both end in closing the route.
 */
#include "app/services/check_update_dialog.h"

#include "app/services/update_check_providers.h"
#include "core/state/provider_container.h"
#include "l10n/app_localizations.h"
#include "shared/dialogs/common_info_dialog.h"
#include "shared/navigation/modal_route.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kUpdateDialogIcon = u"assets/svgs/new_version_icon.svg"_s;

// The update notice must be answered: its barrier ignores taps.
class UpdateDialogRoute final : public ModalRoute {
public:
    UpdateDialogRoute()
        : ModalRoute({AppColors::dialogBarrier(), false, theme().motion.dialog,
                      QEasingCurve::OutCubic, QEasingCurve::OutCubic})
    {
        setObjectName(u"updateDialogRoute"_s);
    }

    void setPanel(QWidget *panel)
    {
        // Reparenting makes the route the owner of the panel, which is then deleted with it.
        m_panel = panel;
        m_panel->setParent(this);
    }

protected:
    void layoutPanel() override
    {
        // A layout can be asked for before setPanel has run.
        if (!m_panel)
            return;
        // Keeps at least 16 px free on both sides. In a route 360 wide, a panel that wants 400
        // gets 328 and starts at x = 16; one that wants 300 keeps its width and starts at 30.
        const int w = qMin(m_panel->sizeHint().width(), width() - 32);
        const int h = qMin(m_panel->sizeHint().height(), height() - 32);
        m_panel->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    }
    [[nodiscard]] QWidget *panel() const override { return m_panel; }

private:
    QWidget *m_panel = nullptr;
};

} // namespace

CheckUpdateDialog::CheckUpdateDialog(ProviderContainer &container, UpdateState state,
                                     std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , m_state(std::move(state))
    , m_content(nullptr)
{
    setObjectName(u"checkUpdateDialog"_s);
    const auto *available = std::get_if<UpdateAvailable>(&m_state);
    // Version "2.1.0" gives " V-2.1.0". For a state other than UpdateAvailable the text stays
    // empty and the notice counts as not forced.
    m_versionText = available ? u" V-"_s + available->data.version : QString();
    const bool forced = available && available->data.force;

    CommonInfoDialog::Options options;
    options.title = AppLocalizations::of(parent).updateDialogTitle();
    options.icon = kUpdateDialogIcon;
    // Copied, not moved, because onCancel below may need the same callback.
    options.onClose = onClose;
    if (!forced)
        options.onCancel = onClose;
    m_content = new CommonInfoDialog(std::move(options), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(m_content);

    // This calls render before the constructor ends, so m_content must already exist. m_launch is
    // still empty at that point, which is harmless because render reads it one event loop turn
    // later.
    m_launchStatus = container.listen(
        updateLaunchStatusProvider, [this](const UpdateLaunchStatus &status) { render(status); },
        FireImmediately::Yes);
    // The launch runs in the notifier, which copies the state it is given.
    m_launch = [this, &container] {
        return container.read(updateLaunchStatusProvider.notifier()).start(m_state);
    };
}

CheckUpdateDialog::~CheckUpdateDialog() = default;

void CheckUpdateDialog::render(UpdateLaunchStatus status)
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    if (auto *message = m_content->findChild<QLabel *>(u"dialogMessage"_s))
        message->setText(status == UpdateLaunchStatus::launched
                             ? l10n.updateDialogDownloading(m_versionText)
                             : l10n.updateDialogRequired(m_versionText));
    // The button is enabled exactly while it has an action; it is changed on
    // the next turn, never from inside its own running action.
    QTimer::singleShot(0, this, [this, status] {
        // Any status but idle installs an empty action and so disables the button. With the dialog
        // as the timer's context, the call is dropped if the dialog is deleted first.
        m_content->confirmButton()->setAction(status == UpdateLaunchStatus::idle ? m_launch
                                                                                 : ButtonAction());
    });
}

namespace {

// Built outside the coroutine: its frame must not hold this file's own types.
ModalRoute *buildUpdateNotice(ProviderContainer &container, UpdateState state, Navigator *navigator)
{
    auto *route = new UpdateDialogRoute();
    // The navigator is the parent only for now: the constructor looks up its texts through the
    // parent, and setPanel then moves the dialog into the route.
    auto *dialog = new CheckUpdateDialog(
        container, std::move(state),
        [guard = QPointer<ModalRoute>(route)] {
            // The pointer turns null once the route is deleted, so a late call does nothing.
            if (guard)
                guard->close();
        },
        navigator);
    route->setPanel(dialog);
    return route;
}

} // namespace

QCoro::Task<> showUpdateDialog(ProviderContainer &container, UpdateState state, QWidget *context)
{
    // Falls back to the root navigator; with neither, the task finishes at once and no notice is
    // shown.
    Navigator *navigator = Navigator::of(context);
    if (!navigator)
        navigator = Navigator::root();
    if (!navigator)
        co_return;
    auto showing = navigator->pushModal(buildUpdateNotice(container, std::move(state), navigator));
    co_await std::move(showing);
}

} // namespace tavrin

#include "moc_check_update_dialog.cpp"
