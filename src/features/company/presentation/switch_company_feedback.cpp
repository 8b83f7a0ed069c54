/*
 * Runs a company switch as one awaited sequence: stop if the company is already current, put up
 * the progress route, switch, then report. Once the switch is awaited, neither the container nor
 * the context widget is touched, since both may be gone by then; only the result and the guarded
 * route pointer are used.
 */
#include "features/company/presentation/switch_company_feedback.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/company/domain/current_company_notifier.h"
#include "shared/dialogs/blocking_progress_route.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/window_side_sheet.h"

#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tavrin {

QCoro::Task<bool> switchCompanyWithFeedback(ProviderContainer &container, Company company,
                                            QWidget *context)
{
    std::shared_ptr<CurrentCompanyNotifier> notifier =
        container.read(currentCompanyNotifierProvider);
    const std::optional<Company> current = notifier->current();
    if (current && current->id == company.id)
        co_return false;
    Navigator *navigator = Navigator::root();
    if (!navigator && context)
        navigator = Navigator::of(context);
    // Guarded because the route can be deleted while the switch runs; the close below is then
    // skipped.
    QPointer<BlockingProgressRoute> progress;
    if (navigator) {
        progress = new BlockingProgressRoute(u"switchCompanyProgress"_s);
        // Started without waiting, because the switch has to run while the route is still open.
        startDetached(navigator->pushModal(progress), navigator,
                      [](const std::optional<QVariant> &) {});
    }
    // The notifier is shared: it outlives its container if the switch succeeds.
    auto switching = notifier->switchCompanyAndReset(std::move(company));
    Result<SwitchCompanyResult> result = co_await std::move(switching);
    if (const Failure *failure = result.failure()) {
        if (progress)
            progress->close();
        AppToast::show(failure->message, errorToast());
        co_return false;
    }
    co_return true;
}

} // namespace tavrin
