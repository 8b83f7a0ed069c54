#pragma once

#include "core/state/override.h"
#include "core/state/provider.h"

#include <QString>

#include <memory>

namespace tavrin {

class MentionableKeywordsLocalDataSource;

/// The session's keyword cache over the shared database and preferences.
extern const Provider<std::shared_ptr<MentionableKeywordsLocalDataSource>>
    mentionableKeywordsLocalDataSourceProvider;

/// The keyword repository on `baseUrl` (DEFAULT_URL), the session's cache and
/// real-time client.
[[nodiscard]] Override aiMentionRepositoryImplOverride(QString baseUrl);
/// The translation repository on `baseUrl` (DEFAULT_URL).
[[nodiscard]] Override translateRepositoryImplOverride(QString baseUrl);

} // namespace tavrin
