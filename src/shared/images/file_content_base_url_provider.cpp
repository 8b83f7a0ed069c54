/*
 * Turns a service file path into the full address the cache is asked for, reading the base
 * location from the container at each call, so that the value held there then applies.
 */
#include "shared/images/file_content_base_url_provider.h"

#include "core/state/provider_container.h"
#include "utils/text/text_helpers.h"

namespace tavrin {

const Provider<QString> fileContentBaseUrlProvider{[](Ref &) { return QString(); }};

std::optional<QString> cachedImageUrl(ProviderContainer &container,
                                      const std::optional<QString> &path)
{
    if (!path || path->trimmed().isEmpty())
        return std::nullopt;
    return resolveFullFileUrl(*path, container.read(fileContentBaseUrlProvider));
}

} // namespace tavrin
