/*
 * Keeps message drafts in memory and answers the requests that list, create, update, send and
 * delete them. A write request is turned into a form, checked against the chat's rosters and only
 * then applied, so a refused request leaves the store as it was. The handlers share one store,
 * which is also returned to the caller, and sending moves the text from there into the chat model
 * and out as a push event.
 */
#include "fake_service/draft_routes.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

// The optional fields keep a part that was not sent apart from one sent empty: the first becomes
// JSON null, the second an empty string.
struct FakeDraftForm {
    QString slug;
    QString message;
    QStringList uploadIds;
    std::optional<QString> replyToId;
    std::optional<QString> scheduledAt;
};

FakeDraftForm fakeDraftForm(const FakeRequest &request)
{
    // Parts with other names are skipped. A repeated single field keeps its last value, while each
    // "upload_ids[]" part adds one entry in the order sent.
    FakeDraftForm form;
    for (const FakeFormPart &part : request.formParts()) {
        const QString value = QString::fromUtf8(part.content);
        if (part.name == "slug")
            form.slug = value;
        else if (part.name == "message")
            form.message = value;
        else if (part.name == "upload_ids[]")
            form.uploadIds.append(value);
        else if (part.name == "reply_to_id")
            form.replyToId = value;
        else if (part.name == "scheduled_at")
            form.scheduledAt = value;
    }
    return form;
}

QJsonValue fakeDraftOptional(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// Overwrites the whole editable part of the draft and merges nothing: a form without "reply_to_id"
// sets it to null, and one without uploads empties the list. The id, the author and the creation
// time stay as put() wrote them.
void fakeDraftApply(QJsonObject &draft, const FakeDraftForm &form, FakeChatModel &chat)
{
    const std::optional<QJsonObject> conversation = chat.conversation(form.slug);
    // A default QJsonValue is null, so the key is still there when the chat knows no such
    // conversation.
    draft.insert(u"conversation_id"_s, conversation ? conversation->value(u"id"_s) : QJsonValue());
    draft.insert(u"conversation_slug"_s, form.slug);
    draft.insert(u"message"_s, form.message);
    draft.insert(u"upload_ids"_s, QJsonArray::fromStringList(form.uploadIds));
    draft.insert(u"reply_to_id"_s, fakeDraftOptional(form.replyToId));
    draft.insert(u"scheduled_at"_s, fakeDraftOptional(form.scheduledAt));
}

// The caller's draft with the path's id; none for a 404.
QJsonObject *fakeOwnDraft(FakeDraftStore &store, const FakeRequest &request)
{
    // The pointer returned leads into the store's own list, so edits through it change the stored
    // draft. It holds only until the list is next changed. Another user's draft is passed over
    // just like an unknown id.
    for (QJsonObject &draft : store.drafts) {
        if (draft.value(u"id"_s).toString() == request.params.value(u"id"_s) &&
            draft.value(u"user_id"_s).toString() == request.userId.value_or(QString()))
            return &draft;
    }
    return nullptr;
}

std::optional<FakeResponse> fakeDraftFormRefusal(const FakeDraftForm &form,
                                                 const FakeRequest &request, FakeChatModel &chat)
{
    // Membership is checked first, so a form that fails on both counts gets the slug message.
    if (!chat.isMember(form.slug, request.userId.value_or(QString())))
        return FakeResponse::message(422, u"The selected slug is invalid."_s);
    // Trimming makes a message of spaces alone count as empty.
    if (form.message.trimmed().isEmpty())
        return FakeResponse::message(422, u"The message field is required."_s);
    return std::nullopt;
}

} // namespace

QJsonObject FakeDraftStore::put(const QString &slug, const QString &userId, const QString &message)
{
    // The counter only goes up here, so the id of a deleted draft is not given out again.
    QJsonObject draft{{u"id"_s, QString::number(nextDraftId++)},
                      {u"user_id"_s, userId},
                      {u"conversation_slug"_s, slug},
                      {u"message_type"_s, u"text"_s},
                      {u"message"_s, message},
                      {u"upload_ids"_s, QJsonArray{}},
                      {u"attachments"_s, QJsonArray{}},
                      {u"reply_to_id"_s, QJsonValue::Null},
                      {u"scheduled_at"_s, QJsonValue::Null},
                      {u"created_at"_s, u"2024-03-01T09:00:00.000000Z"_s}};
    drafts.append(draft);
    // The caller gets a copy; changing it does not change the stored draft.
    return draft;
}

std::shared_ptr<FakeDraftStore> installDraftRoutes(FakeService &service,
                                                   std::shared_ptr<FakeChatModel> chat)
{
    auto store = std::make_shared<FakeDraftStore>();

    service.route("GET", u"/message-drafts"_s, [store](const FakeRequest &request) -> FakeAnswer {
        const QString slug = request.query.queryItemValue(u"conversation_slug"_s);
        // toInt() gives 0 for a missing or unreadable number, which is raised to 1. A request
        // without "per_page" therefore gets one draft a page, and the division below never meets a
        // zero.
        const int page = std::max(1, request.query.queryItemValue(u"page"_s).toInt());
        const int perPage = std::max(1, request.query.queryItemValue(u"per_page"_s).toInt());
        QList<QJsonObject> mine;
        for (const QJsonObject &draft : store->drafts) {
            // Comparing with an empty optional is false, so a request without a user lists
            // nothing.
            if (draft.value(u"user_id"_s).toString() == request.userId &&
                (slug.isEmpty() || draft.value(u"conversation_slug"_s).toString() == slug))
                mine.append(draft);
        }
        QJsonArray rows;
        // With 5 drafts, page 3 and 2 per page, the loop starts at index 4 and adds one row. A
        // page past the end gives an empty list.
        for (qsizetype i = qsizetype(page - 1) * perPage; i < mine.size() && rows.size() < perPage;
             ++i)
            rows.append(mine[i]);
        // Rounds up: 5 drafts at 2 per page give (5 + 1) / 2 = 3. With no drafts the result would
        // be 0, so it is raised to 1.
        const qsizetype lastPage = std::max<qsizetype>(1, (mine.size() + perPage - 1) / perPage);
        return FakeResponse::json(
            QJsonObject{{u"data"_s, rows},
                        {u"meta"_s, QJsonObject{{u"current_page"_s, page},
                                                {u"last_page"_s, qint64(lastPage)},
                                                {u"per_page"_s, perPage},
                                                {u"total"_s, qint64(mine.size())}}}});
    });

    service.route("POST", u"/message-drafts"_s,
                  [store, chat](const FakeRequest &request) -> FakeAnswer {
                      const FakeDraftForm form = fakeDraftForm(request);
                      if (auto refused = fakeDraftFormRefusal(form, request, *chat))
                          return *refused;
                      QJsonObject draft =
                          store->put(form.slug, request.userId.value_or(QString()), form.message);
                      fakeDraftApply(draft, form, *chat);
                      // put() stored the draft before the form's other fields were applied to the
                      // copy, so the finished copy replaces the entry just appended.
                      store->drafts.last() = draft;
                      return FakeResponse::json(QJsonObject{{u"data"_s, draft}}, 201);
                  });

    service.route("POST", u"/message-drafts/{id}"_s,
                  [store, chat](const FakeRequest &request) -> FakeAnswer {
                      // Ownership comes before the form check, so a foreign or unknown id gives
                      // 404 even when the form is bad too.
                      QJsonObject *draft = fakeOwnDraft(*store, request);
                      if (!draft)
                          return FakeResponse::notFound();
                      const FakeDraftForm form = fakeDraftForm(request);
                      if (auto refused = fakeDraftFormRefusal(form, request, *chat))
                          return *refused;
                      fakeDraftApply(*draft, form, *chat);
                      return FakeResponse::json(QJsonObject{{u"data"_s, *draft}});
                  });

    service.route("POST", u"/message-drafts/{id}/send"_s,
                  [&service, store, chat](const FakeRequest &request) -> FakeAnswer {
                      QJsonObject *draft = fakeOwnDraft(*store, request);
                      if (!draft)
                          return FakeResponse::notFound();
                      const FakeDraftForm form = fakeDraftForm(request);
                      if (auto refused = fakeDraftFormRefusal(form, request, *chat))
                          return *refused;
                      // The room gets the text of this request's form, not the text saved in the
                      // draft, so the last edits go out without an update first.
                      const QJsonObject message =
                          chat->putMessage(form.slug, QJsonObject{{u"sender_id"_s, *request.userId},
                                                                  {u"message"_s, form.message},
                                                                  {u"type"_s, u"text"_s}});
                      // The id is copied out before the removal, because draft points into the
                      // list that removeIf changes.
                      const QString id = draft->value(u"id"_s).toString();
                      store->drafts.removeIf([&id](const QJsonObject &row) {
                          return row.value(u"id"_s).toString() == id;
                      });
                      // Pushed after the message is in the chat model, so a client that reacts by
                      // reloading can find it there.
                      service.pusher().trigger(u"presence-chat."_s + form.slug, u"NewMessage"_s,
                                               QJsonObject{{u"data"_s, message}});
                      return FakeResponse::json(QJsonObject{{u"message"_s, u"draft_sent"_s}});
                  });

    service.route("DELETE", u"/message-drafts/{id}"_s,
                  [store](const FakeRequest &request) -> FakeAnswer {
                      const QJsonObject *draft = fakeOwnDraft(*store, request);
                      if (!draft)
                          return FakeResponse::notFound();
                      // As when sending, the id has to outlive the list entry it came from.
                      const QString id = draft->value(u"id"_s).toString();
                      store->drafts.removeIf([&id](const QJsonObject &row) {
                          return row.value(u"id"_s).toString() == id;
                      });
                      return FakeResponse::raw(204, {});
                  });

    return store;
}

} // namespace tavrin::test
