/*
 * Shows the loaded core memories as a scrolling column of bubbles under a header, with the newest
 * at the bottom. The page holds no memories of its own beyond a snapshot of what it drew: a
 * binding to coreMemoryListProvider runs render(), which picks the loading, error, empty or list
 * view and passes loaded memories on to renderBubbles(). That gives each row a revision, and the
 * list calls back into makeBubble() for the widgets it needs. User actions go the other way,
 * through the notifier or the sheets, and come back as a new provider state. Scrolling feeds
 * maybeLoadMore(), which asks for the next older page.
 */
#include "features/memories/presentation/core_memory_page.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/memories/domain/core_memory_providers.h"
#include "features/memories/presentation/core_memory_metrics.h"
#include "features/memories/presentation/core_memory_sheets.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/hoverable_table_icon.h"
#include "shared/feedback/app_toast.h"
#include "shared/images/common_cached_avatar.h"
#include "shared/layout/screen_size_util.h"
#include "shared/lists/windowed_widget_list.h"
#include "shared/message_body/delta_content.h"
#include "shared/navigation/navigator.h"
#include "shared/permissions/permission_gate.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/disconnected_view.h"
#include "shared/theme/scroll_bar_style.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/date_time_parser.h"
#include "utils/datetime/util_date_time_parser.h"
#include "utils/rich_text/delta_text.h"
#include "utils/text/text_helpers.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

// The default value is an empty callable. CoreMemoryBubble::contextMenuEvent tests for that before
// calling, so with no override a context menu request on a touch-sized window is accepted and
// nothing opens.
const Provider<CoreMemoryActionSheet> coreMemoryActionSheetProvider{
    [](Ref &) { return CoreMemoryActionSheet(); }, {.name = "coreMemoryActionSheetProvider"}};

namespace {

// Looked up again at each call, so the retry and paging callbacks hold the container and not a
// reference to the notifier.
CoreMemoryListNotifier &feedNotifier(ProviderContainer &container)
{
    return container.read(coreMemoryListProvider.notifier());
}

} // namespace

// Builds the whole bubble from one snapshot of the memory; apart from the deleting and hover
// state, nothing in it changes afterwards. A changed memory therefore needs a new bubble, which
// renderBubbles() asks for by raising the row's revision. The copy text is also worked out here,
// so copy() needs no access to the memory later.
CoreMemoryBubble::CoreMemoryBubble(ProviderContainer &container, const CoreMemory &memory,
                                   CoreMemoryBubbleActions actions, QWidget *parent)
    : QWidget(parent)
    , m_id(memory.id)
    , m_copyText(deltaToReadableText(memory.content))
    , m_container(container)
    , m_actions(std::move(actions))
{
    setObjectName(u"coreMemoryBubble_"_s + memory.id);
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(parent);
    const QColor secondary = t.scheme.onSurfaceVariant;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(t.spacing.md, t.spacing.sm, t.spacing.md, t.spacing.sm);
    column->setSpacing(t.spacing.xs);
    // A memory without an author name gets no author row at all, so neither the avatar nor the
    // name colour has to deal with an empty name.
    if (!memory.author.name.isEmpty()) {
        auto *authorRow = new QHBoxLayout;
        authorRow->setSpacing(t.spacing.xs);
        CommonCachedAvatar::Options avatar;
        avatar.profile = memory.author.profile;
        avatar.radius = coreMemoryMetrics(t).avatarRadius;
        avatar.userName = memory.author.name;
        authorRow->addWidget(new CommonCachedAvatar(container, std::move(avatar), this));
        QLabel *author =
            coreMemoryLabel(u"coreMemoryAuthor"_s, QString(), t.text.labelMedium,
                            senderNameColor(memory.author.name, t.colors.pageBackground), this);
        author->setText(memory.author.name);
        authorRow->addWidget(author, 1);
        column->addLayout(authorRow);
    }
    auto *kindRow = new QHBoxLayout;
    kindRow->setSpacing(t.spacing.xs);
    const QSize kindIcon(coreMemoryMetrics(t).kindIcon, coreMemoryMetrics(t).kindIcon);
    kindRow->addWidget(new CommonSvg(coreMemoryTypeIcon(memory.type), kindIcon, secondary, this));
    QLabel *type =
        coreMemoryLabel(u"coreMemoryType"_s, QString(), t.text.labelSmall, secondary, this);
    type->setText(coreMemoryTypeLabel(memory.type, l10n));
    kindRow->addWidget(type, 1);
    auto *audience =
        new CommonSvg(coreMemoryAudienceIcon(memory.audienceMode, memory.audienceSystemRoles),
                      kindIcon, secondary, this);
    audience->setObjectName(u"coreMemoryAudience"_s);
    kindRow->addWidget(audience);
    column->addLayout(kindRow);
    // A missing title and an empty one are treated alike: no title widget is added, so the column
    // gets no extra gap.
    if (memory.title && !memory.title->isEmpty()) {
        DeltaContentInputs title;
        title.text = *memory.title;
        title.style.role = TextStyle{18, QFont::Bold, 1.33};
        column->addWidget(new DeltaContent(std::move(title), this));
    }
    column->addWidget(coreMemoryBody(memory, u"coreMemoryContent"_s, this));
    // A null result means there is no attachment section to add to the column.
    if (QWidget *files = coreMemoryAttachmentsSection(container, memory, QString(), this))
        column->addWidget(files);

    auto *actionRow = new QHBoxLayout;
    actionRow->setSpacing(t.spacing.sm);
    actionRow->addStretch(1);
    // Captures the constructor's locals by reference, so it must not be stored or called after the
    // constructor returns. The action itself is moved into the button and captures just `this`.
    // The button is returned so that the delete button can be kept in m_delete.
    const auto iconButton = [&](const QString &name, const QString &asset, const QColor &accent,
                                const QString &tip, std::function<void()> action) {
        HoverableTableIcon::Options options;
        options.iconAsset = asset;
        options.baseColor = t.scheme.surface;
        options.accentColor = accent;
        options.tooltip = tip;
        auto *button = new HoverableTableIcon(options, std::move(action), this);
        button->setObjectName(name);
        button->setAccessibleName(tip);
        actionRow->addWidget(button);
        return button;
    };
    // Touch-sized windows get no detail button here; their way to the detail view is onViewDetail
    // in the action sheet.
    if (m_actions.desktop)
        iconButton(u"coreMemoryDetail"_s, u"assets/svgs/search.svg"_s, t.scheme.primary,
                   l10n.memoriesViewDetail(), [this] {
                       if (m_actions.onDetail)
                           m_actions.onDetail();
                   });
    iconButton(u"coreMemoryCopy"_s, u"assets/svgs/copy_icon.svg"_s, t.scheme.primary,
               l10n.memoriesCopy(), [this] { copy(); });
    // Kept in a member because refreshDelete() changes its spinner and visibility later. The
    // handler checks m_deleting so that a second click while a delete is running does not ask for
    // another.
    m_delete = iconButton(u"coreMemoryDelete"_s, u"assets/svgs/trash_icon.svg"_s, t.scheme.error,
                          l10n.memoriesDelete(), [this] {
                              if (m_actions.onDelete && !m_deleting)
                                  m_actions.onDelete();
                          });
    QLabel *time =
        coreMemoryLabel(u"coreMemoryTime"_s, QString(), t.text.bodySmall, t.hintColor, this);
    // The label carries the message-style timestamp, and the tooltip gives the date and time
    // converted to the user's local zone.
    const QDateTime created = memory.createdAt.toDateTime();
    time->setText(formatMessageTimestamp(created));
    time->setToolTip(UtilDateTimeParser::formatDateWithAmPm(created.toLocalTime()));
    actionRow->addWidget(time);
    column->addLayout(actionRow);
    // Gives the delete button its first state: with no hover and no delete running it starts
    // hidden. It has to come after m_delete is assigned, since refreshDelete() uses the pointer
    // unchecked.
    refreshDelete();
}

CoreMemoryBubble::~CoreMemoryBubble() = default;

void CoreMemoryBubble::copy() const
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_copyText);
    AppToast::show(AppLocalizations::of(this).messageViewCopied());
}

// renderBubbles() calls this for each live bubble on every pass, so an unchanged value returns
// early and leaves the button alone.
void CoreMemoryBubble::setDeleting(bool deleting)
{
    if (m_deleting == deleting)
        return;
    m_deleting = deleting;
    refreshDelete();
}

// The one place that decides how the delete button looks, from m_deleting, m_hovered and the size
// class. A running delete wins over hover: if the pointer leaves a desktop bubble in the middle of
// a delete, m_hovered is false but m_deleting is true, so the spinner stays in view. On
// touch-sized windows hover counts for nothing and the button appears just for that spinner.
void CoreMemoryBubble::refreshDelete()
{
    m_delete->setLoading(m_deleting);
    m_delete->setVisible(m_deleting || (m_actions.desktop && m_hovered));
}

void CoreMemoryBubble::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    refreshDelete();
}

void CoreMemoryBubble::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    refreshDelete();
}

void CoreMemoryBubble::contextMenuEvent(QContextMenuEvent *event)
{
    // The long press of touch-sized windows; desktop windows have the buttons.
    if (m_actions.desktop) {
        // The base handler ignores the event, which lets it travel on to the parent widget.
        QWidget::contextMenuEvent(event);
        return;
    }
    // Accepted before the provider is read, so the request stops at this bubble even when there is
    // no sheet to show.
    event->accept();
    const CoreMemoryActionSheet show = m_container.read(coreMemoryActionSheetProvider);
    if (!show)
        return;
    CoreMemorySheetActions sheet;
    // The middle of the bubble's top edge in screen coordinates: a bubble 640 wide gives the local
    // point (320, 0) before mapping.
    sheet.anchor = mapToGlobal(QPoint(width() / 2, 0));
    // The page can replace its bubbles while a sheet is still open, so the copy callback checks
    // that this one still exists and otherwise does nothing.
    const QPointer<CoreMemoryBubble> self(this);
    sheet.onCopy = [self] {
        if (self)
            self->copy();
    };
    // Copied and not moved, because the bubble keeps using m_actions for its own buttons. These
    // callbacks come from makeBubble(), which guards them against the page being gone, so they
    // need no check on the bubble.
    sheet.onViewDetail = m_actions.onDetail;
    // While a delete is running, onDelete stays empty in the sheet's actions, matching the
    // m_deleting check on the button.
    if (!m_deleting)
        sheet.onDelete = m_actions.onDelete;
    show(this, std::move(sheet));
}

void CoreMemoryBubble::paintEvent(QPaintEvent *)
{
    paintMemorySurface(this, theme().radius.lg);
}

// Creates its own painter on the widget, so call it from that widget's paintEvent and with no
// other painter active on it.
void paintMemorySurface(QWidget *widget, qreal radius)
{
    const AppTheme &t = theme();
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // The half-pixel inset keeps the one-pixel border whole. A pen draws centred on its path, so
    // on a widget 100 wide the path runs from 0.5 to 99.5 and the stroke covers 0 to 1 and 99 to
    // 100; without the inset the outer half would be clipped. The fill comes first so that the
    // border lies on top of it.
    frame.addRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(frame, t.scheme.surface);
    painter.setPen(QPen(t.colors.border, 1));
    painter.drawPath(frame);
}

// Builds every view once and leaves texts and visibility to render(). Some members are parents of
// later ones in the initializer list: m_stack of the loading, empty and list views, m_older of its
// spinner. Members are initialized in the order the class declares them, so those parents must
// stay declared before their children.
CoreMemoryDetailPage::CoreMemoryDetailPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_header(new QWidget(this))
    , m_title(nullptr)
    , m_count(nullptr)
    , m_stack(new QStackedWidget(this))
    , m_loading(AppLoadingIndicator::centered(35, m_stack))
    , m_empty(new QWidget(m_stack))
    , m_emptyText(nullptr)
    , m_list(new WindowedWidgetList(
          [this](const QString &id, QWidget *host) { return makeBubble(id, host); }, m_stack))
    , m_older(new QWidget)
    , m_olderSpinner(AppLoadingIndicator::centered(24, m_older))
    , m_olderRetry(nullptr)
{
    setObjectName(u"coreMemoryPage"_s);
    const AppTheme &t = theme();
    const CoreMemoryMetrics m = coreMemoryMetrics(t);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    outer->setSpacing(0);

    m_header->setObjectName(u"coreMemoryHeader"_s);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(m.wideHeaderInset, t.spacing.md, m.wideHeaderInset, t.spacing.md);
    // Starts hidden, and render() shows it when this page is a pushed route. The click checks the
    // same thing again, so a page that is not a pushed route never pops someone else's.
    m_back = CommonButton::square(
        u"assets/svgs/chevron_left_icon.svg"_s, syncAction([this] {
            if (Navigator *nav = Navigator::of(this); nav && nav->isPushedRoute(this))
                nav->pop();
        }),
        30, std::nullopt, false, AppLocalizations::of(parent).uiKitBack(), m_header);
    m_back->setObjectName(u"coreMemoryBack"_s);
    m_back->hide();
    headerRow->addWidget(m_back, 0, Qt::AlignVCenter);
    headerRow->addWidget(new CommonSvg(u"assets/svgs/core_memory_active_icon.svg"_s,
                                       QSize(t.iconSize.lg, t.iconSize.lg), std::nullopt, m_header),
                         0, Qt::AlignVCenter);
    // Added to the row here, before the two buttons, to hold its place between the icon and them;
    // the title and count labels are put into it further down. Its stretch of 1 takes the spare
    // width and pushes the buttons to the right edge.
    auto *headerColumn = new QVBoxLayout;
    headerColumn->setSpacing(t.spacing.xxs);
    headerRow->addLayout(headerColumn, 1);
    m_pending = CommonButton::square(
        u"assets/svgs/pending_report_icon.svg"_s,
        syncAction([this] { startDetached(showCoreMemoryPendingList(m_container, this)); }));
    m_pending->setObjectName(u"coreMemoryPending"_s);
    headerRow->addWidget(m_pending, 0, Qt::AlignVCenter);
    m_create =
        CommonButton::square(u"assets/svgs/nav/report_sidebar_icon.svg"_s,
                             syncAction([this] { openCoreMemoryEditor(m_container, this, {}); }));
    m_create->setObjectName(u"coreMemoryCreate"_s);
    // The gate sits in the row in place of the button, while m_create still points at the button
    // itself so that render() can set its tooltip.
    headerRow->addWidget(
        new PermissionGate(m_container, u"create_core_memory"_s, m_create, nullptr, m_header), 0,
        Qt::AlignVCenter);
    m_title = coreMemoryLabel(u"coreMemoryTitle"_s, QString(), t.text.titleMedium,
                              t.scheme.onSurface, m_header);
    m_count = coreMemoryLabel(u"coreMemoryCount"_s, QString(), t.text.bodySmall,
                              t.scheme.onSurfaceVariant, m_header);
    headerColumn->addWidget(m_title);
    headerColumn->addWidget(m_count);
    outer->addWidget(m_header);
    outer->addWidget(m_stack, 1);

    m_loading->setObjectName(u"coreMemoryLoading"_s);
    m_stack->addWidget(m_loading);

    m_empty->setObjectName(u"coreMemoryEmpty"_s);
    auto *emptyColumn = new QVBoxLayout(m_empty);
    m_emptyText = coreMemoryLabel(u"coreMemoryEmptyText"_s, QString(), t.text.bodyLarge,
                                  t.scheme.onSurfaceVariant, m_empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(m_emptyText, 0, Qt::AlignCenter);
    emptyColumn->addStretch(1);
    m_stack->addWidget(m_empty);

    m_list->setObjectName(u"coreMemoryList"_s);
    // The margins are in the order left, top, right, bottom: the bubbles are indented on the left
    // and have the theme's large space on the right.
    m_list->setMetrics(WindowedWidgetList::Metrics{
        QMargins(m.bubbleIndent, m.listInset, t.spacing.lg, m.listInset), t.spacing.md,
        m.estimatedBubbleHeight, m.bubbleMaxWidth});
    // The older page's spinner or its retry, above the oldest bubble.
    m_older->setObjectName(u"coreMemoryOlder"_s);
    auto *older = new QVBoxLayout(m_older);
    older->setContentsMargins(QMargins());
    older->setSpacing(0);
    m_olderSpinner->setObjectName(u"coreMemoryLoadingOlder"_s);
    older->addWidget(m_olderSpinner);
    CommonButton::Options retryOptions;
    retryOptions.label = AppLocalizations::of(parent).uiKitRetry();
    m_olderRetry = new CommonButton(
        retryOptions,
        syncAction([this] { startDetached(feedNotifier(m_container).retryLoadMore()); }), m_older);
    m_olderRetry->setObjectName(u"coreMemoryRetryOlder"_s);
    older->addWidget(m_olderRetry, 0, Qt::AlignHCenter);
    // Hidden until render() finds an older page loading or failed, so the header shows nothing
    // above the oldest bubble in the normal case.
    m_older->hide();
    m_list->setHeader(m_older);
    m_stack->addWidget(m_list);
    // Queued: a page asked for from inside the list's placing lands after it.
    connect(m_list, &WindowedWidgetList::viewMoved, this, &CoreMemoryDetailPage::maybeLoadMore,
            Qt::QueuedConnection);

    m_messages = announceCoreMemoryListMessages(m_container, coreMemoryListProvider, this);
    // Bound last because render() uses all the widgets made above without checking them.
    m_binding = bindView(
        this, m_container, [this] { render(); }, coreMemoryListProvider);
}

CoreMemoryDetailPage::~CoreMemoryDetailPage() = default;

// Brings the whole page in line with the current state and can run any number of times. The order
// of the checks matters: with no memories, loading comes before an error, and an error before the
// empty view, so a retry shows the spinner even if the old error is still set. Loaded memories
// come before all three: with 20 bubbles and an error in the state, the list stays on screen.
void CoreMemoryDetailPage::render()
{
    const CoreMemoryListState &state = m_container.read(coreMemoryListProvider);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    // Compared before the two fields below are updated; swapping the order would make this false
    // every time and leave old colours and texts in place.
    const bool restyled =
        m_shownLanguage != l10n.localeName() || m_shownRevision != theme().revision();
    m_shownLanguage = l10n.localeName();
    m_shownRevision = theme().revision();

    // The viewport gets the palette as well as the list, since a scroll area draws its content on
    // the viewport.
    if (restyled) {
        // The list's own surfaces take the page's colour in either theme.
        QPalette palette = m_list->palette();
        palette.setColor(QPalette::Window, theme().colors.pageBackground);
        palette.setColor(QPalette::Base, theme().colors.pageBackground);
        m_list->setPalette(palette);
        m_list->viewport()->setPalette(palette);
        applyThinScrollBar(m_list->verticalScrollBar(), theme());
    }
    // Only a page of its own goes back; beside the lists there is nowhere to go.
    m_back->setVisible(isPushedRoute(this));
    m_title->setText(l10n.homeCoreMemoryTitle());
    m_create->setTooltipText(l10n.memoriesCreate());
    m_pending->setTooltipText(l10n.memoriesPending());
    // The total that the state reports, not the number of memories loaded so far.
    m_count->setText(l10n.memoriesCount(int(state.total)));
    m_emptyText->setText(l10n.memoriesEmpty());
    // The spinner and the retry button share one header widget. The wrapper has to be shown when
    // either is, and hidden when neither is, so that it leaves no empty strip above the oldest
    // bubble.
    m_olderSpinner->setVisible(state.isLoadingMore);
    m_olderRetry->setVisible(state.loadMoreError.has_value());
    m_older->setVisible(state.isLoadingMore || state.loadMoreError.has_value());

    if (state.memories.isEmpty() && state.isLoading) {
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    if (state.memories.isEmpty() && state.error) {
        if (!m_failed || restyled) {
            // Deferred deletion lets a view finish if one of its own handlers is still running
            // when it is replaced.
            if (m_failed)
                m_failed->deleteLater();
            // The data layer's own fallback is English; the page says it in the user's language.
            const QString shown =
                *state.error == kCoreMemoriesFetchFailed ? l10n.memoriesLoadFailed() : *state.error;
            m_failed = new ListErrorView(
                Failure{shown}, [this] { startDetached(feedNotifier(m_container).load(true)); },
                false, m_stack);
            m_failed->setObjectName(u"coreMemoryLoadError"_s);
            m_stack->addWidget(m_failed);
        }
        m_stack->setCurrentWidget(m_failed);
        return;
    }
    // Reached with nothing loaded, no load running and no error, so there really are no memories
    // to show.
    if (state.memories.isEmpty()) {
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    // `restyled` is true for a single pass, so the wish to rebuild is handed over in a member,
    // which renderBubbles() reads and then clears.
    if (restyled)
        m_restyleBubbles = true;
    m_stack->setCurrentWidget(m_list);
    renderBubbles();
}

// Turns the state into rows for the list while keeping unchanged bubbles. A row is an id with a
// revision, and a new revision marks a memory whose content differs from what was drawn. A change
// of size class or style touches every bubble without changing any memory, so it goes to the list
// as `rebuild` instead.
void CoreMemoryDetailPage::renderBubbles()
{
    const CoreMemoryListState &state = m_container.read(coreMemoryListProvider);
    const bool desktop = isDesktop();
    const bool rebuild = desktop != m_shownDesktop || m_restyleBubbles;
    m_shownDesktop = desktop;
    m_restyleBubbles = false;
    // A page or a change makes only its own bubbles again: the rest stay.
    QHash<QString, ShownMemory> next;
    next.reserve(state.memories.size());
    QList<WindowedWidgetList::Row> rows;
    rows.reserve(state.memories.size());
    // The state holds the newest first; the newest is drawn at the bottom.
    for (auto it = state.memories.crbegin(); it != state.memories.crend(); ++it) {
        // Takes the old entry out of m_shown; an unknown id yields a default entry, whose revision
        // 0 marks it as new. For example, take rows A, B and C with revisions 1, 2 and 3 and the
        // counter at 3. If B is edited, it gets revision 4 while A and C keep 1 and 3, so B alone
        // counts as changed.
        ShownMemory shown = m_shown.take(it->id);
        if (shown.revision == 0 || shown.memory != *it)
            shown = ShownMemory{*it, ++m_nextRevision};
        rows.append(WindowedWidgetList::Row{it->id, shown.revision});
        next.insert(it->id, std::move(shown));
    }
    // Must happen before setRows(), because the list gets its widgets from makeBubble(), which
    // looks ids up in m_shown. Entries still left in the old map belong to memories no longer in
    // the state and are dropped with it.
    m_shown = std::move(next);
    m_list->setRows(std::move(rows), rebuild);
    // A running delete is kept in the state's deletingIds and not in the memory, so it does not
    // raise a revision. Existing bubbles are told here; those made later read it in makeBubble().
    for (QWidget *widget : m_list->liveWidgets())
        if (auto *bubble = qobject_cast<CoreMemoryBubble *>(widget))
            bubble->setDeleting(state.deletingIds.contains(bubble->memoryId()));
}

// Called by the list when it needs the widget for a row. An id that is not in m_shown gives null.
CoreMemoryBubble *CoreMemoryDetailPage::makeBubble(const QString &id, QWidget *parent)
{
    const auto shown = m_shown.constFind(id);
    if (shown == m_shown.cend())
        return nullptr;
    const CoreMemory &memory = shown->memory;
    CoreMemoryBubbleActions actions;
    actions.desktop = m_shownDesktop;
    const QPointer<CoreMemoryDetailPage> self(this);
    // Holds its own copy of the memory, because renderBubbles() replaces m_shown and a reference
    // into it would dangle by the time of the click. The page is held weakly, as the callback may
    // also have been copied into an action sheet.
    actions.onDetail = [self, memory] {
        if (self)
            startDetached(showCoreMemoryDetail(self->m_container, memory, self));
    };
    // Needs just the id, so it does not carry the memory along.
    actions.onDelete = [self, id] {
        if (self)
            startDetached(confirmCoreMemoryDelete(self->m_container, coreMemoryListProvider,
                                                  QPointer<QWidget>(self.data()), id));
    };
    auto *bubble = new CoreMemoryBubble(m_container, memory, std::move(actions), parent);
    bubble->setMaximumWidth(coreMemoryMetrics(theme()).bubbleMaxWidth);
    // A bubble can be made again while its delete is running, for instance on a rebuild, and must
    // then start out with the spinner.
    bubble->setDeleting(m_container.read(coreMemoryListProvider).deletingIds.contains(memory.id));
    return bubble;
}

// Runs after the view moves, and asks for a page only when no load is running and more is left. A
// failed page also stops it: otherwise each further scroll would repeat the failing request. The
// retry button above the oldest bubble is the way on from there.
void CoreMemoryDetailPage::maybeLoadMore()
{
    const CoreMemoryListState &state = m_container.read(coreMemoryListProvider);
    if (state.isLoading || !state.hasMore || state.isLoadingMore || state.loadMoreError)
        return;
    // Rows run from oldest to newest, so row 0 is the oldest and row `lead` has that many older
    // ones above it. With a lead of 5 and 20 rows, the next page is asked for once row 5 is at the
    // top of the view or below it. The row count is checked first because row 5 exists only from
    // six rows on.
    const int lead = coreMemoryMetrics(theme()).pagingLead;
    // The view has come up within `lead` bubbles of the oldest one loaded.
    if (m_list->rowCount() > lead && m_list->isRowAtOrBelowViewTop(lead))
        startDetached(feedNotifier(m_container).loadMore());
}

bool CoreMemoryDetailPage::isDesktop() const
{
    return ScreenSizeUtil::isDesktopSize(this);
}

// Handles two separate widths: the size class, which decides the bubbles' buttons, and the
// header's own limit. The bubbles are left to a scheduled pass, and just when some have been drawn
// and the class differs from the one they were made for, so an ordinary resize does not rebuild
// them.
void CoreMemoryDetailPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Hover actions come and go with the window's size class.
    if (!m_shown.isEmpty() && isDesktop() != m_shownDesktop)
        m_binding.schedule();
    const CoreMemoryMetrics m = coreMemoryMetrics(theme());
    // At a width of 768 the side padding is 16, and at 767 it is 3.
    const int inset = width() >= m.wideFrom ? m.wideHeaderInset : m.narrowHeaderInset;
    // Starts from the current margins so that the top and bottom padding set in the constructor
    // stay as they are.
    QMargins margins = m_header->layout()->contentsMargins();
    margins.setLeft(inset);
    margins.setRight(inset);
    m_header->layout()->setContentsMargins(margins);
}

void CoreMemoryDetailPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme().colors.pageBackground);
}

} // namespace tavrin

#include "moc_core_memory_page.cpp"
