/*
 * Supplies the parsed emoji set and the list of recent picks as shared state. The catalogue
 * provider takes its path from the path provider, loads on a worker thread and turns an empty
 * result into a failure.
 */
#include "shared/emoji/emoji_providers.h"

#include "core/types/failure.h"

#include <QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace tavrin {

const Provider<QString> emojiDataPathProvider{
    [](Ref &) { return QString::fromUtf16(kDebianEmojiTestPath); }};

const FutureProvider<std::shared_ptr<const EmojiCatalog>> emojiCatalogProvider{
    [](Ref ref) -> QCoro::Task<Result<std::shared_ptr<const EmojiCatalog>>> {
        const QString path = ref.read(emojiDataPathProvider);
        // The task gets its own copy of the path, and awaiting the future leaves the calling
        // thread free meanwhile.
        auto future = QtConcurrent::run(&EmojiCatalog::load, path);
        std::optional<EmojiCatalog> catalog = co_await std::move(future);
        if (!catalog)
            co_return Result<std::shared_ptr<const EmojiCatalog>>::failure(
                Failure{u"Emoji data could not be read"_s, {}});
        co_return Result<std::shared_ptr<const EmojiCatalog>>::success(
            std::make_shared<const EmojiCatalog>(std::move(*catalog)));
    }};

const StateProvider<QStringList> recentEmojisProvider{[](Ref &) { return QStringList(); }};

QStringList withRecentEmoji(QStringList recent, const QString &emoji)
{
    // Removing first avoids duplicates: picking C from A, B, C gives C, A, B.
    recent.removeAll(emoji);
    recent.prepend(emoji);
    while (recent.size() > kMaxRecentEmojis)
        recent.removeLast();
    return recent;
}

} // namespace tavrin
