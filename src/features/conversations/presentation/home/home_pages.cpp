/*
 * Turns a conversation into the page that opens for it, either beside the list or pushed on a
 * narrow window. A conversation first becomes a ChatDetailRequest, which goes to the page builder
 * the session may provide; if that gives no page, a placeholder for the request's kind stands in.
 * Pushed placeholders are put under an app bar, while a page from the builder is pushed as it is.
 * Pending invitations leave this path early and get the invitation view.
 */
#include "features/conversations/presentation/home/home_pages.h"

#include "core/state/provider_container.h"
#include "features/company/domain/company_providers.h"
#include "features/conversations/presentation/home/chat_home_chrome.h"
#include "features/conversations/presentation/home/chat_home_providers.h"
#include "features/conversations/presentation/home/invitation_accept_view.h"
#include "l10n/app_localizations.h"
#include "shared/layout/common_app_bar.h"
#include "shared/navigation/page_pusher.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

// The request carries a full copy of the conversation besides the separate fields, so it does not
// depend on the row it came from.
ChatDetailRequest homeDetailRequest(const Conversation &conversation, bool isReport,
                                    std::optional<QString> collectionId)
{
    ChatDetailRequest request;
    request.kind = isReport ? ChatDetailRequest::Kind::Report : ChatDetailRequest::Kind::Chat;
    request.slug = conversation.slug;
    request.isExternal = conversation.isExternalEnabled;
    request.isChatRoleParticipant = conversation.isChatRoleParticipant;
    request.conversation = conversation;
    request.collectionId = std::move(collectionId);
    return request;
}

QWidget *buildHomeDetailPage(ProviderContainer &container, ChatDetailRequest request,
                             QWidget *parent)
{
    const ChatDetailPageBuilder builder = container.read(chatDetailPageBuilderProvider);
    // Saved first because the request is moved into the builder below, and the fallback still has
    // to know the kind.
    const ChatDetailRequest::Kind kind = request.kind;
    // Both an unset builder and one that returns null lead to the placeholder.
    if (QWidget *page = builder ? builder(container, std::move(request), parent) : nullptr)
        return page;
    const AppLocalizations &texts = AppLocalizations::of(parent);
    switch (kind) {
    case ChatDetailRequest::Kind::Chat: return conversationDetailEmptyView(texts, parent);
    case ChatDetailRequest::Kind::Report:
        return homeSlotPlaceholder(texts, texts.homeTabReport(), parent);
    case ChatDetailRequest::Kind::CoreMemory:
        return homeSlotPlaceholder(texts, texts.homeCoreMemoryTitle(), parent);
    }
    // Reached only if kind holds a value outside the enumerators; the switch has no default, so a
    // compiler can warn when a new kind is left out.
    return conversationDetailEmptyView(texts, parent);
}

QWidget *homePushedPage(QWidget *body, const QString &objectName)
{
    auto *page = new QWidget();
    page->setObjectName(objectName);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);
    column->addWidget(new CommonAppBar(CommonAppBar::Options{}, page));
    // The body moves under the new page, which then owns it through Qt's parent chain. The page
    // itself has no parent yet and is the caller's to place.
    body->setParent(page);
    column->addWidget(body, 1);
    return page;
}

void pushHomeConversation(ProviderContainer &container, QWidget *context,
                          const Conversation &conversation, bool isReport,
                          std::optional<QString> collectionId)
{
    QWidget *body = nullptr;
    // The report check comes first, so a pending conversation opened as a report row still gets
    // the report page.
    if (!isReport && conversation.participantStatus == ParticipantStatus::Pending) {
        const std::optional<Company> company = container.read(currentCompanyProvider);
        const QString companyId = company ? company->id.value_or(QString()) : QString();
        // The list key is worked out from the company and the conversation, since the view must
        // answer through the list that holds the invitation.
        body = new InvitationAcceptView(container, conversation,
                                        invitationListKeyFor(companyId, conversation));
        (void)pagePusher(context, body);
        return;
    }
    (void)pagePusher(context,
                     buildHomePushedPage(container, homeDetailRequest(conversation, isReport,
                                                                      std::move(collectionId))));
}

QWidget *buildHomePushedPage(ProviderContainer &container, ChatDetailRequest request)
{
    const ChatDetailPageBuilder builder = container.read(chatDetailPageBuilderProvider);
    // The request is passed as a copy here, because the fallback below needs it intact and moves
    // it only then.
    if (QWidget *page = builder ? builder(container, request, nullptr) : nullptr)
        return page;
    // Without a page of its own the placeholder gets a bar to go back with.
    return homePushedPage(buildHomeDetailPage(container, std::move(request), nullptr),
                          u"homeConversationPage"_s);
}

} // namespace tavrin
