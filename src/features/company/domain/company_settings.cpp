/*
 * Derives chat and group permissions from the company's settings list and the system types of two
 * members. companySettingsProvider fetches the list through the repository; the two policy
 * providers look up their key in it, and the boolean providers compare the result with one fixed
 * value. When chatting is restricted, canStartDirectChatProvider also ranks the current user's
 * type against the other member's. Without a list there is no policy, so adding an owner stays off
 * and chatting stays restricted.
 */
#include "features/company/domain/company_settings.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/state/required_override.h"
#include "features/auth/domain/session_providers.h"
#include "features/company/domain/logging.h"

#include <array>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Rank 0 is the highest; staff and contractors share a rank.
std::optional<int> systemRoleRank(const std::optional<QString> &type)
{
    if (!type || type->isEmpty())
        return std::nullopt;
    // The index is the rank, and companyRankAllowsPersonalChat tests it against the number 3, so
    // adding or moving a row shifts that limit as well. Entries must be lower case to match the
    // lowered key.
    static const std::array<QStringList, 6> ranks{QStringList{u"owner"_s},
                                                  QStringList{u"bod"_s},
                                                  QStringList{u"management"_s},
                                                  QStringList{u"supervisor"_s},
                                                  QStringList{u"staff"_s, u"contractor"_s},
                                                  QStringList{u"entry"_s}};
    const QString key = type->toLower();
    for (int rank = 0; rank < int(ranks.size()); ++rank) {
        if (ranks[size_t(rank)].contains(key))
            return rank;
    }
    // An unlisted type gets no rank instead of the lowest one, so the caller refuses it in both
    // directions.
    return std::nullopt;
}

std::optional<QString> ownSystemType(const std::optional<Company> &company)
{
    if (!company || !company->role)
        return std::nullopt;
    return company->role->systemType;
}

} // namespace

CompanySettingRepository::~CompanySettingRepository() = default;

// Management (2) may reach staff (4), but not the other way round. Two supervisors (3 and 3) may
// reach each other, while staff and contractor (4 and 4) may not.
bool companyRankAllowsPersonalChat(const std::optional<QString> &own,
                                   const std::optional<QString> &other)
{
    const std::optional<int> mine = systemRoleRank(own);
    const std::optional<int> theirs = systemRoleRank(other);
    if (!mine || !theirs)
        return false;
    if (*mine < *theirs)
        return true;
    // Peers may reach each other only from supervisor upwards.
    return *mine == *theirs && *mine <= 3;
}

std::optional<QString> companySettingValue(const AsyncValue<QList<CompanySetting>> &list,
                                           const QString &key)
{
    const QList<CompanySetting> *settings = list.value();
    if (!settings)
        return std::nullopt;
    // The first entry with the key wins if the list holds duplicates.
    for (const CompanySetting &setting : *settings) {
        if (setting.key == key)
            return setting.value;
    }
    return std::nullopt;
}

const Provider<std::shared_ptr<CompanySettingRepository>> companySettingRepositoryProvider{
    mustBeOverridden<std::shared_ptr<CompanySettingRepository>>("companySettingRepositoryProvider"),
    {.name = "companySettingRepositoryProvider"}};

const FutureProvider<QList<CompanySetting>> companySettingsProvider{
    [](Ref ref) -> QCoro::Task<Result<QList<CompanySetting>>> {
        // The coroutine keeps its own share of the repository, so the object lives through the
        // suspension below.
        std::shared_ptr<CompanySettingRepository> repository =
            ref.read(companySettingRepositoryProvider);
        auto fetching = repository->getSettings();
        Result<QList<CompanySetting>> answer = co_await std::move(fetching);
        if (const Failure *failure = answer.failure()) {
            // The returned failure has a text even when the original has none; the log line is
            // built from the original.
            const QString text =
                failure->message.isEmpty() ? u"unexpected_error"_s : failure->message;
            devWarn(lcCompanySettings(), u"CompanySettings",
                    u"getSettings failed: "_s + failureLogText(*failure));
            co_return Failure{text, failure->exception};
        }
        co_return answer;
    },
    {.name = "companySettingsProvider"}};

const Provider<std::optional<QString>> companyTransparencyPolicyProvider{
    [](Ref &ref) -> std::optional<QString> {
        const AsyncValue<QList<CompanySetting>> &list = ref.watch(companySettingsProvider);
        // No list and a list without the key are different cases: the first gives none, the second
        // counts as "transparency".
        if (!list.hasValue())
            return std::nullopt;
        return companySettingValue(list, kTransparencyPolicyKey).value_or(kTransparencyOpen);
    },
    {.name = "companyTransparencyPolicyProvider"}};

const Provider<bool> canAddOwnerToGroupProvider{
    [](Ref &ref) {
        return ref.watch(companyTransparencyPolicyProvider) ==
               std::optional<QString>(kTransparencyOpen);
    },
    {.name = "canAddOwnerToGroupProvider"}};

const Provider<std::optional<QString>> companyChattingPolicyProvider{
    [](Ref &ref) -> std::optional<QString> {
        const AsyncValue<QList<CompanySetting>> &list = ref.watch(companySettingsProvider);
        if (!list.hasValue())
            return std::nullopt;
        return companySettingValue(list, kChattingPolicyKey).value_or(kChattingNonRestrict);
    },
    {.name = "companyChattingPolicyProvider"}};

const Provider<bool> isChattingRestrictedProvider{
    [](Ref &ref) {
        // An empty optional differs from a filled one, so no policy, "restrict" and unknown values
        // all count as restricted.
        return ref.watch(companyChattingPolicyProvider) !=
               std::optional<QString>(kChattingNonRestrict);
    },
    {.name = "isChattingRestrictedProvider"}};

const Provider<bool>::family<QString> canStartDirectChatProvider{
    [](Ref &ref, const QString &otherType) {
        // Ranks matter only under a restriction; without one, even members with no system type can
        // be reached.
        if (!ref.watch(isChattingRestrictedProvider))
            return true;
        // From the session itself: a patched role keeps the company's id.
        const std::optional<QString> own = ref.watch(sessionProvider.select(
            [](const SessionState &session) { return ownSystemType(session.currentCompany); }));
        // The family key is a plain string, so an empty one is turned back into an absent type,
        // which has no rank and is refused.
        return companyRankAllowsPersonalChat(
            own, otherType.isEmpty() ? std::nullopt : std::optional<QString>(otherType));
    },
    {.autoDispose = true, .name = "canStartDirectChatProvider"}};

} // namespace tavrin
