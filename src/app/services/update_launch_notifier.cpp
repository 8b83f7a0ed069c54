/*
 * Moves the launch status from idle through launching to launched, or back to idle when the link
 * was not opened, so that the user can try again.
 */
#include "app/services/update_launch_notifier.h"

#include "app/services/logging.h"
#include "core/logging/dev_log.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr auto kUpdateLaunchLogName = u"CheckUpdate";

} // namespace

UpdateLaunchNotifier::UpdateLaunchNotifier(std::shared_ptr<const StoreLauncher> launcher)
    : StateNotifier<UpdateLaunchStatus>(UpdateLaunchStatus::idle)
    , m_launcher(std::move(launcher))
{
}

QCoro::Task<> UpdateLaunchNotifier::start(UpdateState state)
{
    // A repeated start is ignored both while launching and after a successful launch.
    if (this->state() != UpdateLaunchStatus::idle)
        co_return;
    // Set before the opener runs, so a start that arrives during the call finds a status other
    // than idle and returns.
    setState(UpdateLaunchStatus::launching);
    bool opened = false;
    if (const auto *available = std::get_if<UpdateAvailable>(&state); available && m_launcher) {
        try {
            opened = m_launcher->openDownloadLink(available->data.downloadLink);
        } catch (const std::exception &error) {
            devWarn(lcAppUpdate(), kUpdateLaunchLogName,
                    u"[CheckUpdate] Update launch threw for "_s + describeUpdateState(state) +
                        u": "_s + QString::fromUtf8(error.what()));
        }
    }
    // Also reached when the state holds no update or there is no launcher. After an exception this
    // is the second warning.
    if (!opened)
        devWarn(lcAppUpdate(), kUpdateLaunchLogName,
                u"[CheckUpdate] Update launch failed for "_s + describeUpdateState(state));
    setState(opened ? UpdateLaunchStatus::launched : UpdateLaunchStatus::idle);
}

} // namespace tavrin
