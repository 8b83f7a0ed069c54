/*
 * Loads one conversation's images page by page through GetMessagesUseCase and finds the tapped
 * image among them. open() reads page 1 through fetchPage() and keeps fetching until the image
 * turns up, a page fails, the pages run out or the search limit is reached; loadMore() later
 * appends one page at a time. fetchPage() merges each page into the state and moves m_nextPage on.
 * Every update copies state(), edits the copy and passes it to setState(); after a wait the copy
 * is taken afresh, so changes made meanwhile are kept.
 */
#include "features/chat/domain/conversation_media_gallery.h"

#include "core/logging/dev_log.h"
#include "features/chat/domain/media_gallery_logging.h"
#include "features/chat/domain/message_use_cases.h"

#include <QSet>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

constexpr QStringView kMediaGalleryComponent = u"MediaGallery";

QString attachmentUrlBasename(const QString &url)
{
    if (url.isEmpty())
        return QString();
    const QUrl parsed(url);
    if (parsed.isValid()) {
        // Only the path counts, so a query does not matter: "/files/a/cat.jpg?v=2" gives
        // "cat.jpg".
        const QStringList segments = parsed.path().split(u'/', Qt::SkipEmptyParts);
        if (!segments.isEmpty())
            return segments.last();
    }
    return url;
}

bool isSameAttachment(const Attachment &a, const Attachment &b)
{
    // Two ids decide alone: common file names ("image.jpg") must not merge images.
    if (!a.id.isEmpty() && !b.id.isEmpty())
        return a.id == b.id;
    // With an id missing on either side only the names count, so the match is not transitive: an
    // image without an id can match two images whose ids differ.
    const QString base = attachmentUrlBasename(a.fileUrl);
    return !base.isEmpty() && base == attachmentUrlBasename(b.fileUrl);
}

namespace {

// The text that stands for an image when pages are merged. The prefixes keep the three kinds
// apart, so an id "cat.jpg" never equals a file name "cat.jpg".
QString mediaGalleryKeyOf(const Attachment &attachment)
{
    if (!attachment.id.isEmpty())
        return u"id:"_s + attachment.id;
    const QString base = attachmentUrlBasename(attachment.fileUrl);
    if (!base.isEmpty())
        return u"path:"_s + base;
    // Last resort without id and URL: name "cat.jpg" and size 2048 give "meta:cat.jpg:2048".
    // Images with neither name nor size all share "meta::", so only the first of them is kept.
    return u"meta:"_s + attachment.fileName.value_or(QString()) + u':' +
           (attachment.size ? QString::number(*attachment.size) : QString());
}

QList<Attachment> mediaGalleryImagesOf(QList<ChatMessage> messages)
{
    // The list is a by-value copy, so sorting leaves the caller's page alone. Equal times fall
    // back to the id, because std::sort does not keep the order of equal elements.
    std::sort(messages.begin(), messages.end(), [](const ChatMessage &a, const ChatMessage &b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt > b.createdAt;
        return a.id > b.id;
    });
    QList<Attachment> images;
    for (const ChatMessage &message : std::as_const(messages)) {
        if (message.isDeleted)
            continue;
        for (const Attachment &attachment : message.attachments) {
            if (attachment.type == AttachmentType::Image && !attachment.isPurged)
                images.append(attachment);
        }
    }
    return images;
}

int mediaGalleryIndexOf(const QList<Attachment> &images, const Attachment &tapped)
{
    for (qsizetype i = 0; i < images.size(); ++i) {
        if (isSameAttachment(tapped, images[i]))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

ConversationMediaGalleryNotifier::ConversationMediaGalleryNotifier(
    std::shared_ptr<GetMessagesUseCase> getMessages, QString slug)
    : StateNotifier(MediaGalleryState{})
    , m_getMessages(std::move(getMessages))
    , m_slug(std::move(slug))
{
}

QCoro::Task<std::optional<QString>> ConversationMediaGalleryNotifier::fetchPage(int page)
{
    // Taken before the first suspension: the notifier can be destroyed during the wait, and no
    // member may be touched afterwards unless this token still holds.
    const AliveToken galleryAlive = m_alive.token();
    MessagePagingRepository::HistoryQuery query;
    query.slug = m_slug;
    query.page = page;
    query.perPage = kPageSize;
    query.type = {u"image"_s};
    query.search = true;
    // The local pointer keeps the use case alive in the coroutine frame even if the notifier goes
    // away mid-request.
    const std::shared_ptr<GetMessagesUseCase> useCase = m_getMessages;
    auto call = useCase->call(std::move(query));
    Result<PaginatedMessages> answer = co_await std::move(call);
    if (!galleryAlive)
        co_return std::nullopt;
    // A failure leaves the images, hasMore and m_nextPage as they were, so the next request asks
    // for the same page again.
    if (const Failure *failure = answer.failure()) {
        devLog(lcChatMediaGallery(), kMediaGalleryComponent,
               QStringLiteral("Media gallery page %1 failed").arg(page));
        QString text = failure->message;
        co_return text;
    }
    const PaginatedMessages &loaded = *answer.data();
    MediaGalleryState next = state();
    // Rebuilt from the images already held, so an image that comes again on a later page is
    // skipped and the first copy keeps its place.
    QSet<QString> keys;
    for (const Attachment &image : std::as_const(next.images))
        keys.insert(mediaGalleryKeyOf(image));
    int added = 0;
    for (const Attachment &image : mediaGalleryImagesOf(loaded.messages)) {
        const QString key = mediaGalleryKeyOf(image);
        if (keys.contains(key))
            continue;
        keys.insert(key);
        next.images.append(image);
        ++added;
    }
    // Counted from the page the service reports, not from the one asked for: a reported page 3
    // makes the next request page 4.
    m_nextPage = static_cast<int>(loaded.meta.currentPage) + 1;
    // An explicit next-link answer wins; without one, page 2 of 3 has more and page 3 of 3 has
    // not.
    next.hasMore = loaded.meta.hasNextLink.value_or(loaded.meta.currentPage < loaded.meta.lastPage);
    devLog(lcChatMediaGallery(), kMediaGalleryComponent,
           QStringLiteral("Media gallery page %1: +%2 images (total %3, hasMore=%4)")
               .arg(page)
               .arg(added)
               .arg(next.images.size())
               .arg(next.hasMore ? QStringLiteral("true") : QStringLiteral("false")));
    setState(std::move(next));
    co_return std::nullopt;
}

QCoro::Task<> ConversationMediaGalleryNotifier::open(Attachment tapped)
{
    if (m_opened)
        co_return;
    // Set before the first wait, so a second call made while the first is still loading returns
    // too.
    m_opened = true;
    const AliveToken galleryAlive = m_alive.token();
    MediaGalleryState loading = state();
    // Stays true through the whole anchor search. That keeps loadMore() out, which would otherwise
    // request the same m_nextPage at the same time.
    loading.isLoadingInitial = true;
    loading.error.reset();
    setState(std::move(loading));

    auto first = fetchPage(1);
    const std::optional<QString> firstFailure = co_await std::move(first);
    if (!galleryAlive)
        co_return;
    if (firstFailure) {
        MediaGalleryState failed = state();
        failed.images = {tapped};
        failed.anchorIndex = 0;
        failed.anchorResolved = true;
        // Ends paging: loadMore() returns at once after a failed first page.
        failed.hasMore = false;
        failed.isLoadingInitial = false;
        failed.error = firstFailure;
        setState(std::move(failed));
        co_return;
    }
    // `pages` starts at 1 for the page already read, so a limit of 20 allows 19 further requests.
    // The state is read anew on each turn because fetchPage() has just extended it.
    for (int pages = 1; mediaGalleryIndexOf(state().images, tapped) < 0 && state().hasMore &&
                        pages < kAnchorSearchPages;
         ++pages) {
        auto further = fetchPage(m_nextPage);
        const std::optional<QString> failure = co_await std::move(further);
        if (!galleryAlive)
            co_return;
        // A later failure only ends the search; the images loaded so far stay and the anchor is
        // settled with them.
        if (failure)
            break;
    }
    MediaGalleryState resolved = state();
    const int index = mediaGalleryIndexOf(resolved.images, tapped);
    devLog(lcChatMediaGallery(), kMediaGalleryComponent,
           QStringLiteral("Anchor resolve: index %1 of %2").arg(index).arg(resolved.images.size()));
    if (index < 0) {
        devLog(
            lcChatMediaGallery(), kMediaGalleryComponent,
            QStringLiteral("Tapped image not found in media endpoint; anchoring on it directly"));
        // Prepending moves the other images up by one, which is harmless here because the anchor
        // is set only now. Later pages must be appended, or anchorIndex would point at another
        // image.
        resolved.images.prepend(tapped);
        resolved.anchorIndex = 0;
    } else {
        resolved.anchorIndex = index;
    }
    resolved.anchorResolved = true;
    resolved.isLoadingInitial = false;
    setState(std::move(resolved));
}

QCoro::Task<> ConversationMediaGalleryNotifier::loadMore()
{
    // Nothing suspends between this check and setting isLoadingMore, so two calls on the UI thread
    // cannot both pass.
    if (state().isLoadingMore || state().isLoadingInitial || !state().hasMore)
        co_return;
    const AliveToken galleryAlive = m_alive.token();
    MediaGalleryState loading = state();
    loading.isLoadingMore = true;
    setState(std::move(loading));
    auto page = fetchPage(m_nextPage);
    const std::optional<QString> failure = co_await std::move(page);
    if (!galleryAlive)
        co_return;
    MediaGalleryState done = state();
    done.isLoadingMore = false;
    // Assigned on success too, which clears the text of an earlier failure.
    done.error = failure;
    setState(std::move(done));
}

// Each slug has a notifier of its own, so page position and anchor are not shared between
// conversations.
const NotifierProvider<ConversationMediaGalleryNotifier>::family<QString>
    conversationMediaGalleryProvider{[](Ref &ref, const QString &slug) {
                                         return std::make_unique<ConversationMediaGalleryNotifier>(
                                             ref.watch(getMessagesUseCaseProvider), slug);
                                     },
                                     kAutoDispose};

} // namespace tavrin
