#pragma once

#include "core/state/provider.h"

#include <QString>

#include <optional>

namespace tavrin {

class ProviderContainer;

/// The deployment's file-content location (a web address ending in "/") under
/// which relative file paths of the service live. Empty until the app shell
/// overrides it from the configuration.
extern const Provider<QString> fileContentBaseUrlProvider;

/// The full address of a file path for the cache: none for an absent or
/// blank path.
[[nodiscard]] std::optional<QString> cachedImageUrl(ProviderContainer &container,
                                                    const std::optional<QString> &path);

} // namespace tavrin
