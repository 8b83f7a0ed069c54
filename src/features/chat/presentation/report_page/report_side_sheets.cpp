/*
 * Builds two side sheets, a report's edit history and the list of saved report drafts, and the
 * coroutines that show them. Each sheet listens to its provider and schedules a render through
 * m_binding; the render reads the state from the container and builds the content anew, so
 * pointers to widgets made there must not be kept past the next one. On a draft's card, delete
 * asks for confirmation first, while edit closes the list and hands the draft to the caller's
 * callback. Results of a deletion come back through the list's state, not from the call.
 */
#include "features/chat/presentation/report_page/report_side_sheets.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/domain/chat_side_records.h"
#include "features/chat/presentation/report/report_providers.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/drafts/pending_list_card.h"
#include "shared/drafts/pending_list_side_sheet.h"
#include "shared/drafts/pending_schedule_pill.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/message_body/delta_content.h"
#include "shared/navigation/navigator.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/tables/paginated_list_view.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"
#include "utils/text/text_helpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

// Font and colour are those of the theme at the time of the call, so a label has to be built again
// to follow a theme change.
QLabel *reportSheetLabel(const QString &name, const QString &text, const TextStyle &style,
                         const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // QLabel would otherwise guess the format, and a sender's name that looks like markup would be
    // rendered as such.
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme().font(style));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The render functions call this again each time, so the background follows the theme. Without
// autoFillBackground a plain child widget would not paint its own Window colour.
void reportSheetSurface(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, theme().scheme.surface);
    widget->setPalette(palette);
}

namespace {

// takeAt hands the item over but the item does not own its widget, so both are deleted. The
// widgets go at once, not through deleteLater, so this must not run inside an event handler of a
// widget in the layout.
void clearReportSheetLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        delete item;
    }
}

QDateTime reportSheetLocalTime(Instant at)
{
    return QDateTime::fromMSecsSinceEpoch(at.millis(), QTimeZone::utc());
}

// The entry's card: a thin rounded border on the surface.
class ReportHistoryCard final : public QWidget {
public:
    explicit ReportHistoryCard(QWidget *parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The pen is 1 wide and centred on the path; the inset of 0.5 keeps the whole stroke
        // inside the widget instead of cutting off its outer half.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme().radius.md,
                            theme().radius.md);
        p.fillPath(path, theme().scheme.surfaceContainerLow);
        p.setPen(QPen(theme().scheme.outlineVariant, 1));
        p.drawPath(path);
    }
};

// The sender's avatar: the initial on a colour taken from the name.
class ReportSenderAvatar final : public QWidget {
public:
    ReportSenderAvatar(QString name, QWidget *parent)
        : QWidget(parent)
        , m_name(std::move(name))
    {
        // Width and height are equal, so the ellipse drawn over rect() is a circle.
        setFixedSize(QSize(2 * theme().spacing.lg, 2 * theme().spacing.lg)); // radius 16
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(senderAvatarColor(m_name));
        p.drawEllipse(rect());
        p.setPen(theme().scheme.onPrimary);
        p.setFont(theme().font(theme().text.labelMedium));
        // An empty name gives an empty initial and leaves just the coloured disc.
        p.drawText(rect(), Qt::AlignCenter, m_name.left(1).toUpper());
    }

private:
    QString m_name;
};

} // namespace

// Keeps its own copy of the report, whose id selects the history and whose sender and mentions are
// drawn on later renders.
ReportEditHistorySideSheet::ReportEditHistorySideSheet(ProviderContainer &container,
                                                       ChatMessage report, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_report(std::move(report))
{
    setObjectName(u"reportEditHistorySheet"_s);
    reportSheetSurface(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->setSpacing(0);
    m_content = new QWidget(this);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(QMargins());
    layout->addWidget(m_content, 1);
    // The listener ignores the state it is given, as render() reads it from the container. It must
    // not fire at once: m_binding is set only by the bindView call below.
    m_historySub = m_container.listen(
        editHistoryProvider(m_report.id),
        [this](const EditHistoryState &) { m_binding.schedule(); }, FireImmediately::No);
    m_binding = bindView(this, [this] { render(); });
}

ReportEditHistorySideSheet::~ReportEditHistorySideSheet() = default;

// The header and the sender are built in each case; after them comes one body, chosen in the order
// loading, error, empty, list. m_body records the choice.
void ReportEditHistorySideSheet::render()
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const EditHistoryState state = m_container.read(editHistoryProvider(m_report.id));
    reportSheetSurface(this);
    clearReportSheetLayout(m_contentLayout);

    auto *header = new QWidget(m_content);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(t.spacing.lg, t.spacing.md, t.spacing.md, t.spacing.sm);
    headerRow->addWidget(reportSheetLabel(u"reportHistoryTitle"_s, l10n.messageViewEditHistory(),
                                          t.text.titleMedium.withWeight(QFont::DemiBold),
                                          t.scheme.onSurface, header),
                         1);
    // The navigator is looked up at the press, from the sheet's place in the widget tree; if none
    // is found, the press does nothing.
    CommonButton *close = CommonButton::square(u"assets/svgs/cross_icon.svg"_s, syncAction([this] {
                                                   if (Navigator *nav = Navigator::of(this))
                                                       nav->popRoute(nav->routeOf(this));
                                               }),
                                               30, std::nullopt, false, l10n.uiKitClose(), header);
    close->setObjectName(u"reportHistoryClose"_s);
    headerRow->addWidget(close);
    m_contentLayout->addWidget(header);

    auto *sender = new QWidget(m_content);
    auto *senderRow = new QHBoxLayout(sender);
    senderRow->setContentsMargins(t.spacing.lg, 0, t.spacing.lg, t.spacing.sm);
    senderRow->addWidget(new ReportSenderAvatar(m_report.senderName, sender));
    senderRow->addWidget(reportSheetLabel(u"reportHistorySender"_s, m_report.senderName,
                                          t.text.bodyMedium.withWeight(QFont::DemiBold),
                                          t.scheme.onSurface, sender),
                         1);
    m_contentLayout->addWidget(sender);

    // The first read keeps the spinner up: an empty log is told only once read.
    if (state.isLoading) {
        m_body = Body::Loading;
        QWidget *spinner = AppLoadingIndicator::centered(35, m_content);
        spinner->setObjectName(u"reportHistoryLoading"_s);
        m_contentLayout->addWidget(spinner, 1);
        return;
    }
    // Comes before the entries are looked at, so an error replaces the list even when the state
    // still holds some.
    if (state.error) {
        m_body = Body::Error;
        auto *box = new QWidget(m_content);
        auto *column = new QVBoxLayout(box);
        column->addStretch(1);
        QLabel *text = reportSheetLabel(u"reportHistoryError"_s, *state.error, t.text.caption,
                                        t.scheme.onSurface, box);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        column->addWidget(text);
        CommonButton::Options retry;
        retry.label = l10n.reportRetry();
        retry.height = 36;
        auto *button = new CommonButton(
            std::move(retry), syncAction([this] {
                // The press does not wait for the load. Its outcome arrives as a change of the
                // provider's state, which m_historySub turns into a new render.
                startDetached(
                    m_container.read(editHistoryProvider(m_report.id).notifier()).loadEditLogs());
            }),
            box);
        button->setObjectName(u"reportHistoryRetry"_s);
        column->addWidget(button, 0, Qt::AlignHCenter);
        column->addStretch(1);
        m_contentLayout->addWidget(box, 1);
        return;
    }
    if (state.entries.isEmpty()) {
        m_body = Body::Empty;
        QLabel *empty = reportSheetLabel(u"reportHistoryEmpty"_s, l10n.reportNoEditHistory(),
                                         t.text.caption, t.hintColor, m_content);
        empty->setAlignment(Qt::AlignCenter);
        m_contentLayout->addWidget(empty, 1);
        return;
    }
    m_body = Body::List;
    auto *scroll = new QScrollArea(m_content);
    scroll->setObjectName(u"reportHistoryList"_s);
    // The list takes the viewport's width, so the cards are laid out to fit it. List and viewport
    // are separate widgets, and each needs the surface colour of its own.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget(scroll);
    reportSheetSurface(list);
    reportSheetSurface(scroll->viewport());
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(SpacingTokens::symmetric(theme().spacing.lg, theme().spacing.md));
    column->setSpacing(theme().spacing.md);
    for (const EditLogEntry &entry : state.entries)
        column->addWidget(buildEntry(entry, list));
    // Takes up the spare height, so that a few short cards stay at the top instead of being
    // stretched over the sheet.
    column->addStretch(1);
    scroll->setWidget(list);
    m_contentLayout->addWidget(scroll, 1);
}

// Shows entry.from, the editor and the time. When that text is absent or only white space the body
// is left out, and the card still tells who edited and when.
QWidget *ReportEditHistorySideSheet::buildEntry(const EditLogEntry &entry, QWidget *parent) const
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    auto *card = new ReportHistoryCard(parent);
    card->setObjectName(u"reportHistoryEntry"_s);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(SpacingTokens::all(t.spacing.md));
    column->setSpacing(t.spacing.sm);
    if (entry.from && !entry.from->trimmed().isEmpty()) {
        DeltaContentInputs inputs;
        inputs.text = *entry.from;
        inputs.style.role = TextStyle{13, QFont::Normal, 1.5};
        // The profiles come from the report the sheet was opened with, and the same set serves
        // each of its entries.
        MentionProfiles profiles;
        for (const MessageMention &m : m_report.mentions)
            profiles.entries.append({m.userId, m.profile});
        inputs.mentionProfiles = std::move(profiles);
        auto *body = new DeltaContent(std::move(inputs), card);
        body->setObjectName(u"reportHistoryBody"_s);
        column->addWidget(body);
    }
    auto *chip = new QWidget(card);
    auto *chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(0, 0, 0, 0);
    // Name and suffix are joined directly, so any space between them has to come from the
    // localised string.
    QLabel *who =
        reportSheetLabel(u"reportHistoryEditor"_s, entry.editedBy.name + l10n.reportEditedAt(),
                         t.text.labelMedium, t.scheme.onSurface, chip);
    chipRow->addWidget(who, 1);
    chipRow->addWidget(reportSheetLabel(
        u"reportHistoryTime"_s,
        UtilDateTimeParser::formatDateWithAmPm(reportSheetLocalTime(entry.createdAt)),
        t.text.bodySmall, t.scheme.onSurfaceVariant, chip));
    column->addWidget(chip);
    return card;
}

SubReportPendingListSideSheet::SubReportPendingListSideSheet(
    ProviderContainer &container, QString slug, std::function<void(MessageDraft)> onEdit,
    QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_slug(std::move(slug))
    , m_onEdit(std::move(onEdit))
{
    setObjectName(u"reportPendingSheet"_s);
    reportSheetSurface(this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(QMargins());
    // The listener sorts each change: one that carries a message to tell ends in a toast, and the
    // others schedule a render. As in the history sheet, it must not fire before bindView has set
    // m_binding.
    m_listSub = m_container.listen(
        messageDraftListProvider(m_slug),
        [this](const MessageDraftListState &state) {
            // A service message once: the confirmation of a delete, the
            // failure of one while drafts are listed (with none, the sheet
            // shows the failure in place of the list).
            MessageDraftListNotifier &list =
                m_container.read(messageDraftListProvider(m_slug).notifier());
            const AppLocalizations &l10n = AppLocalizations::of(this);
            // A success is told before any error is considered. Consuming it keeps the next change
            // of state from showing the same toast again.
            if (state.successMessageKey) {
                AppToast::show(
                    AppLocalizationsExt::resolve_api_error(l10n, *state.successMessageKey));
                list.consumeSuccessMessage();
                return;
            }
            // Clearing the error after the toast keeps a later render from passing it to the frame
            // as o.error. With no drafts this branch is skipped and the error stays in the state
            // for render() to show.
            if (state.error && !state.drafts.isEmpty()) {
                AppToast::Options error;
                error.isError = true;
                AppToast::show(AppLocalizationsExt::resolve_api_error(l10n, *state.error), error);
                list.clearError();
                return;
            }
            m_binding.schedule();
        },
        FireImmediately::No);
    m_binding = bindView(this, [this] { render(); });
}

SubReportPendingListSideSheet::~SubReportPendingListSideSheet() = default;

// Translates the provider's state into the options of the shared pending list. replace() receives
// the previous frame and its result must be stored in m_frame, as that is the frame handed over at
// the next render.
void SubReportPendingListSideSheet::render()
{
    const MessageDraftListState state = m_container.read(messageDraftListProvider(m_slug));
    const AppLocalizations &l10n = AppLocalizations::of(this);
    reportSheetSurface(this);
    PendingListSideSheet::Options o;
    o.loading = state.isLoading;
    o.itemCount = int(state.drafts.size());
    // The builder gets an index, not a draft, so buildItem reads the state again and has to check
    // the range itself.
    o.itemBuilder = [this](int index) { return buildItem(index); };
    o.loadingMore = state.isLoadingMore;
    o.loadMoreError = state.loadMoreError;
    o.pageThrough(this, &m_container.read(messageDraftListProvider(m_slug).notifier()));
    o.emptyTitle = l10n.reportNoPendingReports();
    o.emptySubtitle = l10n.reportSavedReportsAppearHere();
    o.error =
        state.error
            ? std::optional<QString>(AppLocalizationsExt::resolve_api_error(l10n, *state.error))
            : std::nullopt;
    m_frame = PendingListSideSheet::replace(m_frame, std::move(o), m_layout, this);
}

QWidget *SubReportPendingListSideSheet::buildItem(int index)
{
    const MessageDraftListState state = m_container.read(messageDraftListProvider(m_slug));
    // The list may have become shorter since itemCount was set; such an index gives an empty
    // widget rather than a read past the end.
    if (index < 0 || index >= state.drafts.size())
        return new QWidget();
    // A copy, because the edit callback below carries the draft on after this sheet has closed.
    const MessageDraft draft = state.drafts[index];
    const AppLocalizations &l10n = AppLocalizations::of(this);
    PendingListCard::Options o;
    o.timestamp = reportSheetLocalTime(draft.createdAt);
    DeltaContentInputs inputs;
    inputs.text = draft.message;
    inputs.maxLines = 2;
    inputs.selectable = false;
    // Made without a parent, since the card that will hold it does not exist yet.
    auto *body = new DeltaContent(std::move(inputs));
    body->setObjectName(u"reportPendingBody"_s);
    o.body = body;
    const QPointer<SubReportPendingListSideSheet> self(this);
    // The card's callback holds a QPointer and the id instead of `this`, and the deletion runs
    // detached from the press.
    o.onDelete = [self, id = draft.id] {
        if (self)
            startDetached(confirmDelete(self, id));
    };
    // The editor reopens a draft for those who may edit drafts; the list
    // closes first and the editor takes its place.
    if (m_container.read(currentPermissionsProvider).contains(u"edit_message_draft"_s) &&
        m_onEdit) {
        o.onEdit = [self, draft] {
            if (!self)
                return;
            // Copied before the route closes, because m_onEdit goes away with the sheet.
            const std::function<void(MessageDraft)> edit = self->m_onEdit;
            closeRouteOf(self);
            // After the list has gone: the editor opens in its place.
            QTimer::singleShot(0, qApp, [edit, draft] { edit(draft); });
        };
    } else {
        // Ignores the widget it is given and returns a hidden, empty one, so no edit control is
        // seen on the card.
        o.editWrapper = [](QWidget *) {
            auto *none = new QWidget();
            none->hide();
            return none;
        };
    }
    // Read from the list's state, so a card rebuilt while its deletion runs is still marked as
    // deleting.
    o.deleting = state.deletingIds.contains(draft.id);
    if (draft.scheduledAt)
        o.schedulePill = new PendingSchedulePill(reportSheetLocalTime(*draft.scheduledAt),
                                                 l10n.reportScheduledFor());
    auto *card = new PendingListCard(std::move(o));
    card->setObjectName(u"reportPendingCard"_s);
    return card;
}

// The sheet may be closed while the dialog is open, so it is held by a QPointer and checked on
// entry and again after the answer. Nothing of the sheet is touched after the last co_await.
QCoro::Task<>
SubReportPendingListSideSheet::confirmDelete(QPointer<SubReportPendingListSideSheet> self,
                                             QString draftId)
{
    if (!self)
        co_return;
    // One deletion per draft: a second press while it runs asks nothing.
    if (self->m_container.read(messageDraftListProvider(self->m_slug))
            .deletingIds.contains(draftId))
        co_return;
    const AppLocalizations &l10n = AppLocalizations::of(self);
    const ConfirmDialogOptions options = destructiveConfirmOptions(l10n.cancel());
    auto asking =
        showCommonConfirmDialog(self, l10n.reportDeleteDraftTitle(), l10n.reportDeleteDraftText(),
                                l10n.pendingCardDelete(), options);
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed)
        co_return;
    // Fetched only after the confirmation, once the sheet is known to exist still.
    MessageDraftListNotifier *list =
        &self->m_container.read(messageDraftListProvider(self->m_slug).notifier());
    // No result is examined here: the listener set up in the constructor shows the confirmation or
    // the failure.
    auto deleting = list->deleteDraft(std::move(draftId));
    co_await std::move(deleting);
}

// Shows the history and finishes when the side sheet's own task does; what that task returns is
// dropped.
QCoro::Task<> showReportEditHistory(ProviderContainer &container, ChatMessage report,
                                    QWidget *context)
{
    AppSideSheet::AdaptiveOptions options;
    const QWidget *window = context ? context->window() : nullptr;
    // On desktop the sheet takes 35% of the window, so 1600 gives 560. Without a context there is
    // no window to measure and the width is 0.
    options.desktopWidth = window ? window->width() * 0.35 : 0;
    options.mobileHeightFactor = 0.92;
    options.sheetBorderRadius = 5;
    auto showing = AppSideSheet::adaptive(
        new ReportEditHistorySideSheet(container, std::move(report)), context, options);
    (void)co_await std::move(showing);
}

// Shows the draft list, passing onEdit on to the sheet, which calls it after closing. Like the
// history, it finishes with the side sheet's task.
QCoro::Task<> showSubReportPendingList(ProviderContainer &container, QString slug, QWidget *context,
                                       std::function<void(MessageDraft)> onEdit)
{
    const QWidget *window = context ? context->window() : nullptr;
    const qreal windowWidth = window ? window->width() : 0;
    // A desktop-sized screen gives the sheet 45% of the window, 720 of 1600; a smaller one gives
    // it the full width.
    const qreal width = ScreenSizeUtil::isDesktopSize(context) ? windowWidth * 0.45 : windowWidth;
    AppSideSheet::RightOptions options;
    options.sheetBorderRadius = 5;
    // Taken from the theme once, when the sheet is opened; the content repaints its own surface on
    // each render.
    options.sheetColor = theme().scheme.surface;
    auto showing = AppSideSheet::right(
        new SubReportPendingListSideSheet(container, std::move(slug), std::move(onEdit)), context,
        width, options);
    (void)co_await std::move(showing);
}

} // namespace tavrin

#include "moc_report_side_sheets.cpp"
