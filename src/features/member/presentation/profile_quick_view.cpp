/*
 * Shows one person's profile as a hover card or as a full page, and starts a personal chat from
 * it. The view listens to three providers (the profile, the conversation's member actions and
 * whether the user is external), and a change in one of them runs render(), which empties the
 * layout and builds it again from the values of that moment. Child widgets therefore keep no state
 * between renders. The chat button starts a coroutine that creates the chat through the actions
 * notifier and passes the result to the program's opener; the notifier's progress comes back
 * through the subscription as the button's loading look.
 */
#include "features/member/presentation/profile_quick_view.h"

#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/auth/domain/session_providers.h"
#include "features/company/domain/company_providers.h"
#include "features/company/domain/company_settings.h"
#include "features/member/domain/conversation_member.h"
#include "features/member/domain/conversation_roster.h"
#include "features/member/domain/member_actions_notifier.h"
#include "features/member/domain/member_providers.h"
#include "features/member/presentation/member_metrics.h"
#include "features/member/presentation/member_view_parts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_divider.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/images/common_cached_image.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/hover_popover.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/date_time_parser.h"
#include "utils/text/text_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The side of the square that holds the presence dot. The size hint and the painting both count
// from it, so they must change together.
constexpr int kQuickViewDot = 10;

// A named function, so that its address can serve as the selector on the session. It gives an
// empty id when nobody is signed in.
QString quickViewUserId(const SessionState &session)
{
    return session.user ? session.user->id : QString();
}

QString quickViewFirstNonEmpty(std::initializer_list<std::optional<QString>> texts)
{
    // The order is the priority: none, "" and "a.png" give "a.png". With nothing usable the result
    // is empty, which makes the photo block draw initials.
    for (const std::optional<QString> &text : texts)
        if (text && !text->isEmpty())
            return *text;
    return QString();
}

// A task that is already complete, for the chat button's action when its view is gone: both ways
// out of that action must return the same type.
QCoro::Task<> quickViewDone()
{
    co_return;
}

/// The photo, or the initials on the name's colour at 15 %.
class QuickViewPhoto final : public QWidget {
public:
    QuickViewPhoto(ProviderContainer &container, const QString &photo, const QString &name,
                   int height, QWidget *parent)
        : QWidget(parent)
        , m_name(name)
    {
        // Only the height is fixed; the width comes from the layout the block is placed in.
        setFixedHeight(height);
        if (!photo.isEmpty()) {
            auto *layout = new QVBoxLayout(this);
            layout->setContentsMargins(QMargins());
            CommonCachedImage::Options image;
            image.filePath = photo;
            image.height = height;
            image.fit = ImageFit::Cover;
            layout->addWidget(new CommonCachedImage(container, image, this));
            m_hasPhoto = true;
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The image child fills the block, so initials are painted only when no photo path was
        // given. A path whose image fails to load does not bring them back.
        if (m_hasPhoto)
            return;
        const AppTheme &t = theme();
        QPainter painter(this);
        // One colour derived from the name serves both uses: full strength for the letters, a
        // faint copy for the ground.
        QColor tint = senderAvatarColor(m_name);
        QColor fill = tint;
        fill.setAlphaF(0.15);
        painter.fillRect(rect(), fill);
        painter.setPen(tint);
        painter.setFont(t.font(t.text.displaySmall.withWeight(QFont::DemiBold)));
        painter.drawText(rect(), Qt::AlignCenter, nameInitials(m_name));
    }

private:
    QString m_name;
    bool m_hasPhoto = false;
};

/// The member's role in the conversation on a light brand pill.
class QuickViewRoleBadge final : public QWidget {
public:
    QuickViewRoleBadge(QString label, QWidget *parent)
        : QWidget(parent)
        , m_label(std::move(label))
    {
        setObjectName(u"profileRoleBadge"_s);
        // With a fixed policy the layout keeps exactly to the size hint, so the pill does not
        // stretch along its line.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetrics metrics(badgeFont());
        // Leaves 7 pixels at each side of the text and 2 above and below: a label 50 wide in a
        // font 16 high gives a pill of 64 by 20. The painting must use the same font, hence the
        // shared badgeFont().
        return {metrics.horizontalAdvance(m_label) + 14, metrics.height() + 4};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = t.colors.brand;
        fill.setAlphaF(0.1);
        QPainterPath pill;
        // Half the height as the radius makes the ends full half circles, 10 for a pill 20 high.
        pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(pill, fill);
        painter.setPen(t.colors.brand);
        painter.setFont(badgeFont());
        painter.drawText(rect(), Qt::AlignCenter, m_label);
    }

private:
    static QFont badgeFont() { return theme().font(theme().text.labelSmall); }
    QString m_label;
};

} // namespace

// Empty by default: the chat is then still created, but no screen is opened for it.
const Provider<PersonalChatOpener> personalChatOpenerProvider{
    [](Ref &) { return PersonalChatOpener(); }};

// Chooses the look and the text once, for the given moment. Nothing here counts time on, so "last
// seen" advances only when the view renders again and builds a new indicator.
ProfilePresenceIndicator::ProfilePresenceIndicator(const ProfileCard &card, Instant now,
                                                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"profilePresence"_s);
    switch (card.presenceStatus) {
    case ProfileCardPresence::away:
        m_look = Look::away;
        m_text = AppLocalizations::of(parent).memberAway();
        break;
    case ProfileCardPresence::busy:
        m_look = Look::busy;
        m_text = AppLocalizations::of(parent).memberBusy();
        break;
    // Away and busy are shown as set, while these two statuses are judged by activity alone.
    // Someone marked available who is not active now but has a last activity time gets the "last
    // seen" text; with no such time neither look nor text is set.
    case ProfileCardPresence::available:
    case ProfileCardPresence::offline:
        if (card.isActiveNow(now)) {
            m_look = Look::active;
            m_text = AppLocalizations::of(parent).memberActiveNow();
        } else if (card.lastActiveAt) {
            m_look = Look::lastSeen;
            // The two texts are joined with nothing between them, so any space has to come from
            // one of them.
            m_text = AppLocalizations::of(parent).memberLastSeen() +
                     lastSeenAgo(card.lastActiveAt->toDateTime(), now.toDateTime());
        }
        break;
    }
    // The text is painted and not held by a label, so assistive tools can learn it only from this
    // name.
    setAccessibleName(m_text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (m_look == Look::none)
        setFixedSize(0, 0);
}

QSize ProfilePresenceIndicator::sizeHint() const
{
    if (m_look == Look::none)
        return {0, 0};
    const QFontMetrics metrics(theme().font(theme().text.bodySmall));
    // Dot, gap of 4, text and 2 spare pixels: a text 60 wide asks for 10 + 4 + 60 + 2 = 76. The
    // height is never below the dot's, however small the font.
    return {kQuickViewDot + 4 + metrics.horizontalAdvance(m_text) + 2,
            std::max(kQuickViewDot, metrics.height())};
}

void ProfilePresenceIndicator::paintEvent(QPaintEvent *)
{
    if (m_look == Look::none)
        return;
    const AppTheme &t = theme();
    // "Last seen" keeps this hint colour. A new look without a case of its own in the switch would
    // get it too.
    QColor colour = t.hintColor;
    switch (m_look) {
    case Look::away: colour = t.colors.warning; break;
    case Look::busy: colour = t.scheme.error; break;
    case Look::active: colour = t.colors.success; break;
    case Look::lastSeen:
    case Look::none: break;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 1.5 pen, so the ring's stroke stays within its 10-pixel square instead of
    // being cut at the widget's edge. In a widget 16 high the top is (16 - 10) / 2 + 0.75 = 3.75.
    const QRectF dot(0.75, (height() - kQuickViewDot) / 2.0 + 0.75, kQuickViewDot - 1.5,
                     kQuickViewDot - 1.5);
    // A hollow ring means "seen earlier"; the present states get a filled disc, so the difference
    // does not rest on colour alone.
    if (m_look == Look::lastSeen) {
        painter.setPen(QPen(colour, 1.5));
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
    }
    painter.drawEllipse(dot);
    // The pen has to be set again: after the filled dot it is NoPen, with which no text would be
    // drawn.
    painter.setPen(colour);
    painter.setFont(t.font(t.text.bodySmall));
    painter.drawText(QRect(kQuickViewDot + 4, 0, width() - kQuickViewDot - 4, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

ProfileQuickView::ProfileQuickView(ProviderContainer &container, ProfileQuickViewTarget target,
                                   Form form, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_target(std::move(target))
    , m_form(form)
{
    setObjectName(form == Form::card ? u"profileQuickViewCard"_s : u"profileQuickViewPage"_s);
    // Only the card has a width of its own; the page takes what its host gives it.
    if (form == Form::card)
        setFixedWidth(kCardWidth);
    // Must come before the subscriptions, since render() works on this layout, and must stay a
    // QVBoxLayout, since render() casts to that type.
    new QVBoxLayout(this);
    layout()->setContentsMargins(QMargins());
    m_cardSub =
        m_container.listen(profileCardProvider({m_target.conversationSlug, m_target.userId}),
                           [this](const AsyncValue<ProfileCard> &) { render(); });
    m_actionsSub = m_container.listen(memberActionsProvider(m_target.conversationSlug),
                                      [this](const MemberActionsState &) { render(); });
    m_externalSub = m_container.listen(isCurrentUserExternalProvider(m_target.conversationSlug),
                                       [this](bool) { render(); });
    render();
}

ProfileQuickView::~ProfileQuickView() = default;

// Can run at any time after the constructor, so pointers to child widgets must not be kept from
// one run to the next. The person's id and slug come from m_target and stay the same throughout.
void ProfileQuickView::render()
{
    member_view::clear(layout());
    const AppTheme &t = theme();
    // Kept in a local for the whole build, because the card used below is a pointer obtained from
    // it.
    const AsyncValue<ProfileCard> loaded =
        m_container.read(profileCardProvider({m_target.conversationSlug, m_target.userId}));
    // While loading, or after a failure, only the opener's name and photo.
    const ProfileCard *card = loaded.isLoading() || loaded.hasError() ? nullptr : loaded.value();
    // A loaded card with an empty name also falls back to the opener's name.
    const QString name = card && !card->name.isEmpty() ? card->name : m_target.fallbackName;
    // The page tries the original picture first, then the ordinary one, then the opener's. The
    // card never asks for the original, even if that is the only picture the profile has.
    const QString photo =
        m_form == Form::page
            ? quickViewFirstNonEmpty({card ? card->profileOriginal : std::nullopt,
                                      card ? card->profile : std::nullopt, m_target.fallbackPhoto})
            : quickViewFirstNonEmpty({card ? card->profile : std::nullopt, m_target.fallbackPhoto});
    // An empty role is turned into none here, so the layout code below has just one case to test.
    const std::optional<QString> position =
        card && card->applicationRole && !card->applicationRole->isEmpty() ? card->applicationRole
                                                                           : std::nullopt;
    const std::optional<QString> roleLabel =
        card && card->chatRole && !card->chatRole->isEmpty()
            ? std::optional(conversationRoleLabelFor(*card->chatRole))
            : std::nullopt;
    auto *column = static_cast<QVBoxLayout *>(layout());
    auto *photoBlock = new QuickViewPhoto(m_container, photo, name, 200, this);
    photoBlock->setObjectName(u"profilePhoto"_s);
    if (m_form == Form::page) {
        auto *back = member_view::iconButton(u"assets/svgs/chevron_left_icon.svg"_s, t.colors.brand,
                                             36, [this] { member_view::closeRouteOf(this); });
        // Laid over the photo with move() and not put in a layout. As a later child than the image
        // it is drawn on top, and it is deleted together with the photo block.
        back->setParent(photoBlock);
        back->setObjectName(u"profilePageBack"_s);
        back->move(16, 12);
    }
    column->addWidget(photoBlock);

    auto *identity = new QHBoxLayout;
    identity->setContentsMargins(memberMetrics(theme()).identityPadding);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(t.spacing.xs);
    QFont bold = t.font(t.text.titleSmall);
    bold.setWeight(QFont::DemiBold);
    QLabel *nameLabel = member_view::label(name, bold, t.colors.primaryText, this);
    nameLabel->setObjectName(u"profileName"_s);
    texts->addWidget(nameLabel);
    // The time comes from the container's clock, the only source of "now" in this view.
    ProfilePresenceIndicator *presence =
        card ? new ProfilePresenceIndicator(*card, m_container.clock().now(), this) : nullptr;
    // The two forms arrange the same facts differently. The card has position and role badge on
    // this line with the presence below; the page has position and presence on this line with the
    // badge below.
    if (position || (m_form == Form::card && roleLabel) || (m_form == Form::page && presence)) {
        auto *line = new QHBoxLayout;
        line->setSpacing(t.spacing.sm);
        if (position) {
            QLabel *role =
                member_view::label(*position, t.font(t.text.bodySmall), t.hintColor, this);
            role->setObjectName(u"profilePosition"_s);
            line->addWidget(role);
        }
        if (m_form == Form::card && roleLabel)
            line->addWidget(new QuickViewRoleBadge(*roleLabel, this));
        if (m_form == Form::page && presence && !presence->isEmpty())
            line->addWidget(presence);
        // Takes the spare width, so the items stay together at the left.
        line->addStretch(1);
        texts->addLayout(line);
    }
    if (m_form == Form::card && presence && !presence->isEmpty())
        texts->addWidget(presence);
    if (m_form == Form::page && roleLabel)
        texts->addWidget(new QuickViewRoleBadge(*roleLabel, this), 0, Qt::AlignLeft);
    identity->addLayout(texts, 1);

    // The chat button: not for oneself, not where the user is external, and
    // only where the company's chatting policy allows it.
    const QString userId = m_container.read(sessionProvider.select(&quickViewUserId));
    const bool outsider =
        m_container.read(isCurrentUserExternalProvider(m_target.conversationSlug));
    const QString systemRole = card ? card->systemRole.value_or(QString()) : QString();
    // Session and policy are only read here, not listened to, so a change in them shows at the
    // next render. Until the profile is loaded the policy is asked with an empty role, and asked
    // again once the card arrives.
    const bool policyAllows = m_container.read(canStartDirectChatProvider(systemRole));
    if (m_target.userId != userId && !outsider && policyAllows) {
        // Compares ids, so creating a chat with another member of the same conversation does not
        // put this button in its loading state.
        const bool busy =
            m_container.read(memberActionsProvider(m_target.conversationSlug)).creatingChatId ==
            m_target.userId;
        CommonButton::Options chat;
        chat.iconPath = u"assets/svgs/change_conversation_role_icon.svg"_s;
        chat.width = 34;
        chat.height = 34;
        chat.loading = busy;
        chat.radius = 10;
        if (m_form == Form::card)
            chat.background = AppColors::transparent();
        else {
            QColor tint = t.colors.brand;
            tint.setAlphaF(0.1);
            chat.background = tint;
        }
        chat.foreground = t.colors.brand;
        // The action holds a weak pointer and its own copy of the name, because it runs after this
        // render's locals are gone.
        QPointer<ProfileQuickView> view(this);
        auto *button = new CommonButton(
            chat,
            [view, name] {
                if (view)
                    return view->openPersonalChat(name);
                return quickViewDone();
            },
            this);
        button->setObjectName(u"profileChatButton"_s);
        // Aligned to the top, so the button stays level with the name when the texts beside it
        // take several lines.
        identity->addWidget(button, 0, Qt::AlignTop);
    }
    column->addLayout(identity);
    // The e-mail row and its divider belong to the page alone and appear together or not at all.
    if (m_form == Form::page && card && card->email && !card->email->isEmpty()) {
        column->addWidget(new CommonDivider(std::nullopt, this));
        auto *line = new QHBoxLayout;
        line->setContentsMargins(SpacingTokens::symmetric(t.spacing.md, t.spacing.sm));
        line->addWidget(new CommonSvg(u"assets/svgs/email_icon.svg"_s, memberMetrics(t).inlineIcon,
                                      t.hintColor, this));
        QLabel *email =
            member_view::label(*card->email, t.font(t.text.bodyMedium), t.colors.primaryText, this);
        email->setObjectName(u"profileEmail"_s);
        line->addWidget(email, 1);
        column->addLayout(line);
    }
    // Takes the height left over, so the page's content stays at the top.
    if (m_form == Form::page)
        column->addStretch(1);
}

// The name is taken by value so that it lives in the coroutine's frame: while the chat is being
// created a render may delete the button and the action that held it.
QCoro::Task<> ProfileQuickView::openPersonalChat(QString name)
{
    // The view can be destroyed during the wait, for example when its popover closes. The guard,
    // the container reference and the slug are therefore taken beforehand, and no member is used
    // after the co_await.
    QPointer<ProfileQuickView> view(this);
    ProviderContainer &container = m_container;
    const std::optional<Company> company = container.read(currentCompanyProvider);
    // The request needs a company id. No company, a company without an id and an empty id all end
    // here with a message, before anything is sent.
    if (!company || !company->id || company->id->isEmpty()) {
        AppToast::Options toast;
        toast.isError = true;
        AppToast::show(AppLocalizations::of(this).homeNoCompanyInfo(), toast);
        co_return;
    }
    const QString slug = m_target.conversationSlug;
    auto creating = container.read(memberActionsProvider(slug).notifier())
                        .createPersonalChat(*company->id, m_target.userId, name);
    const std::optional<QString> chat = co_await std::move(creating);
    // With the view gone there is no place to show a message or to open the chat from, so the
    // result is dropped, even when the chat was created.
    if (!view)
        co_return;
    // No id means the creation failed. The reason is read from the actions state of the same slug;
    // if none is recorded there, the coroutine ends without a message.
    if (!chat) {
        const std::optional<QString> error = container.read(memberActionsProvider(slug)).error;
        if (error) {
            AppToast::Options toast;
            toast.isError = true;
            AppToast::show(member_view::resolvedError(view, *error), toast);
        }
        co_return;
    }
    // An unset opener tests as false, so it is never called.
    if (const PersonalChatOpener opener = container.read(personalChatOpenerProvider))
        opener(container, view, *chat);
}

void ProfileQuickView::paintEvent(QPaintEvent *)
{
    // Fills the ground behind the texts, since the child labels paint no background of their own.
    QPainter(this).fillRect(rect(), theme().scheme.surface);
}

void attachProfileQuickView(ProviderContainer &container, QWidget *avatar,
                            ProfileQuickViewTarget target)
{
    HoverPopover::Options options;
    // No padding, so that the photo reaches the popover's edges.
    options.padding = QMargins();
    // The factory below runs later and keeps this pointer, so the container has to outlive the
    // avatar's popover. The target is copied into it instead, and the caller's own may go.
    ProviderContainer *session = &container;
    new HoverPopover(
        avatar,
        [session, target] {
            // A new view is built at each call of the factory, so its subscriptions and first
            // render belong to that showing and start from the current state.
            return new ProfileQuickView(*session, target, ProfileQuickView::Form::card);
        },
        options);
}

} // namespace tavrin

#include "moc_profile_quick_view.cpp"
