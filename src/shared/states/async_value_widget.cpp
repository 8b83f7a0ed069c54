/*
 * Holds one view at a time for an asynchronous value and builds the standard loading and error
 * views. setContent takes a freshly built view, retires the former one and records the branch it
 * stands for. The default builders return widgets without a parent, which setContent then adopts.
 */
#include "shared/states/async_value_widget.h"
#include "shared/states/state_view_metrics.h"

#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "core/types/api_message_exception.h"
#include "core/types/failure.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_svg.h"
#include "shared/logging.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/disconnected_view.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace tavrin {

AsyncValueHost::AsyncValueHost(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(u"asyncValueWidget"_s);
    m_layout->setContentsMargins(QMargins());
    m_layout->setSpacing(0);
}

AsyncValueHost::~AsyncValueHost() = default;

void AsyncValueHost::setContent(AsyncBranch branch, QWidget *view)
{
    m_branch = branch;
    // The old view may be the one whose retry button led here, so it is deleted later, once
    // control is back in the event loop. Hiding it at once keeps the two from showing together.
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    // A null view is accepted and leaves the host empty.
    m_content = view;
    if (m_content) {
        // Reparenting hides a widget, so the show below must come after it.
        m_content->setParent(this);
        m_layout->addWidget(m_content);
        m_content->show();
    }
}

QWidget *AsyncValueHost::defaultLoadingView()
{
    return AppLoadingIndicator::centered(35);
}

QWidget *AsyncValueHost::defaultErrorView(const Failure &failure, std::function<void()> onRetry,
                                          const QWidget *context)
{
    // Logged before the kind of failure is examined, so a lost connection leaves a trace too.
    devLog(lcUiKit(), u"AsyncValueWidget", u"Error occurred: "_s + failureLogText(failure));
    // Tested first because a lost connection can also arrive as an ApiMessageException, which
    // would otherwise get the plain error text.
    if (DisconnectedView::matches(failure))
        return new DisconnectedView(std::move(onRetry));
    QString message;
    if (failure.is<ApiMessageException>()) {
        // Without a scope, the English texts: never a raw service key or an empty line.
        message = AppLocalizationsExt::resolve_error(AppLocalizations::of(context),
                                                     failure.exception.get());
    } else {
        // Other failures carry no service message to look up, so the general handler words them.
        message = ExceptionHandler::handleException(failure);
    }
    const AppTheme &t = theme();
    auto *view = new QWidget;
    view->setObjectName(u"asyncErrorView"_s);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(SpacingTokens::all(theme().spacing.lg));
    column->setSpacing(0);
    // This stretch and its twin at the end share the spare height, which keeps the icon and text
    // in the middle.
    column->addStretch(1);
    column->addWidget(new CommonSvg(u"assets/svgs/error_outline.svg"_s,
                                    stateViewMetrics().failurePicture, t.scheme.error, view),
                      0, Qt::AlignHCenter);
    column->addSpacing(theme().spacing.lg);
    auto *label = new QLabel(message, view);
    label->setObjectName(u"errorText"_s);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(t.font(t.text.titleMedium));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, t.scheme.error);
    label->setPalette(pal);
    column->addWidget(label);
    column->addStretch(1);
    return view;
}

} // namespace tavrin

#include "moc_async_value_widget.cpp"
