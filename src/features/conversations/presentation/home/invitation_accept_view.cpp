/*
 * Shows a pending invitation and carries the user's answer to the conversation list that holds it.
 * Both buttons lead to answer(), which calls the list notifier, while render() shows that
 * notifier's progress on the matching button. A failure gives a toast and leaves the view as it
 * was. A success runs the owner's callback first, and then, on a narrow window, replaces the view
 * with the chat or pops it. The view may be destroyed during the request, so what is needed
 * afterwards is copied before the await.
 */
#include "features/conversations/presentation/home/invitation_accept_view.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/conversations/presentation/conversation_list_providers.h"
#include "features/conversations/presentation/conversations_metrics.h"
#include "features/conversations/presentation/home/chat_home_providers.h"
#include "features/conversations/presentation/home/home_pages.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/navigation/page_pusher.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

/// The 50-pixel letter avatar of the header.
class InviteAvatar final : public QWidget {
public:
    InviteAvatar(QString letter, QWidget *parent)
        : QWidget(parent)
        , m_letter(std::move(letter))
    {
        setFixedSize(conversationsMetrics(theme()).invitationAvatar);
    }

protected:
    // Colours and font are read from the theme at every paint, so a repaint is enough to follow a
    // theme change. The size was fixed in the constructor and does not follow.
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The circle is drawn without an outline; the pen is set again below because text is drawn
        // with it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(t.isDark() ? AppColors::avatarFallbackBgDark()
                                    : AppColors::softBrandTint());
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(t.isDark() ? AppColors::avatarFallbackTextDark() : AppColors::brandLight());
        painter.setFont(t.font(t.text.titleLarge));
        painter.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    QString m_letter;
};

CommonButton::Options inviteBackOptions(const AppTheme &t)
{
    CommonButton::Options options;
    options.iconPath = u"assets/svgs/chevron_left_icon.svg"_s;
    options.background = AppColors::transparent();
    options.foreground = t.scheme.onSurface;
    options.width = 36;
    options.height = 36;
    return options;
}

CommonButton::Options inviteButtonOptions(const QString &label)
{
    CommonButton::Options options;
    options.label = label;
    options.width = 280;
    options.height = 48;
    return options;
}

CommonOutlinedButton::Options inviteDeclineOptions(const QString &label)
{
    CommonOutlinedButton::Options options;
    options.label = label;
    options.foreground = AppColors::dangerRed();
    options.width = 280;
    options.height = 48;
    return options;
}

// Replacing the route takes the answered invitation out of the stack, so going back from the chat
// does not return to it.
PagePushOptions inviteReplaceRoute()
{
    PagePushOptions options;
    options.pushAndReplace = true;
    return options;
}

} // namespace

// A missing count is read as 0. Counts of 0 and 1 therefore give the direct wording, and 2 is the
// first to give the group wording. A true result also guarantees that participantCount holds a
// value.
bool InvitationAcceptView::isGroup(const Conversation &conversation)
{
    return conversation.participantCount.value_or(0) >= 2;
}

InvitationAcceptView::InvitationAcceptView(ProviderContainer &container, Conversation conversation,
                                           ConversationListKey listKey,
                                           std::function<void()> onAnswered, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_conversation(std::move(conversation))
    , m_key(std::move(listKey))
    , m_onAnswered(std::move(onAnswered))
    , m_accept(nullptr)
    , m_decline(nullptr)
{
    setObjectName(u"invitationAcceptView"_s);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const AppTheme &t = theme();
    const bool group = isGroup(m_conversation);
    const QString name = m_conversation.name.value_or(QString());

    homeFill(this, t.scheme.surface);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(t.spacing.lg, t.spacing.md, t.spacing.lg, t.spacing.md);
    row->setSpacing(t.spacing.md);
    auto *back = new CommonButton(inviteBackOptions(t),
                                  syncAction([self = QPointer<InvitationAcceptView>(this)] {
                                      // The route is looked up at the click, when the view has its
                                      // final place, and a view that is already gone ends the
                                      // action.
                                      if (Navigator *nav = self ? Navigator::of(self) : nullptr)
                                          nav->popRoute(nav->routeOf(self));
                                  }),
                                  header);
    back->setObjectName(u"invitationBack"_s);
    // Hidden at first, since the constructor cannot know yet whether the view will be pushed or
    // embedded.
    back->setVisible(false);
    row->addWidget(back);
    row->addWidget(new InviteAvatar(m_conversation.avatarLetter(), header));
    auto *names = new QVBoxLayout();
    auto *title = new QLabel(name, header);
    title->setObjectName(u"invitationName"_s);
    title->setFont(t.font(t.text.titleMedium.withWeight(QFont::DemiBold)));
    names->addWidget(title);
    if (group) {
        // The count is dereferenced without a check because isGroup() is true only when it is at
        // least 2.
        auto *members = new QLabel(l10n.inviteMembers(*m_conversation.participantCount), header);
        members->setObjectName(u"invitationMembers"_s);
        members->setFont(t.font(t.text.bodySmall));
        names->addWidget(members);
    }
    row->addLayout(names, 1);
    column->addWidget(header);
    column->addWidget(homeRule(this, Qt::Horizontal));

    auto *body = new QVBoxLayout();
    body->setSpacing(t.spacing.lg);
    body->addStretch();
    auto *heading = new QLabel(l10n.inviteTitle(), this);
    heading->setFont(t.font(t.text.heading));
    heading->setAlignment(Qt::AlignCenter);
    body->addWidget(heading);
    // The label reads rich text, so the name is escaped before the bold tags go around it. A name
    // like A<B becomes A&lt;B and shows as typed, instead of being taken for markup.
    const QString bold = u"<b>"_s + name.toHtmlEscaped() + u"</b>"_s;
    // The name goes in as a marked-up placeholder so it is bold in either language.
    auto *sentence = new QLabel(group ? l10n.inviteGroup(bold) : l10n.inviteDirect(bold), this);
    sentence->setObjectName(u"invitationSentence"_s);
    sentence->setTextFormat(Qt::RichText);
    sentence->setWordWrap(true);
    sentence->setAlignment(Qt::AlignCenter);
    sentence->setFont(t.font(t.text.bodyMedium));
    body->addWidget(sentence);
    // Accepting hands its task to the button, while the decline button's callback returns nothing
    // and so starts the same coroutine detached.
    m_accept = new CommonButton(
        inviteButtonOptions(group ? l10n.inviteAcceptGroup() : l10n.inviteAcceptChat()),
        [this] { return answer(true); }, this);
    m_accept->setObjectName(u"invitationAccept"_s);
    body->addWidget(m_accept, 0, Qt::AlignHCenter);
    m_decline = new CommonOutlinedButton(
        inviteDeclineOptions(l10n.inviteDecline()),
        [this] { startDetached(answer(false), this, [] {}); }, this);
    m_decline->setObjectName(u"invitationDecline"_s);
    body->addWidget(m_decline, 0, Qt::AlignHCenter);
    body->addStretch();
    column->addLayout(body, 1);

    // Shown once the view knows whether it sits on a pushed route.
    QTimer::singleShot(0, back, [self = QPointer<InvitationAcceptView>(this), back] {
        if (!self)
            return;
        // By now the caller has had a chance to place the view. Embedded beside the list it is not
        // a pushed route, or has no navigator, and the button stays hidden.
        const Navigator *nav = Navigator::of(self);
        back->setVisible(nav && nav->isPushedRoute(self));
    });
    // Made after both buttons, which render() uses. It follows the list under m_key, the same one
    // answer() calls, so the progress shown belongs to that request.
    m_binding = bindView(
        this, m_container, [this] { render(); }, conversationListProvider(m_key));
}

InvitationAcceptView::~InvitationAcceptView() = default;

// Accepting and declining have separate flags, so only the chosen button shows progress. The flags
// belong to the list, not to this view, so another view on the same key would show them too.
void InvitationAcceptView::render()
{
    const ConversationListState &state = m_container.read(conversationListProvider(m_key));
    m_accept->setLoading(state.isAcceptingInvitation);
    m_decline->setLoading(state.isDecliningInvitation);
}

// Sends the answer, then decides where to go. Everything after the await works from locals, with
// the view itself reached only through the pointer.
QCoro::Task<> InvitationAcceptView::answer(bool accept)
{
    QPointer<InvitationAcceptView> self(this);
    // The container, the conversation and the callback are taken out of the view here, because its
    // members are gone if it is destroyed while the request runs.
    ProviderContainer *container = &m_container;
    const Conversation conversation = m_conversation;
    const std::function<void()> onAnswered = m_onAnswered;
    const AppLocalizations &l10n = AppLocalizations::of(this);
    ConversationListNotifier &list = m_container.read(conversationListProvider(m_key).notifier());
    auto call =
        accept ? list.acceptInvitation(conversation.id) : list.declineInvitation(conversation.id);
    const VoidResult result = co_await std::move(call);
    // An error ends here: the callback is not run and no page changes, so the user can answer
    // again.
    if (const std::optional<QString> error = result.error()) {
        AppToast::show(AppLocalizationsExt::resolve_api_error(l10n, *error));
        co_return;
    }
    AppToast::show(accept ? l10n.inviteAccepted() : l10n.inviteDeclined());
    // Called even if the view no longer exists, since the answer has still gone through and the
    // owner may need to know.
    if (onAnswered)
        onAnswered();
    // Tested after the callback, which may itself remove the view. On a desktop-size window
    // nothing is pushed or popped, and the callback is the last step.
    if (!self || ScreenSizeUtil::isDesktopSize(self.data()))
        co_return;
    if (accept) {
        // The page uses the copy of the conversation taken before the request, opened as a chat
        // and not as a report.
        QWidget *page = buildHomePushedPage(*container, homeDetailRequest(conversation, false));
        (void)pagePusher(self, page, inviteReplaceRoute());
        co_return;
    }
    // After a decline the view leaves the stack, but only if there is something to pop; a view at
    // the root stays where it is.
    if (Navigator *nav = Navigator::of(self); nav && nav->canPop())
        nav->popRoute(nav->routeOf(self));
}

} // namespace tavrin

#include "moc_invitation_accept_view.cpp"
