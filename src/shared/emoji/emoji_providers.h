#pragma once

#include "core/state/future_provider.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "shared/emoji/emoji_catalog.h"

#include <QStringList>

#include <memory>

namespace tavrin {

/// Where the emoji data is read from (Debian's emoji-test.txt unless
/// overridden).
extern const Provider<QString> emojiDataPathProvider;
/// The emoji set, read and parsed off the UI thread on first use. Fails when
/// the data file is missing or holds no emoji.
extern const FutureProvider<std::shared_ptr<const EmojiCatalog>> emojiCatalogProvider;
/// The emojis picked last, most recent first (at most kMaxRecentEmojis).
extern const StateProvider<QStringList> recentEmojisProvider;

inline constexpr int kMaxRecentEmojis = 28;

/// The recent list after picking `emoji`.
[[nodiscard]] QStringList withRecentEmoji(QStringList recent, const QString &emoji);

} // namespace tavrin
