/*
 * Pushes the conversation events that follow a chat request, on the private user channels of the
 * people concerned. Each request the HTTP server reports is looked at through a zero-length timer,
 * matched by method and path, and the event is built from what the model then holds rather than
 * from the request body. Creations and updates go to the members of the conversation, archiving to
 * the user who asked for it.
 */
#include "fake_service/conversation_list_routes.h"

#include "fake_service/chat_routes.h"
#include "fake_service/fake_http_server.h"
#include "fake_service/fake_pusher_server.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

void pushConversationListEvent(FakeService &service, const QStringList &userIds,
                               const QString &event, const QJsonObject &data)
{
    for (const QString &userId : userIds)
        service.pusher().trigger(u"private-App.Models.User."_s + userId, event, data);
}

void afterConversationRequest(FakeService &service, const std::shared_ptr<FakeChatModel> &model,
                              const FakeRequest &request)
{
    if (request.method != "POST" || !request.userId)
        return;
    // Drops the API prefix so that the patterns see the route alone;
    // "/conversation/team/unarchive" then yields the slug "team" and the word "unarchive".
    const QString path = request.path.mid(service.apiPath(QString()).size());
    static const QRegularExpression archivePath(u"^/conversation/([^/]+)/(archive|unarchive)$"_s);
    static const QRegularExpression updatePath(u"^/conversation/([^/]+)$"_s);
    if (path == u"/conversation/create"_s) {
        if (model->conversations.isEmpty())
            return;
        const QJsonObject created = model->conversations.last();
        const QString slug = created.value(u"slug"_s).toString();
        pushConversationListEvent(service, model->members(slug), u"NewConversation"_s,
                                  QJsonObject{{u"data"_s, created}});
        return;
    }
    if (const QRegularExpressionMatch archive = archivePath.match(path); archive.hasMatch()) {
        const std::optional<QJsonObject> row = model->conversation(archive.captured(1));
        if (!row)
            return;
        // The answer's status is not known here, so the stored flag tells whether the request took
        // effect: after "unarchive" is_archived must be false, or no event goes out.
        const bool archived = archive.captured(2) == u"archive"_s;
        if (row->value(u"is_archived"_s).toBool() != archived)
            return;
        pushConversationListEvent(
            service, {*request.userId},
            archived ? u"ConversationArchived"_s : u"ConversationUnarchived"_s,
            QJsonObject{{u"id"_s, row->value(u"id"_s)}, {u"slug"_s, row->value(u"slug"_s)}});
        return;
    }
    if (const QRegularExpressionMatch update = updatePath.match(path);
        update.hasMatch() && update.captured(1) != u"create"_s) {
        if (const std::optional<QJsonObject> row = model->conversation(update.captured(1)))
            pushConversationListEvent(service, model->members(update.captured(1)),
                                      u"ConversationModified"_s, QJsonObject{{u"data"_s, *row}});
    }
}

} // namespace

void installConversationListEvents(FakeService &service, std::shared_ptr<FakeChatModel> model)
{
    // The service is the context of both the connection and the timer, so this raw pointer is not
    // used once the service is destroyed; the captures keep the model alive.
    FakeService *where = &service;
    QObject::connect(&service.api(), &FakeHttpServer::requestReceived, &service,
                     [where, model](const FakeRequest &request) {
                         // After the handler has answered and changed the model.
                         QTimer::singleShot(0, where, [where, model, request] {
                             afterConversationRequest(*where, model, request);
                         });
                     });
}

} // namespace tavrin::test
