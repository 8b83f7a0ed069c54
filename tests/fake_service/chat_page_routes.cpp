/*
 * Forwards a message by copying it between two conversations of the shared chat model. The handler
 * finds the original by id, checks that the caller belongs to both the source and the target, then
 * strips what identifies the original and stores the rest as a new message. It pushes no event.
 */
#include "fake_service/chat_page_routes.h"

#include "fake_service/chat_routes.h"
#include "fake_service/fake_service.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin::test {

void installChatPageRoutes(FakeService &service, std::shared_ptr<FakeChatModel> model)
{
    service.route(
        "POST", u"/message/{id}/forward"_s, [model](const FakeRequest &request) -> FakeAnswer {
            const QString userId = request.userId.value_or(QString());
            const QString target = request.json().value(u"slug"_s).toString();
            if (target.isEmpty())
                return FakeResponse::message(422, u"Choose a conversation."_s);
            QString from;
            std::optional<QJsonObject> original =
                model->findMessage(request.params.value(u"id"_s), &from);
            // The order matters: findMessage fills `from` only when it finds the message, so the
            // membership test on it comes after.
            if (!original || !model->isMember(from, userId) || !model->isMember(target, userId))
                return FakeResponse::notFound();
            // putMessage fills in an id and times only where they are missing, so the copy gets
            // its own only if the original's are removed.
            original->remove(u"id"_s);
            original->remove(u"created_at"_s);
            original->remove(u"updated_at"_s);
            original->insert(u"sender_id"_s, userId);
            original->insert(u"is_forwarded"_s, true);
            return FakeResponse::json(
                QJsonObject{{u"data"_s, model->putMessage(target, *original)}}, 201);
        });
}

} // namespace tavrin::test
