#pragma once

#include "base_repositories/api/base_api_service.h"
#include "core/state/provider.h"
#include "core/state/ref.h"

#include <QString>

#include <memory>
#include <utility>

namespace tavrin {

/// The session's client of a base URL (BaseAPIService::withSharedEnvironment),
/// made on first use and closed when the session's container ends: nothing the
/// session started (a call, a retry's back-off, a stream) reaches the service
/// after the session, whatever still holds the client.
extern const Provider<std::shared_ptr<BaseAPIService>>::family<QString> sessionApiProvider;

/// What `make` builds over the session's client of `baseUrl` (a remote data
/// source, a repository), holding the client for as long as it lives: they
/// take the client by reference, and a call in flight may keep them past the
/// container.
template <class T, class Make>
[[nodiscard]] std::shared_ptr<T> overSessionApi(Ref &ref, const QString &baseUrl, Make make)
{
    std::shared_ptr<BaseAPIService> api = ref.watch(sessionApiProvider(baseUrl));
    std::shared_ptr<T> built = make(*api);
    // The object goes before the client it refers to.
    struct Held {
        std::shared_ptr<BaseAPIService> api;
        std::shared_ptr<T> built;
    };
    auto held = std::make_shared<Held>(Held{std::move(api), std::move(built)});
    T *object = held->built.get();
    return std::shared_ptr<T>(std::move(held), object);
}

} // namespace tavrin
