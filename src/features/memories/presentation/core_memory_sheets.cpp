/*
 * Builds the read-only detail sheet of one memory and the side sheet of pending ones, together
 * with the labels, icons, toasts and delete confirmation they rely on. The two show functions at
 * the end create a sheet and give it an edit callback; the sheet closes its own route first and
 * then calls it, and the callback opens the editor over the window. The pending sheet draws itself
 * from the pending list's provider and is rendered again through its binding. Deletions go through
 * the same provider's notifier, and their outcome comes back as list state, which a subscription
 * turns into toasts.
 */
#include "features/memories/presentation/core_memory_sheets.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/memories/domain/core_memory_list_notifier.h"
#include "features/memories/domain/core_memory_providers.h"
#include "features/memories/presentation/core_memory_metrics.h"
#include "features/memories/presentation/create_core_memory_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_divider.h"
#include "shared/controls/common_svg.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/drafts/pending_list_card.h"
#include "shared/drafts/pending_list_side_sheet.h"
#include "shared/drafts/pending_schedule_pill.h"
#include "shared/feedback/app_toast.h"
#include "shared/message_body/delta_content.h"
#include "shared/permissions/permission_gate.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"
#include "utils/rich_text/delta_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The detail byline and the pending cards both take the creation time through here, so they agree
// on the device's time zone.
QDateTime localTime(Instant at)
{
    return at.toDateTime().toLocalTime();
}

} // namespace

// The default is an empty function, so whoever reads it must test it before calling: calling an
// empty std::function throws.
const Provider<CoreMemoryAttachmentsView> coreMemoryAttachmentsViewProvider{
    [](Ref &) { return CoreMemoryAttachmentsView(); },
    {.name = "coreMemoryAttachmentsViewProvider"}};

// Callers must test the result for nullptr before adding it to a layout.
QWidget *coreMemoryAttachmentsSection(ProviderContainer &container, const CoreMemory &memory,
                                      const QString &label, QWidget *parent)
{
    const CoreMemoryAttachmentsView view = container.read(coreMemoryAttachmentsViewProvider);
    // Checked before any widget is made, so a memory without attachments leaves no stray heading
    // or empty gap in the parent.
    if (memory.attachments.isEmpty() || !view)
        return nullptr;
    const AppTheme &t = theme();
    auto *section = new QWidget(parent);
    section->setObjectName(u"coreMemoryAttachments"_s);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(QMargins());
    column->setSpacing(t.spacing.sm);
    if (!label.isEmpty()) {
        // A copy of the theme's style, so the heavier weight stays local to this heading.
        TextStyle style = t.text.labelSmall;
        style.weight = QFont::DemiBold;
        column->addWidget(coreMemoryLabel(u"coreMemoryAttachmentsLabel"_s, label, style,
                                          t.scheme.onSurface, section));
    }
    if (QWidget *views = view(container, memory.id, memory.attachments, section))
        column->addWidget(views);
    return section;
}

QLabel *coreMemoryLabel(const QString &name, const QString &text, const TextStyle &style,
                        const QColor &color, QWidget *parent)
{
    QLabel *label = kitLabel(text, style, color, parent);
    label->setObjectName(name);
    // Keeps a long text from being broken at its spaces, so the one-line rows that use these
    // labels keep their height.
    label->setWordWrap(false);
    return label;
}

// The body goes through the message renderer, with the memory's id in the place of a message id.
DeltaContent *coreMemoryBody(const CoreMemory &memory, const QString &name, QWidget *parent)
{
    DeltaContentInputs body;
    body.text = memory.content;
    body.messageId = memory.id;
    auto *content = new DeltaContent(std::move(body), parent);
    content->setObjectName(name);
    return content;
}

// A type that is not known here comes back unchanged: "announcement" gives the translated word,
// while "notice" would be shown as "notice".
QString coreMemoryTypeLabel(const QString &type, const AppLocalizations &l10n)
{
    if (type == u"announcement"_s)
        return l10n.memoriesTypeAnnouncement();
    if (type == u"memory"_s)
        return l10n.memoriesTypeMemory();
    return type;
}

// Everything but an announcement gets the second icon, so an unknown type shows its raw name
// beside the icon of a memory.
QString coreMemoryTypeIcon(const QString &type)
{
    return type == u"announcement"_s ? u"assets/svgs/marketing_icon.svg"_s
                                     : u"assets/svgs/dementia_icon.svg"_s;
}

// The order of the tests decides when several roles are chosen: with the roles "supervisor" and
// "management", management is tested first and its icon wins. The roles count only in the
// "selected_roles" mode; an unknown mode, or roles with neither of the two, ends at the lock.
QString coreMemoryAudienceIcon(const QString &mode, const QStringList &roles)
{
    if (mode == u"all"_s)
        return u"assets/svgs/web_icon.svg"_s;
    if (mode == u"selected_departments"_s)
        return u"assets/svgs/organization_chart.svg"_s;
    if (mode == u"selected_roles"_s && roles.contains(u"management"_s))
        return u"assets/svgs/user_icon.svg"_s;
    if (mode == u"selected_roles"_s && roles.contains(u"supervisor"_s))
        return u"assets/svgs/team_icon.svg"_s;
    return u"assets/svgs/lock_icon.svg"_s;
}

// The listener keeps references to `container` and `list`, so both must outlive the returned
// subscription; a temporary provider must not be passed. The widget is held weakly instead, and
// once it is gone the listener does nothing. A message already in the state when this is called is
// not announced, because the listener does not fire at once.
Subscription announceCoreMemoryListMessages(ProviderContainer &container,
                                            const NotifierProvider<CoreMemoryListNotifier> &list,
                                            QWidget *context)
{
    const QPointer<QWidget> shown(context);
    return container.listen(
        list,
        [&container, &list, shown](const CoreMemoryListState &state) {
            if (!shown)
                return;
            CoreMemoryListNotifier &notifier = container.read(list.notifier());
            const AppLocalizations &l10n = AppLocalizations::of(shown);
            if (state.successMessageKey) {
                AppToast::show(
                    AppLocalizationsExt::resolve_api_error(l10n, *state.successMessageKey));
                // Taken out of the state after showing, or the next change of the list would show
                // the same toast again.
                notifier.consumeSuccessMessage();
            }
            // With an empty list the error must stay in the state, since the pending sheet's
            // render() reads it from there; clearing it here would leave that list looking merely
            // empty.
            if (state.error && !state.memories.isEmpty()) {
                showErrorToast(shown, *state.error);
                notifier.clearError();
            }
        },
        FireImmediately::No);
}

// A coroutine copies its value parameters into its frame but not what its references point to. The
// id and the weak widget pointer therefore survive the wait for the answer, while `container` and
// `list` must be kept alive by the caller.
QCoro::Task<> confirmCoreMemoryDelete(ProviderContainer &container,
                                      const NotifierProvider<CoreMemoryListNotifier> &list,
                                      QPointer<QWidget> context, QString id)
{
    // The first of two tests of `context`: this one guards the lookups needed to build the dialog.
    if (!context || container.read(list).deletingIds.contains(id))
        co_return;
    const AppLocalizations &l10n = AppLocalizations::of(context);
    const ConfirmDialogOptions options = destructiveConfirmOptions(l10n.cancel());
    auto asking =
        showCommonConfirmDialog(context, l10n.memoriesDeleteTitle(), l10n.memoriesDeleteMessage(),
                                l10n.memoriesDelete(), options);
    const bool confirmed = co_await std::move(asking);
    // The widget may have been destroyed while the dialog was open, so it is tested again; a
    // confirmation that arrives after that deletes nothing.
    if (!context || !confirmed)
        co_return;
    // The result is dropped on purpose: success or failure reaches the user through the list's
    // state and announceCoreMemoryListMessages().
    auto deleting = container.read(list.notifier()).deleteMemory(std::move(id));
    (void)co_await std::move(deleting);
}

// Lays out the whole sheet once from its own copy of the memory. Nothing here listens to a
// provider, so a later change to the memory shows only when the sheet is opened again. The
// `memory` and `onEdit` parameters are moved from before the body runs, so the code below must use
// the members.
CoreMemoryDetailSheet::CoreMemoryDetailSheet(ProviderContainer &container, CoreMemory memory,
                                             std::function<void(CoreMemory)> onEdit,
                                             QWidget *parent)
    : QWidget(parent)
    , m_memory(std::move(memory))
    , m_onEdit(std::move(onEdit))
{
    setObjectName(u"coreMemoryDetailSheet"_s);
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(parent);
    const QColor secondary = t.scheme.onSurfaceVariant;
    const CoreMemoryMetrics m = coreMemoryMetrics(t);
    const QSize icon(m.sheetKindIcon, m.sheetKindIcon);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(m.sheetSideInset, m.sheetEndInset, m.sheetSideInset,
                               m.sheetEndInset);
    column->setSpacing(t.spacing.sm);

    auto *kindRow = new QHBoxLayout;
    kindRow->setSpacing(t.spacing.sm);
    kindRow->addWidget(new CommonSvg(coreMemoryTypeIcon(m_memory.type), icon, secondary));
    TextStyle kindStyle = t.text.labelLarge;
    kindStyle.weight = QFont::DemiBold;
    kindRow->addWidget(coreMemoryLabel(u"coreMemoryDetailType"_s,
                                       coreMemoryTypeLabel(m_memory.type, l10n), kindStyle,
                                       t.scheme.onSurface, this));
    kindRow->addStretch(1);
    auto *close =
        new IconTapButton(u"assets/svgs/cross_icon.svg"_s, QSize(t.iconSize.lg, t.iconSize.lg),
                          t.isDark() ? std::optional(t.scheme.onSurface) : std::nullopt, this);
    close->setObjectName(u"coreMemoryDetailClose"_s);
    close->setAccessibleName(l10n.memoriesClose());
    connect(close, &QAbstractButton::clicked, this, [this] { closeRouteOf(this); });
    kindRow->addWidget(close);
    column->addLayout(kindRow);

    // The audience icon shares the title's row, so a memory with a missing or empty title shows
    // neither.
    if (m_memory.title && !m_memory.title->isEmpty()) {
        auto *titleRow = new QHBoxLayout;
        titleRow->setSpacing(t.spacing.sm);
        // The title uses the same renderer as the body, with a style of its own in place of the
        // message text's.
        DeltaContentInputs title;
        title.text = *m_memory.title;
        title.style.role = TextStyle{16, QFont::Bold, 1.4};
        auto *titleText = new DeltaContent(std::move(title), this);
        titleText->setObjectName(u"coreMemoryDetailTitle"_s);
        titleRow->addWidget(titleText, 1);
        auto *badge = new CommonSvg(
            coreMemoryAudienceIcon(m_memory.audienceMode, m_memory.audienceSystemRoles), icon,
            secondary, this);
        badge->setObjectName(u"coreMemoryDetailAudience"_s);
        titleRow->addWidget(badge, 0, Qt::AlignTop);
        column->addLayout(titleRow);
    }

    // Reads as the local date and time, a bar, then the "created by" words and the author's name.
    column->addWidget(
        coreMemoryLabel(u"coreMemoryDetailByline"_s,
                        UtilDateTimeParser::formatDateWithAmPm(localTime(m_memory.createdAt)) +
                            u" | "_s + l10n.memoriesCreatedBy() + u' ' + m_memory.author.name,
                        t.text.bodySmall, secondary, this));
    column->addWidget(new CommonDivider(std::nullopt, this));

    auto *bodyColumn = new QWidget;
    auto *bodyLayout = new QVBoxLayout(bodyColumn);
    bodyLayout->setContentsMargins(QMargins());
    bodyLayout->addWidget(coreMemoryBody(m_memory, u"coreMemoryDetailContent"_s, bodyColumn));
    if (QWidget *files = coreMemoryAttachmentsSection(container, m_memory,
                                                      l10n.memoriesAttachments(), bodyColumn))
        bodyLayout->addWidget(files);
    // Takes up the spare height, so a short body stays at the top of the scroll area instead of
    // being spread over it.
    bodyLayout->addStretch(1);
    QScrollArea *scroll = themedScrollArea(bodyColumn, this);
    scroll->setObjectName(u"coreMemoryDetailScroll"_s);
    // The only stretching item of the column: the body scrolls while the kind, the title and the
    // edit button stay in place.
    column->addWidget(scroll, 1);

    CommonButton::Options editOptions;
    editOptions.label = l10n.memoriesEdit();
    editOptions.leadingIconPath = u"assets/svgs/edit.svg"_s;
    editOptions.width = m.editWidth;
    editOptions.height = m.editHeight;
    auto *edit = new CommonButton(editOptions, syncAction([this] {
                                      // The sheet goes with its route: keep what the editor needs.
                                      const CoreMemory chosen = m_memory;
                                      const std::function<void(CoreMemory)> then = m_onEdit;
                                      closeRouteOf(this);
                                      // Without a callback the button just closes the sheet;
                                      // calling an empty function would throw.
                                      if (then)
                                          then(chosen);
                                  }));
    edit->setObjectName(u"coreMemoryDetailEdit"_s);
    // The layout gets the gate rather than the button, so whether "Edit" appears follows the
    // permission.
    auto *gate = new PermissionGate(container, u"edit_core_memory"_s, edit, nullptr, this);
    column->addWidget(gate, 0, Qt::AlignRight);
}

CoreMemoryDetailSheet::~CoreMemoryDetailSheet() = default;

// A QWidget subclass does not paint a background by itself. The colour is read at each paint, so a
// repaint after a theme change uses the new surface.
void CoreMemoryDetailSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme().scheme.surface);
}

// The layout must exist before the view is bound, because render() passes it on to the frame. The
// message subscription and the binding are members, so both end with the sheet.
CoreMemoryPendingListSideSheet::CoreMemoryPendingListSideSheet(
    ProviderContainer &container, std::function<void(CoreMemory)> onEdit, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_onEdit(std::move(onEdit))
{
    setObjectName(u"coreMemoryPendingSheet"_s);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme().scheme.surface);
    setPalette(palette);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(QMargins());
    m_messages = announceCoreMemoryListMessages(m_container, coreMemoryPendingListProvider, this);
    m_binding = bindView(
        this, m_container, [this] { render(); }, coreMemoryPendingListProvider);
}

CoreMemoryPendingListSideSheet::~CoreMemoryPendingListSideSheet() = default;

// Turns the current list state into one set of options and swaps the frame for one made from them.
// The frame asks for its cards through buildItem(), which reads the state again instead of using
// the copy taken here.
void CoreMemoryPendingListSideSheet::render()
{
    const CoreMemoryListState state = m_container.read(coreMemoryPendingListProvider);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    PendingListSideSheet::Options o;
    o.pageThrough(this, &m_container.read(coreMemoryPendingListProvider.notifier()));
    o.loading = state.isLoading;
    o.itemCount = int(state.memories.size());
    o.itemBuilder = [this](int index) { return buildItem(index); };
    o.loadingMore = state.isLoadingMore;
    o.loadMoreError = state.loadMoreError;
    o.emptyTitle = l10n.memoriesPendingEmpty();
    o.emptySubtitle = l10n.memoriesPendingEmptyHint();
    // A failed fetch has wording of its own; other errors are message keys that the shared lookup
    // translates.
    if (state.error)
        o.error = *state.error == kCoreMemoriesFetchFailed
                      ? l10n.memoriesLoadFailed()
                      : AppLocalizationsExt::resolve_api_error(l10n, *state.error);
    // The old frame is handed over, null on the first render, and the member must take the new
    // one, or the next render would replace a frame that is no longer shown.
    m_frame = PendingListSideSheet::replace(m_frame, std::move(o), m_layout, this);
}

QWidget *CoreMemoryPendingListSideSheet::buildItem(int index)
{
    const CoreMemoryListState &state = m_container.read(coreMemoryPendingListProvider);
    // The list may have shrunk since its count was given to the frame. An index out of range gets
    // an empty widget, so the caller still receives one it can lay out.
    if (index < 0 || index >= state.memories.size())
        return new QWidget();
    // A copy, because the edit callback below outlives this call and the list in the state can
    // change in the meantime.
    const CoreMemory memory = state.memories[index];
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    PendingListCard::Options o;
    o.timestamp = localTime(memory.createdAt);

    auto *kind = new QWidget();
    kind->setObjectName(u"coreMemoryPendingKind"_s);
    auto *kindRow = new QHBoxLayout(kind);
    kindRow->setContentsMargins(QMargins());
    kindRow->setSpacing(t.spacing.xs);
    const QColor muted = t.isDark() ? t.scheme.onSurface : t.scheme.onSurfaceVariant;
    const int kindIcon = coreMemoryMetrics(t).kindIcon;
    kindRow->addWidget(new CommonSvg(coreMemoryTypeIcon(memory.type), QSize(kindIcon, kindIcon),
                                     t.isDark() ? t.scheme.onSurface : t.scheme.tertiary, kind));
    TextStyle kindStyle = t.text.labelSmall;
    kindStyle.weight = QFont::Medium;
    kindRow->addWidget(coreMemoryLabel(u"coreMemoryPendingType"_s,
                                       coreMemoryTypeLabel(memory.type, l10n), kindStyle, muted,
                                       kind));
    kindRow->addStretch(1);
    o.headerRow = kind;
    o.title = memory.title;
    // Tests the readable text, not the stored one: content that holds just formatting or blanks is
    // not empty as a string, yet would give an empty preview. Such a card gets no body.
    if (!deltaToReadableText(memory.content).trimmed().isEmpty()) {
        DeltaContentInputs inputs;
        inputs.text = memory.content;
        inputs.maxLines = 2;
        inputs.selectable = false;
        auto *body = new DeltaContent(std::move(inputs));
        body->setObjectName(u"coreMemoryPendingBody"_s);
        o.body = body;
    }
    if (memory.scheduledAt)
        o.schedulePill =
            new PendingSchedulePill(memory.scheduledAt->toDateTime(), l10n.memoriesScheduledFor());
    // The card keeps the callbacks, so they hold the sheet weakly and do nothing once it is gone.
    const QPointer<CoreMemoryPendingListSideSheet> self(this);
    o.onEdit = [self, memory] {
        if (!self)
            return;
        // Copied before closing, since the member goes away with the sheet.
        const std::function<void(CoreMemory)> onEdit = self->m_onEdit;
        closeRouteOf(self);
        if (onEdit)
            onEdit(memory);
    };
    // The press cannot wait for an answer, so the confirmation runs detached. The sheet is its
    // context: if it is destroyed before the answer, nothing is deleted.
    o.onDelete = [self, id = memory.id] {
        if (self)
            startDetached(confirmCoreMemoryDelete(self->m_container, coreMemoryPendingListProvider,
                                                  QPointer<QWidget>(self.data()), id));
    };
    // The same set that confirmCoreMemoryDelete() tests, so a card marked as deleting is also one
    // whose delete press asks nothing.
    o.deleting = state.deletingIds.contains(memory.id);
    auto *card = new PendingListCard(std::move(o));
    card->setObjectName(u"coreMemoryPendingCard_"_s + memory.id);
    return card;
}

// What the opening call returns is discarded, so the caller does not learn how the editor ended.
void openCoreMemoryEditor(ProviderContainer &container, QWidget *context,
                          std::optional<CoreMemory> existing)
{
    CreateCoreMemorySheetArgs args;
    args.existing = std::move(existing);
    (void)openCreateCoreMemorySheet(container, context, std::move(args));
}

QCoro::Task<> showCoreMemoryDetail(ProviderContainer &container, CoreMemory memory,
                                   QWidget *context)
{
    const QWidget *window = context ? context->window() : nullptr;
    AppSideSheet::AdaptiveOptions options;
    // A share of the current window width: a window 1200 wide gives a sheet of 540. It is worked
    // out once, when the sheet opens.
    options.desktopWidth = window ? window->width() * 0.45 : 0;
    options.mobileHeightFactor = 0.92;
    options.sheetBorderRadius = 5;
    // The editor opens over the window, which outlives the page that asked.
    const QPointer<QWidget> host(context ? context->window() : nullptr);
    // Holds `container` by reference, so the container must outlive the sheet. If the window is
    // gone by the time "Edit" is pressed, nothing opens.
    const std::function<void(CoreMemory)> onEdit = [&container, host](CoreMemory chosen) {
        if (host)
            openCoreMemoryEditor(container, host, std::move(chosen));
    };
    auto showing = AppSideSheet::adaptive(
        new CoreMemoryDetailSheet(container, std::move(memory), onEdit, context), context, options);
    (void)co_await std::move(showing);
}

QCoro::Task<> showCoreMemoryPendingList(ProviderContainer &container, QWidget *context)
{
    // The window rather than `context` is kept, because the pending sheet has already closed when
    // the editor opens and the widget that asked may be gone too.
    const QPointer<QWidget> host(context ? context->window() : nullptr);
    const std::function<void(CoreMemory)> onEdit = [&container, host](CoreMemory chosen) {
        if (host)
            openCoreMemoryEditor(container, host, std::move(chosen));
    };
    auto showing =
        showWindowSideSheet(new CoreMemoryPendingListSideSheet(container, onEdit), context, 0.45);
    (void)co_await std::move(showing);
}

} // namespace tavrin

#include "moc_core_memory_sheets.cpp"
