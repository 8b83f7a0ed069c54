/*
 * Asks for confirmation and then removes one stored key through the disconnect notifier that
 * belongs to the key's owner. The constructor subscribes to that notifier, and onState() turns its
 * state into the busy flag and error toasts. confirm() starts the removal and, on success, closes
 * the route with true, which show() hands to its caller as a bool. The owner picks the notifier in
 * the constructor, disconnectState(), onState() and confirm(), so a new owner needs the same
 * choice in all four.
 */
#include "features/ai_settings/presentation/ai_disconnect_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/ai_settings/domain/ai_settings_providers.h"
#include "features/ai_settings/domain/voice_providers.h"
#include "features/ai_settings/presentation/ai_settings_metrics.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/dialogs/api_disconnect_sheet.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Builds one wrapped bullet label per consequence. The labels have no parent here; the constructor
// passes the list straight to the ApiDisconnectSheet.
QList<QWidget *> consequences(const AppLocalizations &l10n)
{
    QList<QWidget *> lines;
    for (const QString &text : {l10n.aiProvLossOfFunctionality(), l10n.aiProvDataPersistence(),
                                l10n.aiProvOngoingProcesses(), l10n.aiProvSecurityPrivacy(),
                                l10n.aiProvReconfiguration(), l10n.aiProvBillingContext()}) {
        auto *line = new QLabel(u"•  "_s + text);
        line->setWordWrap(true);
        bindLabelStyle(line, theme().text.caption,
                       [](const AppTheme &t) { return t.colors.primaryText; });
        lines.append(line);
    }
    return lines;
}

} // namespace

AiDisconnectSideSheet::AiDisconnectSideSheet(ProviderContainer &container, AiKeyOwner owner,
                                             QString id, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_owner(owner)
    , m_id(std::move(id))
    , m_body(new ApiDisconnectSheet(
          container, consequences(AppLocalizations::of(parent)), [this] { confirm(); }, this))
{
    setObjectName(u"aiDisconnectSideSheet"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(m_body);
    const auto react = [this](const AiDisconnectState &state) { onState(state); };
    // Voice keys have a provider of their own, while company and member keys share one that takes
    // a bool: true for member, false for company.
    m_subscription =
        owner == AiKeyOwner::voice
            ? m_container.listen(voiceDisconnectProvider, react)
            : m_container.listen(aiDisconnectProvider(owner == AiKeyOwner::member), react);
    // Applies the state already held, so the busy flag is right from the start without waiting for
    // a change.
    onState(disconnectState());
}

AiDisconnectSideSheet::~AiDisconnectSideSheet() = default;

const AiDisconnectState &AiDisconnectSideSheet::disconnectState() const
{
    return m_owner == AiKeyOwner::voice
               ? m_container.read(voiceDisconnectProvider)
               : m_container.read(aiDisconnectProvider(m_owner == AiKeyOwner::member));
}

void AiDisconnectSideSheet::onState(const AiDisconnectState &state)
{
    m_body->setBusy(state.isLoading);
    // Shown once, then dropped: the same text again is a new failure.
    if (state.error && state.error != m_shownError) {
        // Copied before clearError() runs below, because the state is held by reference.
        const QString error = *state.error;
        AppToast::show(AppLocalizationsExt::resolve_api_error(AppLocalizations::of(this), error),
                       errorToast());
        if (m_owner == AiKeyOwner::voice)
            m_container.read(voiceDisconnectProvider.notifier()).clearError();
        else
            m_container.read(aiDisconnectProvider(m_owner == AiKeyOwner::member).notifier())
                .clearError();
    }
    m_shownError = state.error;
}

void AiDisconnectSideSheet::confirm()
{
    // The request can outlast the sheet, so the callback goes through this guarded pointer.
    QPointer<AiDisconnectSideSheet> self(this);
    auto run =
        m_owner == AiKeyOwner::voice
            ? m_container.read(voiceDisconnectProvider.notifier()).disconnect(m_id)
            : m_container.read(aiDisconnectProvider(m_owner == AiKeyOwner::member).notifier())
                  .disconnect(m_id);
    // A false result leaves the sheet open for another try; an error in the state is reported by
    // onState().
    startDetached(std::move(run), this, [self](bool done) {
        if (!done || !self)
            return;
        showSuccessToast(AppLocalizations::of(self).aiProvDisconnected());
        // The true sent with the pop is the value that show() awaits.
        if (Navigator *navigator = Navigator::of(self))
            navigator->popRoute(navigator->routeOf(self), QVariant(true));
    });
}

void AiDisconnectSideSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), theme().scheme.surface);
}

QCoro::Task<bool> AiDisconnectSideSheet::show(ProviderContainer &container, QWidget *context,
                                              AiKeyOwner owner, QString id)
{
    if (!context)
        co_return false;
    // The id is a by-value parameter moved into the sheet, but the container is a reference and
    // must outlive the wait.
    auto shown = AppSideSheet::right(new AiDisconnectSideSheet(container, owner, std::move(id)),
                                     context, aiSettingsMetrics(theme()).disconnectSheetWidth);
    const std::optional<QVariant> result = co_await std::move(shown);
    // A close without a result counts as false: no value gives false, QVariant(true) gives true.
    co_return result && result->toBool();
}

} // namespace tavrin

#include "moc_ai_disconnect_sheet.cpp"
