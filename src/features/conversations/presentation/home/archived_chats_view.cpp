/*
 * Shows the archived conversations as a list with a read-only detail, side by side on desktop
 * windows and as a pushed page on narrow ones. ArchivedChatsView::render() is the single place
 * that turns the notifier's state, the search text, the selection and the window width into
 * widgets; the handlers change one of these and let it run again. Signatures remember what the
 * state view and the detail panel show, so that repeated renders do not rebuild them.
 * ArchivedDetailView restores its conversation through the confirmation sheet, then clears the
 * selection or leaves its page.
 */
#include "features/conversations/presentation/home/archived_chats_view.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/conversations/presentation/archive_notifiers.h"
#include "features/conversations/presentation/conversations_metrics.h"
#include "features/conversations/presentation/home/archive_confirm_side_sheet.h"
#include "features/conversations/presentation/home/chat_home_chrome.h"
#include "features/conversations/presentation/home/chat_home_providers.h"
#include "features/conversations/presentation/home/conversation_list_view.h"
#include "features/conversations/presentation/home/home_pages.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/decoration/tiled_watermark.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/navigation/page_pusher.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

// Gives the archived word alone when the date is unknown, otherwise the word, three spaces and the
// short date, which keeps the two apart within one stamp.
QString ArchivedDetailView::watermarkText(const AppLocalizations &l10n,
                                          const Conversation &conversation)
{
    if (!conversation.archivedAt)
        return l10n.archivedWatermark();
    return l10n.archivedWatermark() + u"   "_s +
           UtilDateTimeParser::formatDateShort(conversation.archivedAt->toDateTime());
}

// Lays out a header above the read-only messages. The mobile flag is fixed here: it adds the back
// button, leaves out the "archived by" line, and later makes restore() pop the page.
ArchivedDetailView::ArchivedDetailView(ProviderContainer &container, Conversation conversation,
                                       bool mobile, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_conversation(std::move(conversation))
    , m_mobile(mobile)
{
    setObjectName(u"archivedDetailView"_s);
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    homeFill(this, t.scheme.surface);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(t.spacing.lg, t.spacing.md, t.spacing.lg, t.spacing.md);
    row->setSpacing(t.spacing.md);
    if (mobile) {
        auto *back = CommonButton::square(
            u"assets/svgs/chevron_left_icon.svg"_s, syncAction([self = QPointer<QWidget>(this)] {
                if (Navigator *nav = self ? Navigator::of(self) : nullptr)
                    nav->popRoute(nav->routeOf(self));
            }),
            36, AppColors::transparent());
        back->setObjectName(u"archivedBack"_s);
        row->addWidget(back);
    }
    auto *names = new QVBoxLayout();
    QLabel *name = kitLabel(m_conversation.name.value_or(QString()),
                            t.text.titleMedium.withWeight(QFont::Bold), t.scheme.onSurface, header);
    name->setObjectName(u"archivedName"_s);
    names->addWidget(name);
    // Needs both the time and the person, since the text names the two together; if either is
    // missing the line is left out.
    if (!mobile && m_conversation.archivedAt && m_conversation.archivedBy) {
        QLabel *by = kitLabel(l10n.archivedBy(m_conversation.archivedBy->name,
                                              UtilDateTimeParser::formatDate(
                                                  m_conversation.archivedAt->toDateTime())),
                              t.text.bodySmall, t.scheme.onSurfaceVariant, header);
        by->setObjectName(u"archivedByLine"_s);
        names->addWidget(by);
    }
    row->addLayout(names, 1);
    // Returns the restore() task itself rather than detaching it, so the button receives the
    // running action.
    auto *unarchive = CommonButton::square(
        u"assets/svgs/archive_icon.svg"_s, [this] { return restore(); }, 36,
        AppColors::transparent());
    unarchive->setObjectName(u"archivedRestore"_s);
    row->addWidget(unarchive);
    column->addWidget(header);
    column->addWidget(homeRule(this, Qt::Horizontal));

    // The messages, read-only, with the watermark laid over them.
    auto *body = new QWidget(this);
    auto *stack = new QStackedLayout(body);
    // The default stacking mode shows one child at a time; StackAll keeps the messages and the
    // watermark visible together.
    stack->setStackingMode(QStackedLayout::StackAll);
    TiledWatermark::Options stamp;
    stamp.text = watermarkText(l10n, m_conversation);
    auto *watermark = new TiledWatermark(stamp, body);
    watermark->setObjectName(u"archivedWatermark"_s);
    ChatDetailRequest request;
    request.slug = m_conversation.slug;
    request.isExternal = m_conversation.isExternalEnabled;
    request.conversation = m_conversation;
    // The page is the ordinary conversation page, so this flag is what asks it for a view without
    // writing.
    request.readOnly = true;
    // Without a slug there is no conversation to request, so an empty widget takes the place of
    // the messages and the watermark still shows.
    QWidget *messages = m_conversation.slug.isEmpty()
                            ? new QWidget(body)
                            : buildHomeDetailPage(m_container, std::move(request), body);
    stack->addWidget(watermark);
    stack->addWidget(messages);
    // The watermark was added first, so it is raised explicitly to lie above the messages.
    watermark->raise();
    column->addWidget(body, 1);
}

ArchivedDetailView::~ArchivedDetailView() = default;

// Asks for confirmation and, once the restore has succeeded, moves the user off this conversation.
// The sheet does the restoring; this method only reacts to the answer.
QCoro::Task<> ArchivedDetailView::restore()
{
    // On desktop a render of the parent view can delete this detail while the sheet is open, so
    // what is needed later is copied and the pointer is checked after the wait.
    QPointer<ArchivedDetailView> self(this);
    const QString id = m_conversation.id;
    const bool mobile = m_mobile;
    auto asked = ArchiveConfirmSideSheet::show(this, m_container, m_conversation, true);
    const std::optional<bool> restored = co_await std::move(asked);
    // A dismissed sheet gives none, which counts as false and leaves everything as it was.
    if (!self || !restored.value_or(false))
        co_return;
    ProviderContainer &container = self->m_container;
    // Clears the selection only if it still names this conversation, so a choice made in the
    // meantime survives. The desktop view then falls back to the first loaded conversation.
    if (container.read(selectedArchivedIdProvider) == id)
        container.read(selectedArchivedIdProvider.notifier()).setState(std::nullopt);
    // Only the narrow layout has a page of its own to close; on desktop this widget sits inside
    // the detail panel.
    if (mobile) {
        if (Navigator *nav = Navigator::of(self); nav && nav->canPop())
            nav->popRoute(nav->routeOf(self));
    }
}

// Builds the parts of both layouts once; render() then shows, hides and resizes them for the
// current width. The first load is requested only after construction.
ArchivedChatsView::ArchivedChatsView(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(u"archivedChatsView"_s);
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    homeFill(this, t.scheme.surface);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(QMargins());
    row->setSpacing(0);

    m_column = new QWidget(this);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);
    auto *header = new QHBoxLayout();
    header->setContentsMargins(t.spacing.lg, t.spacing.md, t.spacing.md, t.spacing.md);
    m_title = kitLabel(l10n.archivedChatsTitle(), t.text.subtitle.withWeight(QFont::Bold),
                       t.scheme.onSurface, m_column);
    header->addWidget(m_title, 1);
    auto *searchIcon = new HomeIconButton(
        u"assets/svgs/search.svg"_s, 20, [this] { toggleSearch(); }, m_column);
    searchIcon->setObjectName(u"archivedSearchToggle"_s);
    header->addWidget(searchIcon);
    column->addLayout(header);
    m_search = new QLineEdit(m_column);
    m_search->setObjectName(u"archivedSearchField"_s);
    m_search->setPlaceholderText(l10n.archivedSearchHint());
    m_search->setFixedHeight(conversationsMetrics(theme()).searchField);
    m_search->setVisible(false);
    column->addWidget(m_search);
    column->addWidget(homeRule(m_column, Qt::Horizontal));
    m_body = new QStackedWidget(m_column);
    m_list = new ConversationListView(m_body);
    m_list->setObjectName(u"archivedList"_s);
    m_body->addWidget(m_list);
    // Holds the loading, error or empty view. It gets its layout at once because render() adds to
    // layout() without a null check.
    m_stateHolder = new QWidget(m_body);
    new QVBoxLayout(m_stateHolder);
    m_body->addWidget(m_stateHolder);
    column->addWidget(m_body, 1);
    row->addWidget(m_column);
    m_rule = homeRule(this, Qt::Vertical);
    row->addWidget(m_rule);
    m_detailHost = new QWidget(this);
    m_detailHost->setObjectName(u"archivedDetailPanel"_s);
    auto *detailLayout = new QVBoxLayout(m_detailHost);
    detailLayout->setContentsMargins(QMargins());
    row->addWidget(m_detailHost, 1);

    // Desktop only records the selection, and the binding to that provider brings the render that
    // swaps the panel. Narrow windows leave the selection alone and push a page of their own.
    m_list->onOpen = [this](const Conversation &conversation) {
        if (ScreenSizeUtil::isDesktopSize(this)) {
            m_container.read(selectedArchivedIdProvider.notifier()).setState(conversation.id);
            return;
        }
        auto *page = new ArchivedDetailView(m_container, conversation, true);
        (void)pagePusher(this, page);
    };
    // After a paging error, scrolling near the end no longer asks for more; otherwise each scroll
    // there would repeat the failing request.
    m_list->onNearEnd = [this] {
        if (!m_container.read(archivedConversationsProvider).pagingError)
            startDetached(m_container.read(archivedConversationsProvider.notifier()).loadMore(),
                          this, [] {});
    };
    // The search text lives only in the field and not in a provider, so the binding below would
    // not notice it changing.
    connect(m_search, &QLineEdit::textChanged, this, [this] { render(); });
    m_binding = bindView(
        this, m_container, [this] { render(); }, archivedConversationsProvider,
        selectedArchivedIdProvider);
    // Waits for the event loop, so the load does not change the notifier's state while this view
    // is still being built. With this as context the call is dropped if the view is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        startDetached(m_container.read(archivedConversationsProvider.notifier()).loadFirstPage(),
                      this, [] {});
    });
}

ArchivedChatsView::~ArchivedChatsView() = default;

// The width decides between the two layouts, and no provider reports it, so a resize has to ask
// for a render itself.
void ArchivedChatsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_binding.schedule();
}

void ArchivedChatsView::toggleSearch()
{
    // Closing the search always clears the filter.
    if (m_searchOpen)
        m_search->clear();
    m_searchOpen = !m_searchOpen;
    m_search->setVisible(m_searchOpen);
    if (m_searchOpen)
        m_search->setFocus(Qt::OtherFocusReason);
    render();
}

// Recomputes the whole view in order: the layout for the width, the state to show, the filtered
// rows, the conversation for the panel, then the body and the detail. It can be run at any time,
// since it reads everything afresh.
void ArchivedChatsView::render()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const bool desktop = ScreenSizeUtil::isDesktopSize(this);
    const ArchivedConversationsState state = m_container.read(archivedConversationsProvider);
    if (desktop)
        m_column->setFixedWidth(kListWidth);
    else {
        // setFixedWidth sets both the minimum and the maximum, so both must be undone or the
        // column would keep its desktop width in a narrow window.
        m_column->setMinimumWidth(0);
        m_column->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    m_rule->setVisible(desktop);
    m_detailHost->setVisible(desktop);

    // An empty signature means that the list is painted. Loading and error are considered only
    // when no conversation is held, so a failed or running request does not hide rows already
    // there.
    QString signature;
    if (state.conversations.isEmpty()) {
        if (state.isLoading)
            signature = u"loading"_s;
        else if (state.error)
            signature = u"error:"_s + *state.error;
        else if (state.isEmpty())
            signature = u"empty"_s;
        else
            signature = u"loading"_s;
    }
    // Filters only the loaded conversations, ignoring case and outer spaces. A conversation
    // without a name counts as an empty name and is hidden by any query.
    const QString query = m_search->text().trimmed().toLower();
    QList<ConversationRowData> rows;
    if (signature.isEmpty()) {
        for (const Conversation &c : state.conversations) {
            if (!query.isEmpty() && !c.name.value_or(QString()).toLower().contains(query))
                continue;
            ConversationRowData data;
            data.conversation = c;
            rows.append(std::move(data));
        }
        if (rows.isEmpty())
            signature = u"nomatch"_s;
    }
    // Searched in all loaded conversations, not in the filtered rows, so typing does not change
    // the open detail. With a and b loaded and b selected, b stays open even if only a matches.
    std::optional<Conversation> shown;
    if (!state.conversations.isEmpty()) {
        const std::optional<QString> selected = m_container.read(selectedArchivedIdProvider);
        for (const Conversation &c : state.conversations) {
            if (selected && c.id == *selected)
                shown = c;
        }
        // With no selection, or one that is not loaded, the first conversation is shown. The
        // selection provider is not changed.
        if (!shown)
            shown = state.conversations.first();
    }
    // Narrow windows have no panel beside the list, so no row is marked there.
    for (ConversationRowData &row : rows)
        row.selected = desktop && shown && row.conversation.id == shown->id;

    if (!signature.isEmpty()) {
        // The localized text is part of the key, so a render in another language rebuilds the
        // view. The error text is too, so a different error replaces the old one.
        const QString full = signature + u'|' + l10n.archivedNone();
        if (full != m_stateSignature) {
            m_stateSignature = full;
            delete m_stateView;
            if (signature == u"loading"_s) {
                m_stateView = AppLoadingIndicator::centered(35, m_stateHolder);
            } else if (signature.startsWith(u"error:"_s)) {
                m_stateView = conversationErrorView(
                    l10n, AppLocalizationsExt::resolve_api_error(l10n, *state.error),
                    [this] {
                        startDetached(m_container.read(archivedConversationsProvider.notifier())
                                          .loadFirstPage(),
                                      this, [] {});
                    },
                    m_stateHolder);
            } else {
                // Serves both "empty" and "nomatch": an archive without conversations and a query
                // without hits show the same text.
                QLabel *none = kitLabel(l10n.archivedNone(), theme().text.bodyMedium,
                                        theme().scheme.onSurfaceVariant, m_stateHolder);
                none->setAlignment(Qt::AlignCenter);
                none->setObjectName(u"archivedEmpty"_s);
                m_stateView = none;
            }
            m_stateHolder->layout()->addWidget(m_stateView);
        }
        m_body->setCurrentWidget(m_stateHolder);
    } else {
        // Forgetting the signature makes the next loading, error or empty state build its view
        // anew.
        m_stateSignature.clear();
        ConversationListItem::Options options;
        options.isArchivedRow = true;
        m_list->setRows(std::move(rows), options);
        m_body->setCurrentWidget(m_list);
    }
    // On narrow windows the hidden panel is left as it is, neither built nor removed.
    if (desktop)
        showDetail(shown);
}

// Puts the given conversation in the desktop panel, or empties the panel when there is none. The
// panel is replaced only when the id changes.
void ArchivedChatsView::showDetail(const std::optional<Conversation> &conversation)
{
    const QString signature = conversation ? conversation->id : QString();
    // Rebuilding would recreate the message page on every keystroke or resize, so the same id
    // keeps its widget, even if other fields of the conversation have changed. No conversation
    // with an already empty signature also ends here.
    if (signature == m_detailSignature && (m_detail || !conversation))
        return;
    m_detailSignature = signature;
    delete m_detail;
    // Reset before the early return below, so an emptied panel does not keep a pointer to the
    // deleted view.
    m_detail = nullptr;
    if (!conversation)
        return;
    m_detail = new ArchivedDetailView(m_container, *conversation, false, m_detailHost);
    m_detailHost->layout()->addWidget(m_detail);
}

} // namespace tavrin

#include "moc_archived_chats_view.cpp"
