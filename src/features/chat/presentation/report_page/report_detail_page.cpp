/*
 * Shows one report conversation: a header, an error banner, the message pane and a bar that opens
 * the report editor. The constructor builds the widgets, subscribes to room, permissions, company
 * and reporter profile, then starts openSequence, which loads the history and settles the unread
 * count. Most changes only store a value or schedule the binding; render and renderHeader then
 * derive texts, colours and visibility from the current state, so a new condition belongs there
 * and not in the build methods. Coroutines take the page as a QPointer and check it after each
 * wait.
 */
#include "features/chat/presentation/report_page/report_detail_page.h"

#include "core/async/detached_task.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/state/provider_container.h"
#include "features/chat/domain/chat_header_port.h"
#include "features/chat/domain/conversation_badge_port.h"
#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/chat_page/chat_page_badge_sync.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/chat/presentation/chat_page/message_search_side_sheet.h"
#include "features/chat/presentation/message_notifier.h"
#include "features/chat/presentation/report_page/report_editor_metrics.h"
#include "features/chat/presentation/report_page/report_page_logging.h"
#include "features/chat/presentation/room_providers.h"
#include "features/company/domain/company_providers.h"
#include "features/member/domain/confidentiality_activation.h"
#include "features/member/domain/member_providers.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/palette_colours.h"
#include "shared/theme/theme_controller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Plain text is forced because QLabel otherwise guesses the format, and a conversation name or
// error message containing tags would be drawn as markup.
QLabel *reportPageLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

/// The "Write your report..." bar: a bordered box with the hint and a send
/// icon; a click opens the report editor.
class ReportWriteBar final : public QAbstractButton {
public:
    explicit ReportWriteBar(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(reportEditorMetrics().writeBarHeight);
    }

protected:
    // QAbstractButton draws nothing of its own, so the box, hint and icon are all painted here
    // from the current theme. The hint is the button's text, which renderHeader sets.
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen one pixel wide is centred on its path. Moving the path in by half a pixel keeps
        // the whole border inside the widget and its straight edges sharp.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(t.colors.border, 1));
        painter.setBrush(t.scheme.surface);
        painter.drawRoundedRect(box, t.radius.md, t.radius.md);
        const int inset = t.spacing.md;
        const int icon = t.iconSize.md;
        painter.setFont(t.font(t.text.bodyMedium));
        painter.setPen(t.hintColor);
        // The right margin leaves room for the icon with an inset on both sides. With an inset of
        // 12 and an icon of 20 the text ends 44 before the edge: 12 free, 20 for the icon, 12
        // between icon and text.
        const QRect textRect = rect().adjusted(inset, 0, -(inset * 2 + icon), 0);
        painter.drawText(
            textRect, Qt::AlignVCenter | Qt::AlignLeft,
            painter.fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
        CommonSvg::paint(painter,
                         QRectF(width() - inset - icon, (height() - icon) / 2.0, icon, icon),
                         u"assets/svgs/message_send_icon.svg"_s, t.colors.brand);
    }
};

AppToast::Options reportPageErrorToast()
{
    AppToast::Options options;
    options.isError = true;
    return options;
}

} // namespace

// The order matters: the header and message area come before what is placed in them, the widgets
// before the subscriptions that may fire at once, and the loading comes last.
ReportDetailPage::ReportDetailPage(ProviderContainer &container, ReportDetailPageConfig config,
                                   QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_config(std::move(config))
    , m_badgeSync(std::make_unique<ChatPageBadgeSync>(container))
{
    setObjectName(u"reportDetailPage"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->setSpacing(0);
    // Creates the error banner as well as the header, so both addWidget calls below depend on it.
    buildHeader();
    layout->addWidget(m_header);
    layout->addWidget(m_errorBanner);

    m_area = new QWidget(this);
    m_area->setObjectName(u"reportMessageArea"_s);
    m_pane = new ChatMessagePane(m_container, m_config.slug, m_area);
    m_pane->setAnchorOnRoomLastSeen(true);
    // The pane is not in a layout, because the drop overlay has to lie over the same area. This
    // filter is what resizes the pane along with the area.
    m_area->installEventFilter(this);
    layout->addWidget(m_area, 1);
    // Must follow the creation of m_area, which becomes the parent of the drop overlay built in
    // the same method.
    buildWriteBar();
    layout->addWidget(m_writeBar);
    setAcceptDrops(true);

    m_pane->onRowClicked = [this](int, ChatRowHit hit, QPoint) { onRowClicked(hit); };
    // The row gives only an id, so the message is looked up in the current state. If it is no
    // longer there, or the row has no id, no menu opens.
    m_pane->onRowContext = [this](int index, ChatRowHit hit, QPoint at) {
        if (const std::optional<ChatMessage> report = findMessage(hit.messageId))
            showActionSheet(index, *report, at);
    };
    connect(m_pane->list(), &MessageListView::hoveredChanged, this,
            [this] { updateHoverActions(); });
    connect(m_pane->list(), &MessageListView::positionsChanged, this,
            [this] { updateHoverActions(); });

    // Fires at once, so an error already standing in the room state is shown when the page opens
    // and not only at the next change.
    m_roomSub = m_container.listen(
        messageListProvider(slug()), [this](const MessageState &s) { onRoomState(s); },
        FireImmediately::Yes);
    // A pushed page closes when its conversation is archived; the desktop
    // panel stays for the home to replace.
    m_archivedSub = m_container.listen(
        conversationArchivedEventProvider,
        [this](const std::optional<ConversationArchivedEvent> &event) {
            if (!event || event->slug != slug() || ScreenSizeUtil::isDesktopSize(this))
                return;
            // Pops only when this page is the top route. With a dialog or another page above it,
            // pop would close that one instead.
            if (Navigator *nav = Navigator::of(this);
                nav && nav->isTop(nav->routeOf(this)) && nav->isPushedRoute(this))
                nav->pop();
        });
    // The permissions decide in renderHeader whether the drafts button is shown, so a change needs
    // a new render and nothing else.
    m_permissionsSub = m_container.listen(currentPermissionsProvider,
                                          [this](const QSet<QString> &) { m_binding.schedule(); });
    // The company carries the role behind role(), which decides what may be done with a report.
    // Hover actions offered for the former role are retired at once, and the header follows with
    // the next render.
    m_companySub =
        m_container.listen(currentCompanyProvider, [this](const std::optional<Company> &) {
            retireHoverActions();
            m_binding.schedule();
        });
    // Without a reporter id there is no profile to ask for, so no subscription is made and the
    // position line stays hidden.
    if (m_config.conversation && m_config.conversation->reporterId &&
        !m_config.conversation->reporterId->isEmpty()) {
        m_positionSub = m_container.listen(
            profileCardProvider(ProfileCardKey{slug(), *m_config.conversation->reporterId}),
            [this](const AsyncValue<ProfileCard> &card) {
                // While the card has no value, as during loading or after a failure, the label is
                // left as it was, so the line does not flicker away.
                if (const ProfileCard *loaded = card.value())
                    m_positionLabel = loaded->positionLabel();
                m_binding.schedule();
            },
            FireImmediately::Yes);
    }

    m_binding = bindView(this, [this] { render(); });
    // The open report is the active conversation: its receipts, badge and
    // channel follow the room while the page shows it.
    m_badgeSync->bind(ConversationBadgeTarget{slug(), false, std::nullopt, true});
    setActiveConversation(m_container, slug());
    qCInfo(lcReportPage) << "opened" << m_config.slug.size();
    // Comes last because a QCoro task runs at once up to its first real wait: the badge binding
    // and the pane it uses must already be in place.
    startDetached(openSequence(QPointer<ReportDetailPage>(this)));
}

// Undoes what the constructor set up outside the widget tree: the page named its slug as the
// active conversation and has to give that up when it goes.
ReportDetailPage::~ReportDetailPage()
{
    retireHoverActions();
    clearActiveConversationIf(m_container, slug());
}

// The steps depend on their order: the unread count is seeded before the history loads, and only
// after loading is it checked for being caught up and the pending scroll target used, since both
// need the messages.
QCoro::Task<> ReportDetailPage::openSequence(QPointer<ReportDetailPage> self)
{
    if (!self)
        co_return;
    self->m_badgeSync->ensureListLoaded();
    std::optional<int> fallback;
    // An invitation still pending counts as nothing unread: with 7 unread messages the fallback is
    // 0 for a pending participant and 7 for others. Without a conversation it stays empty, which
    // is not the same as 0.
    if (const std::optional<Conversation> &c = self->m_config.conversation)
        fallback = c->participantStatus == ParticipantStatus::Pending ? 0 : int(c->unreadCount);
    self->m_badgeSync->seedUnread(fallback);
    MessageNotifier *room = &self->room();
    auto loading = room->history().loadMessages(std::nullopt, true);
    co_await std::move(loading);
    // The page may have been closed during the load, so it is checked again before its members are
    // used.
    if (!self)
        co_return;
    self->m_badgeSync->clearIfCaughtUp();
    self->m_pane->consumePendingScrollTarget();
}

// Looks the notifier up by slug at each call instead of storing it, so all users of the room state
// on this page reach the same provider entry.
MessageNotifier &ReportDetailPage::room() const
{
    return m_container.read(messageListProvider(slug()).notifier());
}

// Both the company and its role may be missing, for instance before the company has loaded. In
// that case the role is derived from an empty system type, and callers need no null check.
ReportRole ReportDetailPage::role() const
{
    const std::optional<Company> company = m_container.read(currentCompanyProvider);
    return ReportRole::fromSystemType(company && company->role ? company->role->systemType
                                                               : std::nullopt);
}

// Either source is enough. The provider can turn the page confidential while it is open, but its
// false does not lift the flag of the conversation the page was given.
bool ReportDetailPage::isConfidential() const
{
    return m_container.read(memberConversationConfidentialProvider(slug())) ||
           (m_config.conversation && m_config.conversation->isConfidential);
}

ReportActionSet ReportDetailPage::actionsFor(const ChatMessage &report) const
{
    return reportActionsFor(report, role(), isConfidential());
}

// Searches only the messages now in the room state and returns a copy, so the result stays valid
// when the state is replaced, for example while a menu is open. An empty id finds nothing.
std::optional<ChatMessage> ReportDetailPage::findMessage(const QString &id) const
{
    if (id.isEmpty())
        return std::nullopt;
    for (const ChatMessage &m : room().state().messages) {
        if (m.id == id)
            return m;
    }
    return std::nullopt;
}

// Sets up structure, icons and handlers only. Names, colours and the visibility of the buttons are
// left to renderHeader, so that they follow the theme and the state.
void ReportDetailPage::buildHeader()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_header = new QWidget(this);
    m_header->setObjectName(u"reportHeader"_s);
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(theme().spacing.lg, theme().spacing.sm, theme().spacing.md,
                            theme().spacing.sm);
    row->setSpacing(theme().spacing.md);
    m_backButton = CommonButton::square(u"assets/svgs/chevron_left_icon.svg"_s, syncAction([this] {
                                            if (Navigator *nav = Navigator::of(this);
                                                nav && nav->isPushedRoute(this))
                                                nav->pop();
                                        }),
                                        30, std::nullopt, false, l10n.uiKitBack(), m_header);
    m_backButton->setObjectName(u"reportBackButton"_s);
    // Hidden until showEvent, because whether the page is a pushed route cannot be told while it
    // is being constructed.
    m_backButton->hide();
    row->addWidget(m_backButton);
    m_avatar = reportPageLabel(u"reportAvatar"_s, m_header);
    m_avatar->setFixedSize(chatMetrics(theme()).headerAvatar);
    m_avatar->setAlignment(Qt::AlignCenter);
    // Cuts the square label to a round shape, including the background that renderHeader fills.
    // The mask has the same size as the fixed label, so the two must change together.
    m_avatar->setMask(
        QRegion(QRect(QPoint(0, 0), chatMetrics(theme()).headerAvatar), QRegion::Ellipse));
    row->addWidget(m_avatar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_title = reportPageLabel(u"reportTitle"_s, m_header);
    m_position = reportPageLabel(u"reportPosition"_s, m_header);
    texts->addWidget(m_title);
    texts->addWidget(m_position);
    row->addLayout(texts, 1);
    CommonButton *search = CommonButton::square(
        u"assets/svgs/search.svg"_s,
        syncAction([this] { startDetached(runSearch(QPointer<ReportDetailPage>(this))); }), 30,
        std::nullopt, false, l10n.homeSearchHint(), m_header);
    search->setObjectName(u"reportSearchButton"_s);
    row->addWidget(search);
    m_inviteButton = CommonButton::square(
        u"assets/svgs/invite_member.svg"_s, syncAction([this] {
            const ChatHeaderPort &port = m_container.read(chatHeaderPortProvider);
            // The port may have no handler set. renderHeader hides the button in that case, and
            // the test here covers a click before the next render.
            if (port.openMembers)
                port.openMembers(this, slug(),
                                 m_config.conversation && m_config.conversation->isExternalEnabled);
        }),
        30, std::nullopt, false, l10n.chatAddMembers(), m_header);
    m_inviteButton->setObjectName(u"reportInviteButton"_s);
    row->addWidget(m_inviteButton);
    m_pendingButton = CommonButton::square(
        u"assets/svgs/pending_report_icon.svg"_s, syncAction([this] { showPendingDrafts(); }), 30,
        std::nullopt, false, l10n.reportPendingDrafts(), m_header);
    m_pendingButton->setObjectName(u"reportPendingButton"_s);
    row->addWidget(m_pendingButton);

    m_errorBanner = new QWidget(this);
    m_errorBanner->setObjectName(u"reportErrorBanner"_s);
    auto *errorRow = new QHBoxLayout(m_errorBanner);
    errorRow->setContentsMargins(SpacingTokens::all(theme().spacing.md));
    m_errorText = reportPageLabel(u"reportErrorText"_s, m_errorBanner);
    m_errorText->setWordWrap(true);
    errorRow->addWidget(m_errorText, 1);
    CommonButton::Options dismiss;
    dismiss.label = l10n.uiKitDismiss();
    dismiss.height = 32;
    // Dismissing clears the error in the room state instead of hiding the banner. The room
    // subscription then renders the page without it, and since m_lastError is emptied too, the
    // same error can be announced again later.
    auto *dismissButton = new CommonButton(
        std::move(dismiss), syncAction([this] { room().clearError(); }), m_errorBanner);
    dismissButton->setObjectName(u"reportDismissError"_s);
    errorRow->addWidget(dismissButton);
    m_errorBanner->hide();
}

void ReportDetailPage::buildWriteBar()
{
    m_writeBar = new QWidget(this);
    m_writeBar->setObjectName(u"reportWriteBarRow"_s);
    auto *row = new QHBoxLayout(m_writeBar);
    row->setContentsMargins(theme().spacing.lg, theme().spacing.sm, theme().spacing.lg,
                            theme().spacing.md);
    auto *bar = new ReportWriteBar(m_writeBar);
    bar->setObjectName(u"reportWriteBar"_s);
    // The permission is asked again on the click, since the bar's visibility is only as fresh as
    // the last render.
    connect(bar, &QAbstractButton::clicked, this, [this] {
        if (canWriteReports())
            openReportEditor();
    });
    row->addWidget(bar);
    m_writeBar->hide();

    // A child of the message area outside any layout, so it can cover the pane. Mouse events pass
    // through it to what lies below.
    m_dropOverlay = new QWidget(m_area);
    m_dropOverlay->setObjectName(u"reportDropOverlay"_s);
    m_dropOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *column = new QVBoxLayout(m_dropOverlay);
    column->addStretch(1);
    auto *icon = new QLabel(m_dropOverlay);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(
        CommonSvg::pixmap(u"assets/svgs/file_attachment_icon.svg"_s,
                          QSize(reportEditorMetrics().dropIcon, reportEditorMetrics().dropIcon),
                          devicePixelRatioF(), theme().colors.brand));
    column->addWidget(icon);
    m_dropText = reportPageLabel(u"reportDropText"_s, m_dropOverlay);
    m_dropText->setAlignment(Qt::AlignCenter);
    column->addWidget(m_dropText);
    column->addStretch(1);
    m_dropOverlay->hide();
}

// Colours, text, size and stacking are set each time the overlay is shown, because no layout or
// render keeps them current while it is hidden. It must be raised, as the pane is its sibling and
// could otherwise cover it.
void ReportDetailPage::setDropOverlayShown(bool shown)
{
    if (shown) {
        const AppTheme &t = theme();
        QColor veil = t.scheme.surface;
        // At 70 percent the surface colour dims the messages but still lets them show through.
        veil.setAlphaF(0.7f);
        fillBackground(m_dropOverlay, veil);
        m_dropText->setText(AppLocalizations::of(this).reportDropFilesHere());
        m_dropText->setFont(t.font(t.text.titleSmall));
        setTextColour(m_dropText, t.scheme.onSurface);
        m_dropOverlay->setGeometry(m_area->rect());
        m_dropOverlay->raise();
    }
    m_dropOverlay->setVisible(shown);
}

// Waits for the user to choose a message in the search sheet, then scrolls the pane to it. Closing
// the sheet without a choice, or closing this page, ends it without scrolling.
QCoro::Task<> ReportDetailPage::runSearch(QPointer<ReportDetailPage> self)
{
    if (!self)
        co_return;
    auto searching = showMessageSearchSideSheet(self->m_container, self->slug(), self);
    const std::optional<QString> chosen = co_await std::move(searching);
    if (!self || !chosen)
        co_return;
    auto jumping = self->m_pane->scrollToMessageById(*chosen);
    co_await std::move(jumping);
}

// Room states arrive for many reasons and may carry the same error each time, so it is compared
// with the last one. The errors A, A, none, A give two toasts: the first A and the one after the
// clear.
void ReportDetailPage::onRoomState(const MessageState &state)
{
    if (state.error && state.error != m_lastError)
        AppToast::show(*state.error, reportPageErrorToast());
    m_lastError = state.error;
    m_binding.schedule();
}

void ReportDetailPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Whether the page stands as a pushed route is known once it is shown.
    renderHeader();
}

// Only resizes the pane; the event itself is passed on, so the area handles it as usual.
bool ReportDetailPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        m_pane->setGeometry(m_area->rect());
    return QWidget::eventFilter(watched, event);
}

// Brings the whole page in line with the current state and theme. It keeps nothing between calls,
// so it may run as often as the binding asks.
void ReportDetailPage::render()
{
    const AppTheme &t = theme();
    fillBackground(this, t.scheme.surface);
    renderHeader();
    const MessageState &state = room().state();
    // A lost connection is left out of the banner, as it would stand there until dismissed. The
    // toast from onRoomState still tells it once.
    const bool shownError = state.error && *state.error != AppToast::kNoConnectionText;
    m_errorBanner->setVisible(shownError);
    if (shownError)
        m_errorText->setText(*state.error);
    QColor errorBg = t.scheme.error;
    errorBg.setAlphaF(0.1f);
    fillBackground(m_errorBanner, errorBg);
    setTextColour(m_errorText, t.scheme.error);
    // Set on every render because confidentiality can change while the page is open, and copying
    // has to stop as soon as it does.
    m_pane->setCopyAllowed(!isConfidential());
    m_pane->setConversationId(
        m_config.conversation ? std::optional<QString>(m_config.conversation->id) : std::nullopt);
    m_pane->setGeometry(m_area->rect());
}

// Also called on its own from showEvent, so it must not rely on render having run first.
void ReportDetailPage::renderHeader()
{
    const AppTheme &t = theme();
    fillBackground(m_header, t.scheme.surface);
    const std::optional<Conversation> &c = m_config.conversation;
    m_backButton->setVisible(isPushedRoute(this));
    m_title->setText(c && c->name ? *c->name : QString());
    m_title->setFont(t.font(t.text.titleMedium.withWeight(QFont::DemiBold)));
    setTextColour(m_title, t.scheme.onSurface);
    m_avatar->setText(c ? c->avatarLetter() : QString());
    m_avatar->setFont(t.font(t.text.labelMedium));
    setTextColour(m_avatar, t.colors.brand);
    fillBackground(m_avatar, t.colors.accentSurface);
    const QString position = m_positionLabel.value_or(QString());
    m_position->setVisible(!position.isEmpty());
    // The position is cut to the width of the title, which stands in the same column. It is
    // measured with the font set on the label just below, as another font would cut too early or
    // too late. The lower bound keeps the width from going negative.
    m_position->setText(QFontMetrics(t.font(t.text.bodySmall))
                            .elidedText(position, Qt::ElideRight, std::max(0, m_title->width())));
    m_position->setFont(t.font(t.text.bodySmall));
    setTextColour(m_position, t.scheme.onSurfaceVariant);
    // Needs both the right to invite and a handler to open the members view; with only one of them
    // the button would do nothing useful.
    m_inviteButton->setVisible(role().canForwardAndInvite() &&
                               bool(m_container.read(chatHeaderPortProvider).openMembers));
    m_pendingButton->setVisible(
        m_config.isChatRoleParticipant &&
        m_container.read(currentPermissionsProvider).contains(u"view_message_draft"_s));
    m_writeBar->setVisible(canWriteReports());
    fillBackground(m_writeBar, t.scheme.surface);
    // The bar is found by the object name given in buildWriteBar, so the two strings must stay the
    // same. If the lookup fails, the bar is drawn without its hint, since this is where its text
    // is set.
    if (auto *bar = m_writeBar->findChild<QAbstractButton *>(u"reportWriteBar"_s)) {
        bar->setText(AppLocalizations::of(this).reportEditorHint());
        bar->setAccessibleName(bar->text());
    }
}

} // namespace tavrin

#include "moc_report_detail_page.cpp"
