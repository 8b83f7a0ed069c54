/*
 * Lists, creates, updates, sends and deletes message drafts through the service's HTTP API. Each
 * call awaits the response, maps a transport failure, checks the status code and only then reads
 * the body. Create and update share writeDraft, and sending uses the same form as they do. Send
 * and delete succeed with a message key instead of a draft. The override at the end makes
 * messageDraftRepositoryProvider build this implementation over the session's API service.
 */
#include "features/chat/data/message_draft_repository_impl.h"

#include "base_repositories/api/base_api_providers.h"
#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/time/clock.h"
#include "core/types/page_meta.h"
#include "features/chat/data/chat_remote_support.h"
#include "features/chat/data/logging.h"
#include "features/chat/domain/message_draft_use_cases.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kDraftRemoteComponent = u"MessageDraftRemoteDataSource";

MultipartField draftFormField(QByteArray name, const QString &value)
{
    return MultipartField::text(std::move(name), value.toUtf8());
}

// Delete and send answer a message key: the service's text, else the fixed
// key; a "message" of another kind is an answer this client cannot read.
Result<QString> draftMessageKey(const HttpResponse &response, const QString &fallback)
{
    // Callers have checked the status by now, so a body that is empty or not a JSON object still
    // counts as success. A 204, which carries no body, ends here with the fallback key.
    const std::optional<JsonTree> tree = chat_remote::parseBody(response);
    if (!tree || !tree->root().isObject())
        return Result<QString>::success(fallback);
    const JsonNode message = tree->root()["message"];
    if (!message.exists() || message.isNull())
        return Result<QString>::success(fallback);
    if (!message.isString())
        return chat_remote::unreadableAnswer();
    return Result<QString>::success(message.text());
}

} // namespace

// Optional fields are left out when unset, while `slug` and `message` are sent even if empty. Each
// upload id becomes its own `upload_ids[]` field, so two uploads give two fields. An unset upload
// list and an empty one produce the same form.
QList<MultipartField> messageDraftForm(const MessageDraftRepository::DraftWrite &draft)
{
    QList<MultipartField> fields{draftFormField("slug", draft.slug),
                                 draftFormField("message", draft.message)};
    for (const QString &id : draft.uploadIds.value_or(QStringList()))
        fields.append(draftFormField("upload_ids[]", id));
    if (draft.replyToId)
        fields.append(draftFormField("reply_to_id", *draft.replyToId));
    if (draft.scheduledAt)
        fields.append(draftFormField("scheduled_at", *draft.scheduledAt));
    return fields;
}

MessageDraftRepositoryImpl::MessageDraftRepositoryImpl(BaseAPIService &service, Clock &clock)
    : BaseAPIRepo(service)
    , m_clock(clock)
{
}

QCoro::Task<Result<PaginatedMessageDrafts>>
MessageDraftRepositoryImpl::getMessageDrafts(std::optional<int> page, std::optional<int> perPage,
                                             std::optional<QString> slug)
{
    QueryParams query;
    // An empty slug means no filter, just like an unset one, so drafts of a conversation are asked
    // for only by a real slug.
    if (slug && !slug->isEmpty())
        query.append({u"conversation_slug"_s, *slug});
    if (page)
        query.append({u"page"_s, *page});
    // The size is sent even when the caller gave none, so the page meta below is worked out with
    // the same size the service was asked for.
    const int pageSize = perPage.value_or(kDraftPageSize);
    query.append({u"per_page"_s, pageSize});
    auto request = get(ApiConstants::kMessageDrafts, std::move(query));
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure()) {
        devWarn(lcChatRemote(), kDraftRemoteComponent,
                u"Error fetching message drafts: "_s + failureLogText(*failure));
        co_return chat_remote::transportFailure(*failure);
    }
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to fetch drafts"_s};
    // A body of another shape is an empty page: the drafts are a side list.
    PaginatedMessageDrafts out;
    // Counts the elements as they arrived, including those skipped for not being objects. An array
    // of two drafts and a string gives 3 here but two drafts in the result.
    qint64 entries = 0;
    const std::optional<JsonTree> tree = chat_remote::parseBody(*response.data());
    if (tree && tree->root().isObject() && tree->root()["data"].isArray()) {
        // Read once, so that every draft on the page is parsed against the same moment.
        const Instant now = m_clock.now();
        for (const JsonNode &row : tree->root()["data"].children()) {
            ++entries;
            if (!row.isObject())
                continue;
            Result<MessageDraft> draft = MessageDraft::fromJson(row, now);
            // Stricter than the check above: an object that does not parse as a draft fails the
            // whole call, and the drafts already read are discarded.
            if (const Failure *failure = draft.failure()) {
                devWarn(lcChatRemote(), kDraftRemoteComponent,
                        u"Error fetching message drafts: "_s + failureLogText(*failure));
                co_return chat_remote::unreadableAnswer();
            }
            out.drafts.append(std::move(*draft.data()));
        }
    }
    // An unset page counts as page 1.
    out.meta = PageMeta::from(response.data()->data, pageSize, page.value_or(1), entries);
    devLog(lcChatRemote(), kDraftRemoteComponent,
           u"Parsed %1 drafts, page %2 of %3"_s.arg(out.drafts.size())
               .arg(out.meta.currentPage)
               .arg(out.meta.lastPage));
    co_return Result<PaginatedMessageDrafts>::success(std::move(out));
}

// Create and update differ only in the path and the text for a refused status. The parameters are
// taken by value so that they live in the coroutine across the co_await. Unlike in the list call,
// a body of another shape is a failure here, because the result has to carry the written draft.
QCoro::Task<Result<MessageDraft>>
MessageDraftRepositoryImpl::writeDraft(QString path, DraftWrite draft, QString refusedText)
{
    const QList<MultipartField> form = messageDraftForm(draft);
    auto request = postMultipart(std::move(path), form);
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure()) {
        devWarn(lcChatRemote(), kDraftRemoteComponent,
                u"Error writing draft: "_s + failureLogText(*failure));
        co_return chat_remote::transportFailure(*failure);
    }
    if (!chat_remote::accepted(*response.data(), {200, 201}))
        co_return Failure{refusedText};
    const std::optional<JsonTree> tree = chat_remote::parseBody(*response.data());
    if (!tree || !tree->root().isObject())
        co_return chat_remote::unreadableAnswer();
    Result<MessageDraft> written = MessageDraft::fromJson(tree->root(), m_clock.now());
    // No data means that parsing failed. The parser's own failure is replaced by the common
    // unreadable answer.
    if (!written.data())
        co_return chat_remote::unreadableAnswer();
    devLog(lcChatRemote(), kDraftRemoteComponent, u"Draft written: "_s + written.data()->id);
    co_return written;
}

QCoro::Task<Result<MessageDraft>> MessageDraftRepositoryImpl::createMessageDraft(DraftWrite draft)
{
    // Must come before the call below, which moves `draft` away and its slug with it.
    devLog(lcChatRemote(), kDraftRemoteComponent,
           u"Creating message draft for slug="_s + draft.slug);
    auto writing =
        writeDraft(ApiConstants::kMessageDrafts, std::move(draft), u"Failed to create draft"_s);
    co_return co_await std::move(writing);
}

QCoro::Task<Result<MessageDraft>> MessageDraftRepositoryImpl::updateMessageDraft(QString draftId,
                                                                                 DraftWrite draft)
{
    devLog(lcChatRemote(), kDraftRemoteComponent, u"Updating message draft "_s + draftId);
    auto writing = writeDraft(ApiConstants::messageDraft(draftId), std::move(draft),
                              u"Failed to update draft"_s);
    co_return co_await std::move(writing);
}

// The draft's fields travel with the request, not just its id, in the form that create and update
// use. On a 204 the caller gets "draft_sent_successfully".
QCoro::Task<Result<QString>> MessageDraftRepositoryImpl::sendMessageDraft(QString draftId,
                                                                          DraftWrite draft)
{
    devLog(lcChatRemote(), kDraftRemoteComponent, u"Sending message draft "_s + draftId);
    auto request = postMultipart(ApiConstants::messageDraftSend(draftId), messageDraftForm(draft));
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure()) {
        devWarn(lcChatRemote(), kDraftRemoteComponent,
                u"Error sending draft: "_s + failureLogText(*failure));
        co_return chat_remote::transportFailure(*failure);
    }
    if (!chat_remote::accepted(*response.data(), {200, 201, 204}))
        co_return Failure{u"Failed to send draft"_s};
    co_return draftMessageKey(*response.data(), u"draft_sent_successfully"_s);
}

QCoro::Task<Result<QString>> MessageDraftRepositoryImpl::deleteMessageDraft(QString draftId)
{
    devLog(lcChatRemote(), kDraftRemoteComponent, u"Deleting message draft "_s + draftId);
    auto request = deleteResource(ApiConstants::messageDraft(draftId));
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure()) {
        devWarn(lcChatRemote(), kDraftRemoteComponent,
                u"Error deleting draft: "_s + failureLogText(*failure));
        co_return chat_remote::transportFailure(*failure);
    }
    // Any other status is a failure, a 404 included, so a draft the service reports as not found
    // is not taken as deleted.
    if (!chat_remote::accepted(*response.data(), {200, 201, 204}))
        co_return Failure{u"Failed to delete draft"_s};
    co_return draftMessageKey(*response.data(), u"draft_deleted_successfully"_s);
}

// `baseUrl` is captured by value because the factory runs after this function has returned. The
// inner lambda holds `ref` by reference, so it may only run while that Ref is alive.
Override messageDraftRepositoryImplOverride(QString baseUrl)
{
    return messageDraftRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<MessageDraftRepository> {
            return overSessionApi<MessageDraftRepository>(
                ref, baseUrl, [&ref](BaseAPIService &api) {
                    return std::make_shared<MessageDraftRepositoryImpl>(api, ref.clock());
                });
        });
}

} // namespace tavrin
