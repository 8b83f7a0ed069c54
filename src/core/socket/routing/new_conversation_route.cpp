/*
 * Decides where a pushed new conversation goes without changing any state: the result is an
 * insert, a skip with its reason, a refetch or a failure. The frame's members are read first, so a
 * wrong JSON type fails before any routing. Then the company is compared, and
 * resolveConversationListType picks the list kind. The order matters, because the company
 * comparison dereferences both ids and relies on the refetch return before it.
 */
#include "core/socket/routing/new_conversation_route.h"

#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kRouteFeedAction = u"feed"_s;
const QString kRouteNoneAction = u"none"_s;

/// A text member: absent or null gives none; another type is a failure.
std::optional<std::optional<QString>> optionalText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // The outer optional tells whether the type was right, the inner one whether there is a text:
    // a missing "ai_action" gives a filled outer with an empty inner, while the number 5 gives an
    // empty outer.
    if (value.isUndefined() || value.isNull())
        return std::optional<QString>();
    if (!value.isString())
        return std::nullopt;
    return std::optional<QString>(value.toString());
}

/// A boolean member: absent or null gives false; another type is a failure.
std::optional<bool> optionalFlag(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return false;
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

Failure wrongType(const QString &key)
{
    return Failure{u"new conversation frame: \""_s + key + u"\" has the wrong type"_s};
}

} // namespace

Result<std::optional<ConversationListType>>
resolveConversationListType(const QJsonObject &conversation)
{
    using Answer = Result<std::optional<ConversationListType>>;
    const auto action = optionalText(conversation, u"ai_action"_s);
    if (!action)
        return Answer::failure(wrongType(u"ai_action"_s));
    const std::optional<bool> external = optionalFlag(conversation, u"is_external_enabled"_s);
    if (!external)
        return Answer::failure(wrongType(u"is_external_enabled"_s));
    // An absent action is an empty optional, which equals neither constant, so it falls through to
    // the answer without a list.
    if (*action == kRouteFeedAction)
        return Answer::success(ConversationListType::Report);
    if (*action == kRouteNoneAction)
        return Answer::success(*external ? ConversationListType::Client
                                         : ConversationListType::Chat);
    return Answer::success(std::nullopt);
}

Result<NewConversationRoute>
resolveNewConversationRoute(const std::optional<QString> &currentCompanyId,
                            const QJsonObject &payload)
{
    using Answer = Result<NewConversationRoute>;
    const auto companyId = optionalText(payload, u"company_id"_s);
    if (!companyId)
        return Answer::failure(wrongType(u"company_id"_s));
    const auto action = optionalText(payload, u"ai_action"_s);
    if (!action)
        return Answer::failure(wrongType(u"ai_action"_s));
    const std::optional<bool> externalFlag = optionalFlag(payload, u"is_external_enabled"_s);
    if (!externalFlag)
        return Answer::failure(wrongType(u"is_external_enabled"_s));

    // The flag counts only together with "none"; a "feed" frame with the flag set is still tied to
    // its company.
    const bool isExternal = *action == kRouteNoneAction && *externalFlag;
    // Both ids must be present from here on for a conversation that is not external, or the
    // comparison below would dereference an empty optional.
    if (!isExternal && (!currentCompanyId || !*companyId))
        return Answer::success(RefetchAfterSlimFrame{});
    // A "none" frame without the flag cannot tell a client conversation from a chat.
    if (*action == kRouteNoneAction && !payload.contains(u"is_external_enabled"_s))
        return Answer::success(RefetchAfterSlimFrame{});
    // External conversations are taken whatever their company.
    if (!isExternal && **companyId != *currentCompanyId)
        return Answer::success(SkipConversationFrame{u"for another company — ignored"_s});

    Result<std::optional<ConversationListType>> listType = resolveConversationListType(payload);
    if (listType.isFailure())
        return Answer::failure(*listType.failure());
    // Reached by an action other than "feed" and "none", or by no action, which shows as an empty
    // name in the reason.
    if (!*listType.data()) {
        return Answer::success(SkipConversationFrame{
            u"unknown aiAction \""_s + action->value_or(QString()) + u"\" — skipping"_s});
    }
    // An external conversation can get here without a current company. The lookup is given the
    // current company, not the frame's "company_id".
    const std::optional<ConversationListKey> key =
        conversationListKeyOrNull(currentCompanyId, **listType.data());
    if (!key)
        return Answer::success(SkipConversationFrame{u"has no list to land in — skipping"_s});
    return Answer::success(InsertIntoList{*key, payload});
}

} // namespace tavrin
