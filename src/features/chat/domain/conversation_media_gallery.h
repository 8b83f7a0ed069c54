#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "features/chat/domain/chat_message.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

class GetMessagesUseCase;

struct MediaGalleryState {
    /// Newest first, each image once.
    QList<Attachment> images;
    bool isLoadingInitial = false;
    bool isLoadingMore = false;
    bool hasMore = true;
    /// The tapped image's index in `images`, valid once `anchorResolved`.
    int anchorIndex = 0;
    bool anchorResolved = false;
    /// The failure text of the last page request.
    std::optional<QString> error;

    bool operator==(const MediaGalleryState &) const = default;
};

/// The same image: by id when both have one, else by equal non-empty last path segments.
bool isSameAttachment(const Attachment &a, const Attachment &b);
/// The last path segment of a URL; "" for an empty one; the text itself when it
/// is no URL with a path.
QString attachmentUrlBasename(const QString &url);

/// The images of one conversation for the full-screen viewer, loaded from the
/// service 30 image messages a page. `open` finds the tapped image (reading at
/// most 20 pages); an image the service does not list, or a failed first page,
/// still opens, first in the list. UI thread.
class ConversationMediaGalleryNotifier final : public StateNotifier<MediaGalleryState> {
public:
    static constexpr int kPageSize = 30;
    static constexpr int kAnchorSearchPages = 20;

    ConversationMediaGalleryNotifier(std::shared_ptr<GetMessagesUseCase> getMessages, QString slug);

    /// Works once per notifier.
    [[nodiscard]] QCoro::Task<> open(Attachment tapped);
    /// The next page, unless one is loading or none is left.
    [[nodiscard]] QCoro::Task<> loadMore();

private:
    /// The failure text, or none (the page was added, or this notifier is gone).
    [[nodiscard]] QCoro::Task<std::optional<QString>> fetchPage(int page);

    std::shared_ptr<GetMessagesUseCase> m_getMessages;
    QString m_slug;
    int m_nextPage = 1;
    bool m_opened = false;
    AliveGuard m_alive;
};

extern const NotifierProvider<ConversationMediaGalleryNotifier>::family<QString>
    conversationMediaGalleryProvider;

} // namespace tavrin
