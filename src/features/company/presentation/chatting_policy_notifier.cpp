/*
 * Loads the two company policies from the settings repository, holds the user's unsaved choice
 * next to the values in force, and writes back what differs. State changes go through copyWith,
 * which drops the last error and success flag unless they are given again. A load has to succeed
 * before a choice or a save is accepted, and a running load or save blocks choosing, saving and
 * retrying. Both coroutines take an alive token first and stop after an await if the notifier has
 * gone.
 */
#include "features/company/presentation/chatting_policy_notifier.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "features/company/presentation/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kPolicyUnexpectedError = u"unexpected_error"_s;

// With duplicate keys the first entry wins. Nullopt means the key is absent, which the sanitizers
// treat differently from a value they don't recognise.
std::optional<QString> policyValueOf(const QList<CompanySetting> &settings, const QString &key)
{
    for (const CompanySetting &setting : settings) {
        if (setting.key == key)
            return setting.value;
    }
    return std::nullopt;
}

// An empty message would leave the page an error with nothing to resolve, so a fixed key takes its
// place.
QString failureKey(const Failure &failure)
{
    return failure.message.isEmpty() ? kPolicyUnexpectedError : failure.message;
}

} // namespace

ChattingPolicyState ChattingPolicyState::copyWith(Changes changes) const
{
    ChattingPolicyState next = *this;
    next.mode = changes.mode.value_or(mode);
    next.baselineMode = changes.baselineMode.value_or(baselineMode);
    next.transparencyMode = changes.transparencyMode.value_or(transparencyMode);
    next.baselineTransparencyMode =
        changes.baselineTransparencyMode.value_or(baselineTransparencyMode);
    next.isFetching = changes.isFetching.value_or(isFetching);
    next.isSaving = changes.isSaving.value_or(isSaving);
    next.isLoaded = changes.isLoaded.value_or(isLoaded);
    // Assigned without value_or: an omitted errorKey becomes nullopt, whereas an omitted mode
    // keeps its old value. Even copyWith({.mode = m}) therefore wipes a pending error.
    next.errorKey = changes.errorKey;
    next.justSucceeded = changes.justSucceeded.value_or(false);
    return next;
}

QString sanitizeChattingMode(const std::optional<QString> &value, const QString &fallback)
{
    if (!value)
        return fallback;
    if (*value == kChattingRestrict || *value == kChattingNonRestrict)
        return *value;
    // The fallback covers a missing value only. An unknown "foo" gives "restrict" even when the
    // fallback is "non_restrict", so a surprise from the service never loosens the policy.
    return kChattingRestrict;
}

QString sanitizeTransparencyMode(const std::optional<QString> &value, const QString &fallback)
{
    if (!value)
        return fallback;
    if (*value == kTransparencyOpen || *value == kTransparencyPrivacy)
        return *value;
    return kTransparencyPrivacy;
}

ChattingPolicyNotifier::ChattingPolicyNotifier(Ref ref)
    : StateNotifier(ChattingPolicyState{})
    , m_ref(std::move(ref))
{
    // The task runs inside this constructor up to its first suspension, so it relies on m_ref and
    // m_alive being initialised before the body starts.
    m_loading = loadPolicy();
}

ChattingPolicyNotifier::~ChattingPolicyNotifier() = default;

QCoro::Task<> ChattingPolicyNotifier::loadPolicy()
{
    // Taken before the await, because afterwards `this` may be gone and m_alive could no longer be
    // asked.
    const AliveToken alive = m_alive.token();
    std::shared_ptr<CompanySettingRepository> repository =
        m_ref.read(companySettingRepositoryProvider);
    auto loading = repository->getSettings();
    const Result<QList<CompanySetting>> answer = co_await std::move(loading);
    if (!alive)
        co_return;
    if (const Failure *failure = answer.failure()) {
        devWarn(lcCompanyView(), u"ChattingPolicyNotifier",
                u"getSettings (chatting_policy) failed: "_s + failureLogText(*failure));
        // isLoaded stays false, so loadFailed() becomes true and retry() is let through.
        setState(state().copyWith({.isFetching = false, .errorKey = failureKey(*failure)}));
        co_return;
    }
    const QString mode = sanitizeChattingMode(policyValueOf(*answer.data(), kChattingPolicyKey));
    const QString transparency =
        sanitizeTransparencyMode(policyValueOf(*answer.data(), kTransparencyPolicyKey));
    // Both halves of each pair get the same value, so hasChanges() is false right after a load.
    setState(state().copyWith({.mode = mode,
                               .baselineMode = mode,
                               .transparencyMode = transparency,
                               .baselineTransparencyMode = transparency,
                               .isFetching = false,
                               .isLoaded = true}));
}

void ChattingPolicyNotifier::selectMode(const QString &mode)
{
    // Choosing the current mode again returns early too, since even a copy with equal values would
    // clear the error and success flag.
    if (isBusy() || !state().isLoaded || mode == state().mode)
        return;
    setState(state().copyWith({.mode = mode}));
}

void ChattingPolicyNotifier::toggleTransparency(bool on)
{
    if (isBusy() || !state().isLoaded)
        return;
    const QString next = on ? kTransparencyOpen : kTransparencyPrivacy;
    if (next != state().transparencyMode)
        setState(state().copyWith({.transparencyMode = next}));
}

void ChattingPolicyNotifier::retry()
{
    // Once loaded, a second load is refused: it would replace unsaved choices with the service's
    // values.
    if (isBusy() || state().isLoaded)
        return;
    setState(state().copyWith({.isFetching = true}));
    m_loading = loadPolicy();
}

QCoro::Task<> ChattingPolicyNotifier::confirmUpdate()
{
    if (isBusy() || !state().isLoaded || !state().hasChanges())
        co_return;
    const AliveToken alive = m_alive.token();
    // The save works from this snapshot and local copies; the state gets the outcome in one step
    // at the end.
    const ChattingPolicyState start = state();
    const bool chattingChanged = start.mode != start.baselineMode;
    const bool transparencyChanged = start.transparencyMode != start.baselineTransparencyMode;
    QString mode = start.mode;
    QString baselineMode = start.baselineMode;
    QString transparency = start.transparencyMode;
    QString baselineTransparency = start.baselineTransparencyMode;
    // Set before the first await, so a second confirmUpdate() stops at the guard above and the
    // choices cannot move away from the snapshot.
    setState(state().copyWith({.isSaving = true}));
    // Closing the page does not cancel a save: it runs to its end.
    m_saving = m_ref.keepAlive();
    std::shared_ptr<CompanySettingRepository> repository =
        m_ref.read(companySettingRepositoryProvider);
    std::optional<QString> error;
    // Kept apart from `error`, because one update can succeed while the other fails; the settings
    // list must be read again in that case too.
    bool anySaved = false;
    if (chattingChanged) {
        auto saving = repository->updateSetting(kChattingPolicyKey, mode);
        const Result<CompanySetting> saved = co_await std::move(saving);
        if (!alive)
            co_return;
        if (const Failure *failure = saved.failure()) {
            error = failureKey(*failure);
            devWarn(lcCompanyView(), u"ChattingPolicyNotifier",
                    u"updateSetting (chatting_policy) failed: "_s + failureLogText(*failure));
        } else {
            // The service's answer, not the request, becomes the new baseline. If "non_restrict"
            // was sent and "restrict" comes back, both mode and baselineMode end as "restrict".
            baselineMode = sanitizeChattingMode(saved.data()->value, mode);
            mode = baselineMode;
            anySaved = true;
        }
    }
    if (transparencyChanged) {
        auto saving = repository->updateSetting(kTransparencyPolicyKey, transparency);
        const Result<CompanySetting> saved = co_await std::move(saving);
        if (!alive)
            co_return;
        if (const Failure *failure = saved.failure()) {
            // Overwrites an error from the first update, so when both fail the second one is
            // reported.
            error = failureKey(*failure);
            devWarn(lcCompanyView(), u"ChattingPolicyNotifier",
                    u"updateSetting (transparency_policy) failed: "_s + failureLogText(*failure));
        } else {
            baselineTransparency = sanitizeTransparencyMode(saved.data()->value, transparency);
            transparency = baselineTransparency;
            anySaved = true;
        }
    }
    // Every policy gate reads the settings list again.
    if (anySaved)
        m_ref.invalidate(companySettingsProvider);
    // After a partial failure just the saved pair matches its baseline. If the mode was saved and
    // transparency failed, hasChanges() stays true and the next confirm sends transparency alone.
    setState(state().copyWith({.mode = mode,
                               .baselineMode = baselineMode,
                               .transparencyMode = transparency,
                               .baselineTransparencyMode = baselineTransparency,
                               .isSaving = false,
                               .errorKey = error,
                               .justSucceeded = !error}));
    // Moved into the coroutine's own frame first, as m_saving is a member and would be destroyed
    // with the notifier while its link is closing.
    KeepAliveLink saving = std::move(*m_saving);
    m_saving.reset();
    // Closing may dispose this notifier: nothing of it is touched after.
    saving.close();
}

void ChattingPolicyNotifier::clearTransientFlags()
{
    // The clearing comes from what is left out: errorKey and justSucceeded are not given, so
    // copyWith resets them.
    setState(state().copyWith({.isFetching = state().isFetching, .isSaving = state().isSaving}));
}

const NotifierProvider<ChattingPolicyNotifier> chattingPolicyProvider{
    [](Ref &ref) { return std::make_unique<ChattingPolicyNotifier>(ref); },
    {.autoDispose = true, .name = "chattingPolicyProvider"}};

} // namespace tavrin
