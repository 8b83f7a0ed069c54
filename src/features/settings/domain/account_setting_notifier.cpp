/*
 * Holds a setting as a committed value and a draft, and moves the draft to the service, then to
 * the device, then into the committed value. Values coming from the service take the other way in:
 * they change the state first and are then kept on the device, with nothing sent back. Both paths
 * suspend, so each takes an alive token first and asks it before touching the notifier again.
 */
#include "features/settings/domain/account_setting_notifier.h"

#include "core/logging/dev_log.h"
#include "features/settings/domain/logging.h"
#include "features/settings/domain/settings_repository.h"

using namespace Qt::StringLiterals;

namespace tavrin {

template <class T>
AccountSettingNotifier<T>::AccountSettingNotifier(SettingChoiceSpec<T> spec,
                                                  std::shared_ptr<SettingsRepository> repository,
                                                  T initial)
    : StateNotifier<SettingChoiceState<T>>(SettingChoiceState<T>{initial, initial, false, {}})
    , m_spec(std::move(spec))
    , m_repository(std::move(repository))
{
}

template <class T>
AccountSettingNotifier<T>::~AccountSettingNotifier() = default;

template <class T>
void AccountSettingNotifier<T>::selectDraft(T value)
{
    auto next = this->state();
    next.draft = value;
    this->setState(std::move(next));
}

template <class T>
void AccountSettingNotifier<T>::resetDraft()
{
    // Without a difference there is nothing to publish, so the state is left untouched.
    if (!this->state().hasChanges())
        return;
    auto next = this->state();
    next.draft = next.committed;
    this->setState(std::move(next));
}

template <class T>
QCoro::Task<bool> AccountSettingNotifier<T>::update()
{
    const AliveToken notifierAlive = m_alive.token();
    auto starting = this->state();
    starting.isLoading = true;
    starting.error.reset();
    this->setState(std::move(starting));
    // The choice is fixed here; a draft picked while the save runs changes neither what is sent
    // nor what is committed.
    const T chosen = this->state().draft;
    // Copies: the device step below runs even when this notifier is gone.
    std::shared_ptr<SettingsRepository> repository = m_repository;
    std::function<QCoro::Task<bool>(T)> storeLocally = m_spec.storeLocally;
    const QString key = m_spec.serviceKey;

    auto sending = repository->updateSetting(key, m_spec.serviceValue(chosen));
    VoidResult sent = co_await std::move(sending);
    if (const Failure *failure = sent.failure()) {
        if (!notifierAlive)
            co_return false;
        auto failed = this->state();
        failed.isLoading = false;
        failed.error = failure->message;
        this->setState(std::move(failed));
        co_return false;
    }
    bool stored = false;
    // Without a local step stored stays false, and the save ends with localFailure.
    if (storeLocally) {
        auto storing = storeLocally(chosen);
        stored = co_await std::move(storing);
    }
    if (!stored)
        devLog(lcSettings(), u"AccountSettingNotifier"_s,
               u"the device refused the accepted setting "_s + key);
    if (!notifierAlive)
        co_return false;
    // The state is read afresh so that a draft picked meanwhile survives: if large was sent and
    // small picked during the wait, committed becomes large and draft stays small.
    auto done = this->state();
    done.isLoading = false;
    if (stored)
        done.committed = chosen;
    else
        done.error = m_spec.localFailure;
    this->setState(std::move(done));
    co_return stored;
}

template <class T>
QCoro::Task<> AccountSettingNotifier<T>::applyRemote(QString serviceText)
{
    const AliveToken notifierAlive = m_alive.token();
    const std::optional<T> value = m_spec.fromService(serviceText);
    if (!value)
        co_return;
    const SettingChoiceState<T> &current = this->state();
    auto next = current;
    if (m_spec.remoteReplacesDraft) {
        if (*value == current.draft)
            co_return;
        next.draft = *value;
    } else {
        if (*value == current.committed)
            co_return;
        // With committed small and draft large, a service value of default moves only the
        // committed value; with both at small, both move.
        if (current.draft == current.committed)
            next.draft = *value;
    }
    // The new value is published before the device has kept it, and a device refusal is logged,
    // not rolled back.
    next.committed = *value;
    this->setState(std::move(next));
    std::function<QCoro::Task<bool>(T)> storeLocally = m_spec.storeLocally;
    if (!storeLocally)
        co_return;
    auto storing = storeLocally(*value);
    const bool stored = co_await std::move(storing);
    if (!stored && notifierAlive)
        devLog(lcSettings(), u"AccountSettingNotifier"_s,
               u"the device refused the account's setting "_s + m_spec.serviceKey);
}

// The member bodies live in this source, so a setting over another type needs its own line here
// and an extern declaration in the header.
template class AccountSettingNotifier<AppInterfaceTheme>;
template class AccountSettingNotifier<AppFontSize>;
template class AccountSettingNotifier<ConversationSortStrategy>;
template class AccountSettingNotifier<AppLanguageOption>;

} // namespace tavrin
