/*
 * Shows what went wrong when loading fails, with a button to try again. DisconnectedView::matches
 * decides whether a failure counts as a lost connection; ListErrorView asks it and either embeds
 * that view or lays out its own message and button. Labels are created empty and get their words
 * from the text binding, which therefore has to come after the widgets it fills.
 */
#include "shared/states/disconnected_view.h"
#include "shared/states/state_view_metrics.h"

#include "core/network/connection_fault.h"
#include "core/network/http_fault.h"
#include "core/types/api_message_exception.h"
#include "core/types/failure.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/feedback/app_toast.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QLabel *centredLabel(QWidget *parent, const TextStyle &style, const QColor &color)
{
    // Starts empty; the caller's text binding supplies the words.
    QLabel *label = kitLabel(QString(), style, color, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

bool DisconnectedView::matches(const Failure &failure)
{
    // An HTTP fault is settled here, whatever its message says. A certificate failure is ruled out
    // first, so it appears as an ordinary error and not as a lost connection.
    if (const auto *fault = failure.as<HttpFault>())
        return !isTlsCertificateFailure(*fault) && isConnectionFault(*fault);
    // The remaining kinds are recognised by their text, which must equal the toast's constant
    // exactly; changing that wording on one side alone would break the match.
    if (const auto *api = failure.as<ApiMessageException>())
        return api->message() == AppToast::kNoConnectionText;
    return failure.message == AppToast::kNoConnectionText;
}

DisconnectedView::DisconnectedView(std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"disconnectedView"_s);
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(SpacingTokens::all(theme().spacing.lg));
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(new CommonSvg(u"assets/svgs/miravel_disconnected.svg"_s,
                                    stateViewMetrics().disconnectedPicture),
                      0, Qt::AlignHCenter);
    column->addSpacing(theme().spacing.xl);
    QLabel *text =
        centredLabel(this, t.text.bodyLarge.withWeight(QFont::DemiBold), t.scheme.onSurface);
    text->setObjectName(u"disconnectedText"_s);
    column->addWidget(text);
    // Stays null without a retry callback, and the text binding below has to check for that.
    CommonButton *retry = nullptr;
    if (onRetry) {
        column->addSpacing(theme().spacing.md);
        CommonButton::Options o;
        o.width = 160;
        o.height = 46;
        // The callback is moved away here, so it can't be tested or used after this line.
        retry = new CommonButton(o, syncAction(std::move(onRetry)), this);
        retry->setObjectName(u"retryButton"_s);
        column->addWidget(retry, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    // Both widgets are children of this view, and the binding is made for the view, so the
    // captured pointers belong to the same owner.
    bindKitTexts(this, [text, retry](const AppLocalizations &l10n) {
        text->setText(l10n.uiKitDisconnected());
        if (retry)
            retry->setLabel(l10n.uiKitRetry());
    });
}

DisconnectedView::~DisconnectedView() = default;

ListErrorView::ListErrorView(const Failure &error, std::function<void()> onRetry, bool compact,
                             QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"listErrorView"_s);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    // The compact form skips this check and shows a lost connection as a short message, since the
    // full view with its picture needs more room.
    if (!compact && DisconnectedView::matches(error)) {
        m_disconnected = true;
        column->setContentsMargins(QMargins());
        column->addWidget(new DisconnectedView(std::move(onRetry), this));
        // The embedded view binds its own texts, so none of the widgets below are needed; onRetry
        // has also been moved into it.
        return;
    }
    const AppTheme &t = theme();
    QLabel *text =
        centredLabel(this, compact ? t.text.bodySmall : t.text.bodyMedium, t.scheme.error);
    text->setObjectName(u"errorText"_s);
    CommonButton::Options o;
    o.width = compact ? 120 : 140;
    o.height = compact ? 36 : 40;
    // The callback is tested before it is moved. Unlike DisconnectedView, the button is created
    // even without one, with an empty action.
    auto *retry =
        new CommonButton(o, onRetry ? syncAction(std::move(onRetry)) : ButtonAction{}, this);
    retry->setObjectName(u"retryButton"_s);
    if (compact) {
        column->setContentsMargins(QMargins());
        column->addWidget(text);
        column->addSpacing(theme().spacing.sm);
        column->addWidget(retry, 0, Qt::AlignHCenter);
    } else {
        column->setContentsMargins(SpacingTokens::all(theme().spacing.lg));
        // The stretches above and below centre the group in the space it is given; the compact
        // form has none and takes just its own rows.
        column->addStretch(1);
        column->addWidget(new CommonSvg(u"assets/svgs/error_outline.svg"_s,
                                        stateViewMetrics().compactFailurePicture, t.scheme.error),
                          0, Qt::AlignHCenter);
        column->addSpacing(theme().spacing.md);
        column->addWidget(text);
        column->addSpacing(theme().spacing.lg);
        column->addWidget(retry, 0, Qt::AlignHCenter);
        column->addStretch(1);
    }
    // Copied because the binding can run again long after the constructor, when the error
    // reference may no longer be valid.
    const QString message = error.message;
    bindKitTexts(this, [text, retry, message](const AppLocalizations &l10n) {
        // The stored message is resolved afresh on each call, so the error changes language
        // together with the button.
        text->setText(AppLocalizationsExt::resolve_api_error(l10n, message));
        retry->setLabel(l10n.uiKitRetry());
    });
}

ListErrorView::~ListErrorView() = default;

} // namespace tavrin

#include "moc_disconnected_view.cpp"
