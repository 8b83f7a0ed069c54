#pragma once

#include "core/async/alive_guard.h"
#include "core/state/state_notifier.h"
#include "features/settings/domain/setting_choices.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class SettingsRepository;

/// One account setting on a screen: the value in force and the one picked.
template <class T>
struct SettingChoiceState {
    T committed;
    T draft;
    bool isLoading = false;
    /// The message (or service error key) of the last failed save.
    std::optional<QString> error;

    [[nodiscard]] bool hasChanges() const { return draft != committed; }
    bool operator==(const SettingChoiceState &) const = default;
};

/// How one setting is named on the service and kept on the device.
template <class T>
struct SettingChoiceSpec {
    QString serviceKey;
    QString (*serviceValue)(T) = nullptr;
    std::optional<T> (*fromService)(const QString &) = nullptr;
    /// Applies and keeps an accepted value on this device; false when the
    /// device refused it.
    std::function<QCoro::Task<bool>(T)> storeLocally;
    /// The error shown when the service accepted but the device refused.
    QString localFailure;
    /// A value from the service ends an unsaved preview (the theme) rather
    /// than leaving a pending draft alone.
    bool remoteReplacesDraft = false;
};

/// A setting saved on the service first and then on the device; the draft
/// becomes the committed value only when both took it. A save the service
/// accepted is finished on the device even when the screen that asked for it
/// has closed, so the device never disagrees with the account unasked.
template <class T>
class AccountSettingNotifier final : public StateNotifier<SettingChoiceState<T>> {
public:
    using State = SettingChoiceState<T>;

    AccountSettingNotifier(SettingChoiceSpec<T> spec,
                           std::shared_ptr<SettingsRepository> repository, T initial);
    ~AccountSettingNotifier() override;

    void selectDraft(T value);
    /// Drops an unsaved draft (a preview ends with it).
    void resetDraft();
    /// True when the service and the device both hold the draft now.
    [[nodiscard]] QCoro::Task<bool> update();
    /// A value the service sent at sign-in; unknown texts are ignored and
    /// nothing is sent back.
    [[nodiscard]] QCoro::Task<> applyRemote(QString serviceText);

private:
    SettingChoiceSpec<T> m_spec;
    std::shared_ptr<SettingsRepository> m_repository;
    AliveGuard m_alive;
};

using InterfaceSetupNotifier = AccountSettingNotifier<AppInterfaceTheme>;
using DisplaySettingNotifier = AccountSettingNotifier<AppFontSize>;
using ChatSettingNotifier = AccountSettingNotifier<ConversationSortStrategy>;
using LanguageNotifier = AccountSettingNotifier<AppLanguageOption>;

extern template class AccountSettingNotifier<AppInterfaceTheme>;
extern template class AccountSettingNotifier<AppFontSize>;
extern template class AccountSettingNotifier<ConversationSortStrategy>;
extern template class AccountSettingNotifier<AppLanguageOption>;

} // namespace tavrin
