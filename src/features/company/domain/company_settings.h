#pragma once

#include "core/state/future_provider.h"
#include "core/state/provider.h"
#include "core/types/result.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

/// One company-wide setting; the service sends text values.
struct CompanySetting {
    QString key;
    QString value;
    bool operator==(const CompanySetting &) const = default;
};

/// The current company's settings on the service (the requests name no
/// company: the service answers for the user's current one).
class CompanySettingRepository {
public:
    CompanySettingRepository() = default;
    CompanySettingRepository(const CompanySettingRepository &) = delete;
    CompanySettingRepository &operator=(const CompanySettingRepository &) = delete;
    virtual ~CompanySettingRepository();

    [[nodiscard]] virtual QCoro::Task<Result<QList<CompanySetting>>> getSettings() = 0;
    /// The setting as the service stored it.
    [[nodiscard]] virtual QCoro::Task<Result<CompanySetting>> updateSetting(QString key,
                                                                            QString value) = 0;
};

inline const QString kChattingPolicyKey = QStringLiteral("chatting_policy");
inline const QString kTransparencyPolicyKey = QStringLiteral("transparency_policy");
inline const QString kChattingNonRestrict = QStringLiteral("non_restrict");
inline const QString kChattingRestrict = QStringLiteral("restrict");
inline const QString kTransparencyOpen = QStringLiteral("transparency");
inline const QString kTransparencyPrivacy = QStringLiteral("privacy");

/// Set by the session container to the service-backed repository.
extern const Provider<std::shared_ptr<CompanySettingRepository>> companySettingRepositoryProvider;

/// The settings list, fetched once per session container and again only
/// after an invalidation (a saved policy).
extern const FutureProvider<QList<CompanySetting>> companySettingsProvider;

/// The value under `key` of a loaded list; none while the list has no value
/// or has no such key.
[[nodiscard]] std::optional<QString>
companySettingValue(const AsyncValue<QList<CompanySetting>> &list, const QString &key);

/// The transparency policy; none while the list is not available.
extern const Provider<std::optional<QString>> companyTransparencyPolicyProvider;
/// True exactly for "transparency": false while loading or failed.
extern const Provider<bool> canAddOwnerToGroupProvider;
/// The chatting policy; none while the list is not available.
extern const Provider<std::optional<QString>> companyChattingPolicyProvider;
/// True unless the policy is "non_restrict": restrictive while loading or failed.
extern const Provider<bool> isChattingRestrictedProvider;
/// Whether the current user may open a personal chat with a member of this
/// system role key ("" for a member without one).
extern const Provider<bool>::family<QString> canStartDirectChatProvider;

/// The rank rule of personal chats under a restricting policy, own system
/// type first: a higher rank may reach a lower one; equal ranks only from
/// supervisor upwards; unknown or absent types never. Stands in for the roles
/// model's own rule (SystemRoleType) until that exists.
[[nodiscard]] bool companyRankAllowsPersonalChat(const std::optional<QString> &own,
                                                 const std::optional<QString> &other);

} // namespace tavrin
