/*
 * Gives the default bodies of the two targets through which socket events reach the conversation
 * lists and the other features. Actions have empty bodies, and questions get a neutral answer:
 * false, an empty string or nullopt. Only readConversation and readCompanyId do real work, reading
 * the payload they are given and turning its id into text through socketIdText.
 */
#include "core/socket/routing/conversation_list_socket_target.h"
#include "core/socket/routing/feature_socket_target.h"

#include "core/socket/socket_payload.h"

using namespace Qt::StringLiterals;

// The bases stand in until each feature installs its own target: they
// change nothing, so events for a feature that is not built are dropped.

namespace tavrin {

ConversationListSocketTarget::~ConversationListSocketTarget() = default;

SocketConversation ConversationListSocketTarget::readConversation(const QJsonObject &conversation)
{
    // Both shapes read alike: {"data": {"id": 7, "slug": "a"}} and {"id": 7, "slug": "a"} each
    // give id "7" and slug "a".
    const QJsonObject map = conversation.value(u"data"_s).isObject()
                                ? conversation.value(u"data"_s).toObject()
                                : conversation;
    SocketConversation read;
    read.id = socketIdText(map.value(u"id"_s));
    // Unlike the id, a slug or ai_action that is missing or not a string becomes an empty string;
    // a number is not converted.
    read.slug = map.value(u"slug"_s).toString();
    read.aiAction = map.value(u"ai_action"_s).toString();
    return read;
}

bool ConversationListSocketTarget::insertNewConversation(const QJsonObject &,
                                                         const std::optional<QString> &)
{
    return false;
}

void ConversationListSocketTarget::updateConversationFromSocket(const ConversationListKey &,
                                                                const QJsonObject &, bool)
{
}

void ConversationListSocketTarget::removeConversationBySlug(const ConversationListKey &,
                                                            const QString &)
{
}

QString ConversationListSocketTarget::activeChatSlug()
{
    return {};
}

std::optional<bool> ConversationListSocketTarget::roomKnowsMessage(const QString &, const QString &)
{
    // Neither yes nor no: without a room to ask, it is unknown whether the message is there.
    return std::nullopt;
}

bool ConversationListSocketTarget::archivedListLoaded()
{
    return false;
}

void ConversationListSocketTarget::reloadArchivedFirstPage() {}
void ConversationListSocketTarget::removeArchivedLocal(const QString &) {}
void ConversationListSocketTarget::invalidateConversationRoster(const QString &) {}
void ConversationListSocketTarget::onBuzzReceived(const QString &, const QString &, bool) {}

FeatureSocketTarget::~FeatureSocketTarget() = default;

void FeatureSocketTarget::recheckNoteListIfShown() {}
void FeatureSocketTarget::recheckMeetingMinuteListIfShown() {}

QCoro::Task<> FeatureSocketTarget::reloadForcedMemories()
{
    // The co_return makes this body a coroutine, so callers get a task they can await; an empty
    // body would return none.
    co_return;
}

QString FeatureSocketTarget::readCompanyId(const QJsonObject &company)
{
    return socketIdText(company.value(u"id"_s));
}

void FeatureSocketTarget::onNewCompanyReceived(const QJsonObject &) {}
void FeatureSocketTarget::invalidateProfile() {}
void FeatureSocketTarget::invalidateGoogleCalendar() {}

QCoro::Task<std::optional<SocketRole>> FeatureSocketTarget::refetchCurrentRole()
{
    co_return std::nullopt;
}

void FeatureSocketTarget::updateCurrentCompanyRole(const SocketRole &) {}

} // namespace tavrin
