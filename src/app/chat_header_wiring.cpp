/*
 * Supplies the chat feature with what it needs from presence, member and conversation screens,
 * without the chat depending on them directly. Presence flows from a shared map through a
 * per-member watch into a callback; the other entries turn a chat request into a side sheet, a
 * profile card or an opened conversation. The port's functions keep a raw pointer to the session
 * container, which therefore has to outlive them.
 */
#include "app/chat_header_wiring.h"

#include "app/root/area_registry.h"
#include "core/async/detached_task.h"
#include "core/socket/routing/active_now_status.h"
#include "core/state/provider_container.h"
#include "core/state/ref.h"
#include "core/state/subscription.h"
#include "features/chat/data/active_now_socket_router.h"
#include "features/chat/domain/chat_header_port.h"
#include "features/chat/domain/sender_profile_port.h"
#include "features/conversations/presentation/conversation_list_drivers.h"
#include "features/conversations/presentation/conversation_opener.h"
#include "features/member/presentation/group_info_side_sheet.h"
#include "features/member/presentation/invite_member_stepper_side_sheet.h"
#include "features/member/presentation/members_side_sheet.h"
#include "features/member/presentation/profile_quick_view.h"

#include <QPointer>

// This file reads the session's presence map, whose record shares its name
// with the chat domain's own presence record: it stays out of unity batches
// (see CMakeLists.txt) and includes nothing of the chat domain's records.

namespace tavrin {

namespace {

// The presence checks of one member and the map's listener, held together.
struct ChatHeaderPresenceWatch {
    // Members are destroyed in reverse order, so the map's listener goes first and the member's
    // checks after it.
    Subscription driver;
    Subscription status;
};

std::optional<ChatPeerPresence> chatHeaderPresenceOf(ProviderContainer &session,
                                                     const QString &memberId)
{
    // A one-time read is enough here, because the watch calls this function again whenever the map
    // changes.
    const QHash<QString, ActiveNowStatus> &known = session.read(activeNowStatusProvider);
    const auto found = known.constFind(memberId);
    // No entry means the presence is not known, which the caller can tell apart from a known
    // member who is away.
    if (found == known.constEnd())
        return std::nullopt;
    // Only Available counts as active; any other status becomes false and keeps its last active
    // time.
    return ChatPeerPresence{found->presenceStatus == PresenceStatus::Available,
                            found->lastActiveAt};
}

ChatHeaderPort chatHeaderPort(ProviderContainer *session)
{
    ChatHeaderPort port;
    // The caller gets an untyped handle that still destroys the right type. Both subscriptions
    // live as long as some copy of it does, so dropping the handle at once would end the watch.
    port.watchPresence = [session](QString memberId,
                                   std::function<void(std::optional<ChatPeerPresence>)> onChange)
        -> std::shared_ptr<void> {
        auto watch = std::make_shared<ChatHeaderPresenceWatch>();
        // The callback is empty because the value is of no use here: listening is what keeps this
        // member's presence driver in use.
        watch->driver = session->listen(activeNowDriverProvider(memberId),
                                        [](const std::shared_ptr<void> &) {});
        // The map covers all known members, so this also fires when somebody else's entry changes,
        // and onChange may receive the same presence twice in a row.
        watch->status =
            session->listen(activeNowStatusProvider,
                            [session, memberId, onChange](const QHash<QString, ActiveNowStatus> &) {
                                onChange(chatHeaderPresenceOf(*session, memberId));
                            });
        // Delivers the present state at once instead of waiting for the next change. The caller's
        // callback therefore runs before it has received the handle.
        onChange(chatHeaderPresenceOf(*session, memberId));
        return watch;
    };
    // The request is taken by value, so its texts can be moved into the options, which the
    // detached task then takes over.
    port.openGroupInfo = [session](QWidget *context, ChatGroupInfoRequest request) {
        GroupInfoOptions options;
        options.slug = std::move(request.slug);
        options.conversationId = std::move(request.conversationId);
        options.name = std::move(request.name);
        options.photo = std::move(request.photo);
        options.avatarLetter = std::move(request.avatarLetter);
        options.isBaseConversation = request.isBaseConversation;
        options.isExternalEnabled = request.isExternalEnabled;
        startDetached(showGroupInfoSideSheet(*session, context, std::move(options)));
    };
    port.inviteMembers = [session](QWidget *context, QString slug, bool isExternal) {
        startDetached(showInviteMemberStepper(*session, context, std::move(slug), isExternal));
    };
    port.openMembers = [session](QWidget *context, QString slug, bool isExternal) {
        startDetached(showMembersSideSheet(*session, context, std::move(slug), isExternal));
    };
    return port;
}

} // namespace

std::vector<Override> chatHeaderOverrides()
{
    return {chatHeaderPortProvider.overrideWith(
                [](Ref &ref) { return chatHeaderPort(&ref.container()); }),
            // A sender's avatar in the painted list shows the member's card.
            senderProfileCardFactoryProvider.overrideWith([](Ref &) {
                return SenderProfileCardFactory(
                    [](ProviderContainer &container, const SenderProfileRequest &request) {
                        // Built without a parent, so whoever called the factory has to place the
                        // card or take ownership of it.
                        return static_cast<QWidget *>(new ProfileQuickView(
                            container,
                            ProfileQuickViewTarget{request.conversationSlug, request.userId,
                                                   request.name, request.photo},
                            ProfileQuickView::Form::card));
                    });
            }),
            // A personal chat the member screens start opens like any other:
            // selected in the home on desktop windows, pushed on narrow ones.
            personalChatOpenerProvider.overrideWithValue(PersonalChatOpener(
                [](ProviderContainer &container, QWidget *context, QString slug) {
                    // Without a context widget nothing opens. The guarded pointer turns null if
                    // the widget is destroyed while the conversation is still being opened.
                    if (context)
                        startDetached(openConversationBySlug(container, QPointer<QWidget>(context),
                                                             std::move(slug)),
                                      context, [] {});
                }))};
}

void addChatHeaderRows(AreaRegistry &rows)
{
    // The router fills the presence side that the header's watch depends on, so the two belong
    // together.
    rows.addSocketRouter(QStringLiteral("chat_header"), activeNowSocketProvider);
}

} // namespace tavrin
