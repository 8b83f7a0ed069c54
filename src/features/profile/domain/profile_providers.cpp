#include "features/profile/domain/profile_providers.h"

#include "core/logging/dev_log.h"
#include "core/state/required_override.h"
#include "features/auth/domain/session_providers.h"
#include "features/profile/domain/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

const Provider<std::shared_ptr<ProfileRepository>> profileRepositoryProvider{
    mustBeOverridden<std::shared_ptr<ProfileRepository>>("profileRepositoryProvider")};

const NotifierProvider<ProfileUpdateNotifier> profileUpdateProvider{[](Ref &ref) {
    ProviderContainer *container = &ref.container();
    return std::make_unique<ProfileUpdateNotifier>(
        ref.watch(profileRepositoryProvider), ref.read(sessionProvider.notifier()),
        [container] { container->invalidate(fetchProfileProvider); });
}};

const FutureProvider<std::optional<User>> fetchProfileProvider{
    [](Ref ref) -> QCoro::Task<std::optional<User>> {
        std::shared_ptr<ProfileRepository> repository = ref.watch(profileRepositoryProvider);
        auto fetching = repository->getProfile();
        Result<User> result = co_await std::move(fetching);
        if (result.isFailure()) {
            devLog(lcProfile(), u"fetchProfileProvider"_s, u"profile fetch failed"_s);
            co_return std::nullopt;
        }
        co_return result.takeData();
    }};

} // namespace tavrin
