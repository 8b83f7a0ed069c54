/*
 * Builds two views of a provider's chat sessions, a sidebar that folds and a page that closes
 * itself, from one shared row widget. State lives in the container's providers: a binding runs
 * render(), which reads them and updates the widgets, while clicks go back as provider writes or
 * through the AskHistoryActions callbacks. The sidebar remembers what it last showed, to spare its
 * balance card and its list needless rebuilding; the page makes its list anew at each render. In
 * the sidebar build() has to run before the other render steps, because they fill widgets that it
 * creates.
 */
#include "features/ai_assistant/presentation/ask_history.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/ai_assistant/domain/llm_chat_providers.h"
#include "features/ai_assistant/presentation/ask_chat_metrics.h"
#include "features/ai_settings/domain/behaviours/persona_providers.h"
#include "l10n/app_localizations.h"
#include "shared/controls/balance_amount_label.h"
#include "shared/controls/common_ink_well.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/elided_label.h"
#include "shared/controls/row_action_disc.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_search_field.h"
#include "shared/menus/common_popup_menu_button.h"
#include "shared/navigation/navigator.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/tables/paginated_list_view.h"
#include "shared/theme/palette_colours.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

namespace {

Q_LOGGING_CATEGORY(lcAskHistory, "tavrin.ai_assistant.history")

constexpr int kExpandedWidth = 309;
constexpr int kCollapsedWidth = 48;
constexpr int kRoundButton = 35;

// The font and colour are taken from the theme at the moment of the call and do not follow a later
// change. The parent may be null when the caller hands the label on, as the iconAction() callers
// do.
QLabel *text(const QString &value, const TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setFont(theme().font(style));
    setTextColour(label, theme().colors.primaryText);
    return label;
}

// An id without a branch here comes back unchanged, so a new menu entry would show its raw id
// until it is given a text.
QString actionLabel(const AppLocalizations &texts, const QString &action)
{
    if (action == u"share"_s)
        return texts.askChatShare();
    if (action == u"rename"_s)
        return texts.askChatRename();
    if (action == u"pin"_s)
        return texts.askChatPin();
    if (action == u"archive"_s)
        return texts.askChatArchive();
    if (action == u"delete"_s)
        return texts.askChatDelete();
    return action;
}

// An icon and a label that act together ("New Chat", "Deep Research").
QWidget *iconAction(const QString &icon, QLabel *label, std::function<void()> action,
                    QWidget *parent)
{
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(theme().spacing.sm, theme().spacing.sm, theme().spacing.sm,
                            theme().spacing.sm);
    row->setSpacing(theme().spacing.sm);
    const int side = askChatMetrics().historyActionIcon;
    auto *svg = new CommonSvg(icon, QSize(side, side), std::nullopt, inner);
    svg->setAdaptiveColor(true);
    row->addWidget(svg);
    // The callers create the label without a parent; from here on inner owns it.
    label->setParent(inner);
    row->addWidget(label);
    row->addStretch(1);
    return new CommonInkWell(inner, std::move(action), theme().radius.md, parent);
}

// A thin rounded outline around the balance.
class BalanceCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme().colors.cardBorder, 1));
        // A one-pixel pen is centred on its path, so the half-pixel inset keeps the outline inside
        // the widget: on a card 100 wide the path runs from 0.5 to 99.5 and the stroke covers 0 to
        // 100.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme().radius.md,
                                theme().radius.md);
    }
};

// A missing line is drawn exactly like a line with no quota, no remaining amount and nothing used.
QWidget *balanceCard(const AppLocalizations &texts, const std::optional<BotBehaviorProvider> &line,
                     QWidget *parent)
{
    const std::optional<qint64> quota = line ? line->quota : std::nullopt;
    const qint64 used = line ? line->used : 0;
    const std::optional<qint64> remaining = line ? line->remaining : std::nullopt;
    auto *card = new BalanceCard(parent);
    card->setObjectName(u"askBalanceCard"_s);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(theme().spacing.md, theme().spacing.sm, theme().spacing.md,
                               theme().spacing.sm);
    column->setSpacing(theme().spacing.xs);
    auto *head = new QHBoxLayout;
    head->setSpacing(theme().spacing.xs);
    const int iconSide = theme().iconSize.sm;
    head->addWidget(new CommonSvg(u"assets/svgs/tk_count_icon.svg"_s, QSize(iconSide, iconSide),
                                  std::nullopt, card));
    auto *caption = new ElidedLabel(texts.askBalanceTokenCount(), card);
    caption->setFont(theme().font(theme().text.micro));
    setTextColour(caption, theme().colors.primaryText);
    head->addWidget(caption, 1);
    column->addLayout(head);
    column->addWidget(new BalanceAmountLabel(quota, remaining, {}, card));
    // The bar's share comes from quota and used, whereas the label above is given quota and
    // remaining. Without a quota the first argument is true, so the bar is told that there is no
    // limit to measure against.
    auto *bar = new TokenShareBar(!quota, usedTokenShare(quota, used), 2, 0,
                                  theme().colors.mutedSurface, card);
    bar->setObjectName(u"askBalanceBar"_s);
    column->addWidget(bar);
    return card;
}

QWidget *roundButton(const QString &icon, const QString &tooltip, std::function<void()> action,
                     QWidget *parent)
{
    RowActionDisc::Options look;
    look.iconAsset = icon;
    look.iconColor = theme().colors.primaryText;
    look.fillColor = theme().colors.mutedSurface;
    look.tooltip = tooltip;
    look.iconSize = 18;
    look.diameter = kRoundButton;
    return new RowActionDisc(look, std::move(action), parent);
}

} // namespace

// --- AskHistoryRow ----------------------------------------------------------

AskHistoryRow::AskHistoryRow(ChatHistorySession session, bool selected, bool withMenu,
                             std::function<void()> open,
                             std::function<void(const QString &)> onMenu, QWidget *parent)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_selected(selected)
    , m_open(std::move(open))
{
    setObjectName(u"askHistoryRow_"_s + m_session.id);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(theme().spacing.md, theme().spacing.sm, theme().spacing.xs,
                            theme().spacing.sm);
    auto *title = new ElidedLabel(m_session.title, this);
    title->setObjectName(u"askHistoryRowTitle"_s);
    title->setFont(
        theme().font(theme().text.bodyMedium.withWeight(withMenu ? QFont::Medium : QFont::Normal)));
    setTextColour(title, theme().colors.primaryText);
    row->addWidget(title, 1);
    if (!withMenu) {
        // The narrow page's dots are a mark only.
        const int side = askChatMetrics().historyRowIcon;
        auto *dots = new CommonSvg(u"assets/svgs/three_dots_icon.svg"_s, QSize(side, side),
                                   std::nullopt, this);
        dots->setAdaptiveColor(true);
        row->addWidget(dots);
        // onMenu is not touched on this path, which is why the narrow page can pass an empty
        // function for it.
        return;
    }
    // The sidebar's item builder creates rows without a parent, so the row itself then serves as
    // the context for the texts.
    const AppLocalizations &texts = AppLocalizations::of(parent ? parent : this);
    CommonPopupMenuButton::Options menu;
    // The first of each pair is the action's id. actionLabel() and rowMenuHandler() compare
    // against the same strings, so renaming one here means renaming it there too.
    const std::pair<const char16_t *, const char16_t *> entries[] = {
        {u"share", u"assets/svgs/share_icon.svg"},
        {u"rename", u"assets/svgs/rename_icon.svg"},
        {u"pin", u"assets/svgs/ai_pin_icon.svg"},
        {u"archive", u"assets/svgs/archive_icon.svg"},
        {u"delete", u"assets/svgs/trash_icon.svg"}};
    for (const auto &[value, icon] : entries) {
        const QString action = QString::fromUtf16(value);
        CommonPopupMenuEntry entry{action, actionLabel(texts, action), QString::fromUtf16(icon),
                                   std::nullopt};
        if (action == u"delete"_s)
            entry.color = askDangerColour();
        menu.entries.append(entry);
    }
    // The chosen value is the id stored in the entry, for example "rename". onMenu is called
    // without a test, so a row with a menu needs a real function; rowMenuHandler() always returns
    // one.
    menu.onSelected = [onMenu = std::move(onMenu)](const QVariant &value) {
        onMenu(value.toString());
    };
    auto *button = new CommonPopupMenuButton(std::move(menu), this);
    button->setObjectName(u"askHistoryRowMenu"_s);
    row->addWidget(button);
}

AskHistoryRow::~AskHistoryRow() = default;

// Draws just the selection tint, beneath the title and the icon, which are child widgets. An
// unselected row paints nothing and lets the background behind it show.
void AskHistoryRow::paintEvent(QPaintEvent *)
{
    if (!m_selected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint(0x1D, 0x2A, 0xA6);
    tint.setAlphaF(0.08);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(rect(), theme().radius.md, theme().radius.md);
}

// Opening waits for the release, and the pointer must still be over the row, so a press can be
// called off by dragging away before letting go.
void AskHistoryRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_open)
        m_open();
    // The row is still in use after the callback, so m_open must not delete it on the spot. The
    // page's render() respects this by releasing old rows with deleteLater().
    QWidget::mouseReleaseEvent(event);
}

namespace {

// The row menu's choice: delete asks the page, the rest are not offered yet.
std::function<void(const QString &)> rowMenuHandler(QWidget *context, const QString &sessionId,
                                                    std::function<void(const QString &)> remove)
{
    // The id is copied, so the handler does not depend on the row's session. The context is a bare
    // pointer and must outlive the handler; the sidebar passes itself, and it contains the rows.
    return [context, sessionId, remove = std::move(remove)](const QString &action) {
        qCInfo(lcAskHistory).noquote()
            << "Chat action" << (u'"' + action + u'"') << "on" << sessionId;
        // Delete returns before the toast even when there is no remove callback; the choice is
        // then logged and nothing else happens.
        if (action == u"delete"_s) {
            if (remove)
                remove(sessionId);
            return;
        }
        const AppLocalizations &texts = AppLocalizations::of(context);
        // The label is looked up again from the id, so choosing "pin" puts the menu's own wording
        // for it into the message.
        AppToast::show(texts.askComingSoon(actionLabel(texts, action)));
    };
}

} // namespace

// --- AskHistorySidebar ------------------------------------------------------

AskHistorySidebar::AskHistorySidebar(ProviderContainer &container, QString providerKey,
                                     AskHistoryActions actions, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_providerKey(std::move(providerKey))
    , m_actions(std::move(actions))
{
    setObjectName(u"askHistorySidebar"_s);
    auto *column = new QVBoxLayout(this);
    // Room for the divider paintEvent draws along the right edge.
    column->setContentsMargins(0, 0, askChatMetrics().dividerThickness, 0);
    column->setSpacing(0);
    // These are the five providers that render() and its helpers read; when one of them starts
    // reading another, it belongs in this list too. The binding comes last because build(), run
    // from the first render, adds its content to the layout created above.
    m_binding = bindView(
        this, m_container, [this] { render(); }, sidebarCollapsedProvider, chatSearchQueryProvider,
        selectedLlmSessionProvider, llmChatHistoriesProvider(m_providerKey),
        botBehaviorResponseProvider);
}

AskHistorySidebar::~AskHistorySidebar() = default;

// The result is empty while the sidebar is folded or shows the spinner, an error or the empty
// text, because m_list is null in those states.
QList<AskHistoryRow *> AskHistorySidebar::rows() const
{
    return m_list ? m_list->findChildren<AskHistoryRow *>() : QList<AskHistoryRow *>();
}

void AskHistorySidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(theme().dividerColor, 1));
    // Half a pixel in from the edge is the middle of the last pixel column: at a width of 309 the
    // line lies at 308.5.
    painter.drawLine(QPointF(width() - 0.5, 0), QPointF(width() - 0.5, height()));
}

void AskHistorySidebar::render()
{
    const bool collapsed = m_container.read(sidebarCollapsedProvider);
    // Built again for another theme: its texts and icons take the theme's colours.
    if (m_builtCollapsed != collapsed || m_builtDark != theme().isDark())
        build(collapsed);
    // The folded layout has no heading, balance slot, clear pill or body column, and build() does
    // not reset the pointers to those of the discarded layout. Nothing below may run while folded.
    if (collapsed)
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_heading->setText(texts.askChatHistory());
    renderBalance();
    // This looks at the loaded sessions, not at the filtered ones, so the pill stays when a search
    // matches nothing.
    m_clearPill->setVisible(
        !m_container.read(llmChatHistoriesProvider(m_providerKey)).sessions.isEmpty());
    renderBody();
}

// Replaces the whole content for the folded or the unfolded layout. It creates the frame and the
// fixed parts; the balance card and the body are filled in afterwards by render().
void AskHistorySidebar::build(bool collapsed)
{
    if (m_content) {
        // The rebuild can be set off by a button inside the old content, so deletion is left to
        // the event loop. Hiding it now keeps the old and the new content from showing together
        // until then.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = nullptr;
    m_search = nullptr;
    m_list = nullptr;
    m_body = nullptr;
    // Forgetting the kind defeats the "nothing changed" test in renderBody(). Were Rows kept here,
    // unchanged sessions would make it return early and leave the new body column empty.
    m_bodyKind.reset();
    m_shownBalance.clear();
    m_builtCollapsed = collapsed;
    m_builtDark = theme().isDark();
    const AppLocalizations &texts = AppLocalizations::of(this);
    const SpacingTokens &space = theme().spacing;
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    if (collapsed) {
        setFixedWidth(kCollapsedWidth);
        column->setContentsMargins(0, space.md, 0, space.md);
        // The button just writes the provider. The sidebar unfolds when the binding calls
        // render(), which sees that the built layout no longer fits.
        QWidget *expand = roundButton(
            u"assets/svgs/chevron_right_icon.svg"_s, texts.askExpandSidebar(),
            [this] { m_container.read(sidebarCollapsedProvider.notifier()).setState(false); },
            m_content);
        expand->setObjectName(u"askSidebarExpand"_s);
        column->addWidget(expand, 0, Qt::AlignHCenter);
        column->addStretch(1);
        // Content added once the sidebar is on screen has missed its parent's show, so it is shown
        // explicitly.
        m_content->show();
        return;
    }
    setFixedWidth(kExpandedWidth);
    column->setContentsMargins(space.md, space.md, space.md, space.sm);
    column->setSpacing(space.sm);
    // An empty holder with a fixed place in the column: renderBalance() can swap the card inside
    // it without disturbing the widgets below.
    m_balanceSlot = new QWidget(m_content);
    auto *balanceColumn = new QVBoxLayout(m_balanceSlot);
    balanceColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_balanceSlot);

    auto *searchRow = new QHBoxLayout;
    CommonSearchField::Options search;
    search.hintText = texts.askSearch();
    search.height = 41;
    // Typing goes to the shared query provider and not straight to the list; the filter is applied
    // when the change comes back through render().
    search.onChanged = [this](const QString &query) {
        m_container.read(chatSearchQueryProvider.notifier()).setState(query);
    };
    m_search = new CommonSearchField(search, m_content);
    m_search->setObjectName(u"askSidebarSearch"_s);
    // The query kept from before the fold is the one that filters: show it.
    m_search->setText(m_container.read(chatSearchQueryProvider));
    searchRow->addWidget(m_search, 1);
    QWidget *fold = roundButton(
        u"assets/svgs/chevron_left_icon.svg"_s, texts.askCollapseSidebar(),
        [this] { m_container.read(sidebarCollapsedProvider.notifier()).setState(true); },
        m_content);
    fold->setObjectName(u"askSidebarCollapse"_s);
    searchRow->addWidget(fold);
    column->addLayout(searchRow);

    auto *actionRow = new QHBoxLayout;
    QWidget *newChat = iconAction(
        u"assets/svgs/edit.svg"_s, text(texts.askNewChat(), theme().text.titleSmall, nullptr),
        [this] {
            if (m_actions.newChat)
                m_actions.newChat();
        },
        m_content);
    newChat->setObjectName(u"askSidebarNewChat"_s);
    actionRow->addWidget(newChat);
    actionRow->addStretch(1);
    auto *pillInner = new QWidget;
    auto *pillRow = new QHBoxLayout(pillInner);
    pillRow->setContentsMargins(space.sm, space.xs, space.sm, space.xs);
    pillRow->setSpacing(space.xs);
    const int trashSide = theme().iconSize.sm;
    pillRow->addWidget(new CommonSvg(u"assets/svgs/trash_icon.svg"_s, QSize(trashSide, trashSide),
                                     askDangerColour(), pillInner));
    auto *pillText = new QLabel(texts.askClearSession(), pillInner);
    pillText->setFont(theme().font(theme().text.micro));
    setTextColour(pillText, theme().colors.primaryText);
    pillRow->addWidget(pillText);
    m_clearPill = new CommonInkWell(
        pillInner,
        [this] {
            if (m_actions.clearSessions)
                m_actions.clearSessions();
        },
        theme().radius.xxl, m_content);
    m_clearPill->setObjectName(u"askSidebarClearSession"_s);
    actionRow->addWidget(m_clearPill);
    column->addLayout(actionRow);

    m_heading = text(texts.askChatHistory(), theme().text.titleSmall, m_content);
    m_heading->setObjectName(u"askSidebarHeading"_s);
    column->addWidget(m_heading);
    // Starts empty and holds one body at a time, put there by showBody(). The stretch gives it the
    // height that the parts above leave over.
    m_bodyColumn = new QVBoxLayout;
    column->addLayout(m_bodyColumn, 1);
    m_content->show();
}

void AskHistorySidebar::renderBalance()
{
    // Two kinds of absence are covered: a null pointer when the provider has no value, and a value
    // that is itself an empty optional. Both end as no line.
    const std::optional<BotBehaviorResponse> *response =
        m_container.read(botBehaviorResponseProvider).value();
    const std::optional<BotBehaviorProvider> line =
        response && *response ? (*response)->quotaLineFor(m_providerKey) : std::nullopt;
    // Rebuilt only when what it shows changed.
    const QString shown = line ? QString::number(line->quota.value_or(-1)) + u'/' +
                                     QString::number(line->used) + u'/' +
                                     QString::number(line->remaining.value_or(-1))
                               : u"none"_s;
    // A quota of 1000 with 250 used and 750 remaining reads "1000/250/750"; without quota and
    // remaining it is "-1/250/-1". The theme is not part of this text, since a theme change goes
    // through build(). The layout test makes sure that a slot which is still empty gets its card.
    if (shown == m_shownBalance && !m_balanceSlot->layout()->isEmpty())
        return;
    m_shownBalance = shown;
    // takeAt() hands over the layout item but not the widget's lifetime, so the item is deleted
    // here and the card separately, once the event loop runs.
    while (QLayoutItem *item = m_balanceSlot->layout()->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    m_balanceSlot->layout()->addWidget(
        balanceCard(AppLocalizations::of(this), line, m_balanceSlot));
}

void AskHistorySidebar::showBody(QWidget *body, Body kind)
{
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    m_bodyKind = kind;
    // The cast yields null for the spinner and the labels, so m_list is set exactly while a list
    // is the body.
    m_list = qobject_cast<PaginatedListView *>(body);
    // Adding the body makes m_content its parent, whatever parent it was created with. That is why
    // build() can simply drop m_body: the old body goes with the old content.
    m_bodyColumn->addWidget(body, 1);
}

// Picks one of four bodies in this order: spinner, error, empty text, rows. The first two require
// that no session is loaded, so a reload or a failure leaves sessions that are already there on
// view.
void AskHistorySidebar::renderBody()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const LlmChatHistoriesState &state = m_container.read(llmChatHistoriesProvider(m_providerKey));
    // "  Tax " becomes "tax", and a query of blanks becomes empty, which counts as no filter
    // further down.
    const QString query = m_container.read(chatSearchQueryProvider).trimmed().toLower();
    const QList<ChatHistorySession> matching = sessionsMatching(state.sessions, query);
    if (state.sessions.isEmpty() && state.isLoading) {
        // A spinner that is already up is kept, so repeated renders during loading do not start it
        // afresh.
        if (m_bodyKind != Body::Loading) {
            QWidget *spinner = AppLoadingIndicator::centered(35, this);
            spinner->setObjectName(u"askSidebarLoading"_s);
            showBody(spinner, Body::Loading);
        }
        return;
    }
    if (state.sessions.isEmpty() && state.error) {
        auto *error = new QLabel(*state.error, this);
        error->setObjectName(u"askSidebarError"_s);
        error->setAlignment(Qt::AlignCenter);
        error->setWordWrap(true);
        setTextColour(error, theme().scheme.error);
        showBody(error, Body::Error);
        return;
    }
    // With 12 sessions loaded and none matching, the text says that nothing matches; the "no chats
    // yet" text needs an empty session list.
    if (matching.isEmpty()) {
        auto *empty = new QLabel(
            state.sessions.isEmpty() ? texts.askNoChatsYet() : texts.askNoMatchingChats(), this);
        empty->setObjectName(u"askSidebarEmpty"_s);
        empty->setAlignment(Qt::AlignCenter);
        setTextColour(empty, theme().colors.primaryText);
        showBody(empty, Body::Empty);
        return;
    }
    const std::optional<QString> selected = m_container.read(selectedLlmSessionProvider);
    // A filtered list shows what is loaded and fetches no more.
    const bool paged = query.isEmpty();
    // The footer's error and progress belong to fetching further pages, so both are held back
    // while a query is set: with "tax" typed, loadingMore is false even if a page is still on its
    // way.
    const std::optional<QString> loadError = paged ? state.loadMoreError : std::nullopt;
    const bool loadingMore = paged && state.isLoadingMore;
    // The kind is compared as well because the m_shown values survive a switch to another body.
    // Without it, going from rows to the empty text and back to the same rows would return here
    // with the empty text still up.
    if (m_bodyKind == Body::Rows && matching == m_shownSessions && selected == m_shownSelection &&
        loadingMore == m_shownLoadingMore && loadError == m_shownLoadMoreError)
        return;
    m_shownSessions = matching;
    m_shownSelection = selected;
    m_shownLoadingMore = loadingMore;
    m_shownLoadMoreError = loadError;

    PaginatedListView::Options options;
    options.itemCount = int(matching.size());
    // The list and the selection are captured by value, because the builder may run after the
    // provider's state, which is held here by reference, has moved on. The index must stay below
    // itemCount, taken from the same list.
    options.itemBuilder = [this, matching, selected](int index) -> QWidget * {
        const ChatHistorySession &session = matching.at(index);
        return new AskHistoryRow(
            session, session.id == selected, true,
            [this, session] {
                if (m_actions.openSession)
                    m_actions.openSession(session);
            },
            rowMenuHandler(this, session.id, m_actions.deleteSession));
    };
    options.loadMoreDistance = 200;
    options.loadingMore = loadingMore;
    options.loadError = loadError;
    if (paged) {
        const QString key = m_providerKey;
        // The request runs detached, so nothing here waits for it. Its progress, new sessions or
        // error reach the list as a change of the histories state, followed by another render.
        options.onLoadMore = [this, key] {
            startDetached(
                m_container.read(llmChatHistoriesProvider(key).notifier()).loadMoreSessions());
        };
        options.onRetry = [this, key] {
            startDetached(
                m_container.read(llmChatHistoriesProvider(key).notifier()).retryLoadMore());
        };
    }
    // A list already on view is given the new options instead of being replaced; a new widget is
    // made just when coming from another body or after build().
    if (m_list && m_bodyKind == Body::Rows) {
        m_list->setOptions(std::move(options));
        return;
    }
    auto *list = new PaginatedListView(std::move(options), this);
    list->setObjectName(u"askSidebarList"_s);
    list->setFrameShape(QFrame::NoFrame);
    showBody(list, Body::Rows);
}

// --- AskHistoryPage ---------------------------------------------------------

AskHistoryPage::AskHistoryPage(ProviderContainer &container, AskHistoryActions actions,
                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_actions(std::move(actions))
{
    setObjectName(u"askHistoryPage"_s);
    fillBackground(this, theme().colors.pageBackground);
    const SpacingTokens &space = theme().spacing;
    const AppLocalizations &texts = AppLocalizations::of(parent ? parent : this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(space.lg, space.md, space.lg, space.md);
    column->setSpacing(space.md);

    auto *header = new QHBoxLayout;
    // The title, the heading and the two action labels are created blank, and render() fills them
    // in. They are kept as members for that reason.
    m_title = text(QString(), theme().text.heading, this);
    header->addWidget(m_title, 1);
    const int crossSide = theme().iconSize.md;
    auto *cross =
        new CommonSvg(u"assets/svgs/cross_icon.svg"_s, QSize(crossSide, crossSide), std::nullopt);
    cross->setAdaptiveColor(true);
    auto *closeButton = new CommonInkWell(
        cross, [this] { close(); }, theme().radius.md, this);
    closeButton->setObjectName(u"askHistoryClose"_s);
    header->addWidget(closeButton);
    column->addLayout(header);

    CommonSearchField::Options search;
    search.hintText = texts.askSearch();
    // Unlike the sidebar's, this query stays in the field: render() reads it from there, so a
    // change needs a scheduled render and leaves the shared query provider alone.
    search.onChanged = [this](const QString &) { m_binding.schedule(); };
    m_search = new CommonSearchField(search, this);
    m_search->setObjectName(u"askHistorySearch"_s);
    column->addWidget(m_search);

    m_newChatText = text(QString(), theme().text.bodyMedium, nullptr);
    QWidget *newChat = iconAction(
        u"assets/svgs/edit.svg"_s, m_newChatText,
        [this] {
            // A new chat, as the wide sidebar's action starts one.
            if (m_actions.newChat)
                m_actions.newChat();
            close();
        },
        this);
    newChat->setObjectName(u"askHistoryNewChat"_s);
    column->addWidget(newChat);
    m_deepResearchText = text(QString(), theme().text.bodyMedium, nullptr);
    QWidget *deepResearch = iconAction(
        u"assets/svgs/deep_research_icon.svg"_s, m_deepResearchText, [this] { close(); }, this);
    deepResearch->setObjectName(u"askHistoryDeepResearch"_s);
    column->addWidget(deepResearch);

    m_heading = text(QString(), theme().text.titleSmall, this);
    column->addWidget(m_heading);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"askHistoryList"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area keeps this holder for good; render() swaps just the content inside it.
    auto *holder = new QWidget;
    m_listColumn = new QVBoxLayout(holder);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(0);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);

    // The histories to follow depend on the chosen provider, so they cannot be named here and are
    // added by watchChosenProvider(). The widgets must exist by now, because the first render
    // already uses the search field and the list column.
    m_binding = bindView(
        this, m_container, [this] { render(); }, selectedAiProviderProvider,
        selectedLlmSessionProvider);
    // Makes up for the first render, whose own call to this method returned without watching
    // anything.
    watchChosenProvider();
}

AskHistoryPage::~AskHistoryPage() = default;

QList<AskHistoryRow *> AskHistoryPage::rows() const
{
    return m_listContent ? m_listContent->findChildren<AskHistoryRow *>()
                         : QList<AskHistoryRow *>();
}

// Adds a watch the first time a provider is chosen and keeps it afterwards. Going from A to B and
// back to A leaves two watches, not three; a change in A while B is chosen merely renders B again.
void AskHistoryPage::watchChosenProvider()
{
    const std::optional<QString> key = m_container.read(selectedAiProviderProvider);
    // The first render runs before the binding is in place.
    if (!key || m_watchedKeys.contains(*key) || m_binding.renderCount() == 0)
        return;
    // Recorded before watching, so a render set off by watch() itself would find the key and not
    // add it twice.
    m_watchedKeys.insert(*key);
    m_binding.watch(m_container, llmChatHistoriesProvider(*key));
}

// Does nothing when the page is not inside a navigator.
void AskHistoryPage::close()
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->popRoute(this);
}

void AskHistoryPage::render()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_title->setText(texts.askHistory());
    m_heading->setText(texts.askChatHistory());
    m_newChatText->setText(texts.askNewChat());
    m_deepResearchText->setText(texts.askDeepResearch());
    const std::optional<QString> key = m_container.read(selectedAiProviderProvider);
    QList<ChatHistorySession> sessions;
    if (key) {
        // The choice may have changed since the last render, so its histories are put under watch
        // before they are read.
        watchChosenProvider();
        sessions = sessionsMatching(m_container.read(llmChatHistoriesProvider(*key)).sessions,
                                    m_search->text().trimmed().toLower());
    }
    if (m_listContent) {
        // A hidden widget takes no room in a layout, so the old content can stay in m_listColumn
        // beside the new one until it is deleted.
        m_listContent->hide();
        m_listContent->deleteLater();
    }
    m_listContent = new QWidget;
    auto *column = new QVBoxLayout(m_listContent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // No chosen provider and a search without a match both arrive here as an empty list and share
    // one text.
    if (sessions.isEmpty()) {
        auto *empty = text(texts.askNoData(), theme().text.bodyMedium, m_listContent);
        empty->setObjectName(u"askHistoryEmpty"_s);
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty, 1);
    } else {
        const std::optional<QString> selected = m_container.read(selectedLlmSessionProvider);
        for (qsizetype i = 0; i < sessions.size(); ++i) {
            // Dividers go between rows, not around them: three sessions get two.
            if (i > 0) {
                auto *divider = new QWidget(m_listContent);
                divider->setFixedHeight(askChatMetrics().dividerThickness);
                fillBackground(divider, theme().dividerColor);
                column->addWidget(divider);
            }
            // The click callback outlives this loop and the local list, so it captures its own
            // copy of the session.
            const ChatHistorySession session = sessions.at(i);
            column->addWidget(new AskHistoryRow(
                session, session.id == selected, false,
                [this, session] {
                    if (m_actions.openSession)
                        m_actions.openSession(session);
                    close();
                },
                {}, m_listContent));
        }
        // Takes up the spare height, so that a few rows stay at the top instead of spreading over
        // the page.
        column->addStretch(1);
    }
    // The content was created without a parent; adding it here makes the holder its owner.
    m_listColumn->addWidget(m_listContent, 1);
}

} // namespace tavrin::ai_assistant

#include "moc_ask_history.cpp"
