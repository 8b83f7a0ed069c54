/*
 * Shows who still has a draft key note on a meeting minute: a button with a count badge, and the
 * side sheet it opens with one row per such member. Both widgets read meetingMinuteDetailProvider
 * for the same minute id and pass its value through draftMembersOf, so the badge count and the
 * rows follow one rule. The button listens to the provider and recounts in refresh(). The sheet
 * binds to it and picks one of four stacked pages in render(). Retry on the error page invalidates
 * the provider, and the new state comes back through that binding.
 */
#include "features/meeting_minutes/presentation/detail/meeting_minute_draft_list_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/meeting_minutes/domain/meeting_minute_detail.h"
#include "features/meeting_minutes/presentation/detail/key_note_metrics.h"
#include "features/meeting_minutes/presentation/detail/minute_sheet_frame.h"
#include "features/meeting_minutes/presentation/meeting_minute_buttons.h"
#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/images/common_cached_avatar.h"
#include "shared/message_body/delta_content.h"
#include "shared/theme/minute_detail_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/rich_text/delta_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The values are page indexes in the sheet's stacked widget, so their order must match the order
// in which the constructor inserts the pages.
enum DraftListPage : quint8 { draftListLoading, draftListError, draftListEmpty, draftListRows };

/// The red count over the icon's top-right corner.
class DraftCountBadge final : public QWidget {
public:
    explicit DraftCountBadge(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"meetingMinuteDraftsBadge"_s);
        // The badge overlaps the button, its sibling; letting mouse events through keeps the
        // covered corner clickable.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Fixes the badge's size from its text, so callers must position it afterwards. The font is
    // kept so that painting uses the one measured here.
    void setCount(int count)
    {
        m_text = QString::number(count);
        QFont font = theme().font(theme().text.caption);
        font.setBold(true);
        m_font = font;
        const KeyNoteMetrics m = keyNoteMetrics(theme());
        const int height = m.badgeHeight;
        // The width never drops below the height, so short counts give a circle and longer ones a
        // pill. With a height of 16 and a padding of 8, a 7-pixel text gives max(16, 15) = 16, and
        // a 14-pixel text gives 22.
        const int width =
            std::max(height, QFontMetrics(font).horizontalAdvance(m_text) + m.badgePadding);
        setFixedSize(width, height);
        // Going from 3 to 4 may leave the size unchanged, and then the resize alone would not
        // repaint the new text.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Colours are looked up on each paint rather than stored, so a repaint picks up the
        // current theme.
        const MinuteDetailColors colors = minuteDetailColors();
        QPainterPath pill;
        const QRectF r = QRectF(rect());
        pill.addRoundedRect(r, r.height() / 2, r.height() / 2);
        painter.fillPath(pill, colors.draftBadge);
        painter.setPen(colors.onBadge);
        painter.setFont(m_font);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QFont m_font;
};

// Builds one member's row, owned by parent: the avatar at the top left, then the name above a
// preview of the note. A blank note adds no preview, which leaves the name alone.
QWidget *draftMemberRow(ProviderContainer &container, const MeetingMinuteMember &member,
                        QWidget *parent)
{
    const AppTheme &t = theme();
    const KeyNoteMetrics m = keyNoteMetrics(t);
    auto *row = new QFrame(parent);
    row->setObjectName(u"meetingMinuteDraftRow_"_s + member.user.id);
    row->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(t.spacing.md, t.spacing.sm, t.spacing.md, t.spacing.sm);
    layout->setSpacing(t.spacing.sm);
    CommonCachedAvatar::Options avatar;
    avatar.profile = member.user.profile;
    avatar.radius = m.avatarRadius;
    avatar.userName = member.user.name;
    layout->addWidget(new CommonCachedAvatar(container, avatar, row), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(m.nameToNote);
    auto *name = new QLabel(row);
    // Set before the text so that a name containing markup is shown literally instead of being
    // detected as rich text.
    name->setTextFormat(Qt::PlainText);
    name->setText(member.user.name);
    name->setFont(meetingMinuteFont(t, t.text.labelLarge, QFont::Bold));
    texts->addWidget(name);
    if (!member.keyNote.trimmed().isEmpty()) {
        DeltaContentInputs inputs;
        inputs.text = member.isTruncated ? deltaPreviewText(member.keyNote) : member.keyNote;
        inputs.maxLines = 2;
        inputs.overflow = DeltaOverflow::Ellipsis;
        inputs.selectable = false;
        auto *note = new DeltaContent(inputs, row);
        note->setObjectName(u"meetingMinuteDraftNote"_s);
        texts->addWidget(note);
    }
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

// ---- The header button ----------------------------------------------------

MeetingMinuteDraftsButton::MeetingMinuteDraftsButton(ProviderContainer &container, QString minuteId,
                                                     QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_minuteId(std::move(minuteId))
{
    setObjectName(u"meetingMinuteDraftsButton"_s);
    const KeyNoteMetrics m = keyNoteMetrics(theme());
    auto *layout = new QHBoxLayout(this);
    // The top and right margins leave a strip around the icon for the badge, which refresh()
    // places in the corner of the whole widget rather than of the icon.
    layout->setContentsMargins(0, m.badgeInset, m.badgeInset, 0);
    m_button = CommonButton::square(
        u"assets/svgs/pending_report_icon.svg"_s,
        [this]() -> QCoro::Task<> {
            // The members are read here, before the await, so nothing captured by the lambda is
            // needed once the coroutine resumes.
            auto showing = showMeetingMinuteDraftListSheet(this, m_container, m_minuteId);
            co_await std::move(showing);
        },
        m.draftsButton, std::nullopt, false, AppLocalizations::of(this).minutesDrafts(), this);
    m_button->setObjectName(u"meetingMinuteDraftsOpen"_s);
    layout->addWidget(m_button);
    m_badge = new DraftCountBadge(this);
    m_badge->hide();
    m_detail = m_container.listen(meetingMinuteDetailProvider(m_minuteId),
                                  [this](const AsyncValue<MeetingMinute> &) { refresh(); });
    // Sets the tooltip and the first count from whatever the provider already holds. It needs
    // m_button and m_badge, so both are created earlier.
    refresh();
}

MeetingMinuteDraftsButton::~MeetingMinuteDraftsButton() = default;

void MeetingMinuteDraftsButton::refresh()
{
    // Loading or failing keeps the last known count.
    const AsyncValue<MeetingMinute> &detail =
        m_container.read(meetingMinuteDetailProvider(m_minuteId));
    if (const MeetingMinute *minute = detail.value())
        m_count = int(draftMembersOf(*minute).size());
    m_button->setToolTip(AppLocalizations::of(this).minutesDrafts());
    auto *badge = static_cast<DraftCountBadge *>(m_badge);
    badge->setVisible(m_count > 0);
    if (m_count > 0) {
        // The count goes first because it sets the width the move depends on. In a widget 40 wide,
        // a badge of 16 sits at x = 24; if it grows to 22 it must shift to x = 18 to stay flush
        // right.
        badge->setCount(m_count);
        badge->move(width() - badge->width(), 0);
        badge->raise();
    }
}

// ---- The sheet ------------------------------------------------------------

MeetingMinuteDraftListSideSheet::MeetingMinuteDraftListSideSheet(ProviderContainer &container,
                                                                 QString minuteId, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_minuteId(std::move(minuteId))
{
    const AppTheme &t = theme();
    const MinuteSheetFrame frame = buildMinuteSheetFrame(
        this, u"meetingMinuteDraftList"_s, syncAction([this] { popMinuteSheet(this); }));
    setObjectName(u"meetingMinuteDraftListSheet"_s);
    QVBoxLayout *outer = frame.outer;
    m_title = frame.title;
    m_close = frame.close;

    m_body = new QStackedWidget(this);
    m_loading = new QLabel(u"…"_s, m_body);
    m_loading->setAlignment(Qt::AlignCenter);
    auto *error = new QWidget(m_body);
    auto *errorLayout = new QVBoxLayout(error);
    auto *errorIcon = new CommonSvg(u"assets/svgs/error_outline.svg"_s, keyNoteMetrics(t).errorIcon,
                                    t.scheme.error, error);
    m_errorText = new QLabel(error);
    m_errorText->setObjectName(u"meetingMinuteDraftListError"_s);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    // The label is left empty here because render() sets it in the current language.
    m_retry = new CommonButton(minuteButtonOptions(QString()), syncAction([this] {
                                   m_container.invalidate(meetingMinuteDetailProvider(m_minuteId));
                               }),
                               error);
    m_retry->setObjectName(u"meetingMinuteDraftListRetry"_s);
    errorLayout->addStretch(1);
    errorLayout->addWidget(errorIcon, 0, Qt::AlignHCenter);
    errorLayout->addWidget(m_errorText);
    errorLayout->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorLayout->addStretch(1);
    auto *empty = new QWidget(m_body);
    auto *emptyLayout = new QVBoxLayout(empty);
    m_emptyIcon = new CommonSvg(u"assets/svgs/write_icon.svg"_s, keyNoteMetrics(t).emptyIcon,
                                std::nullopt, empty);
    m_emptyTitle = new QLabel(empty);
    m_emptyTitle->setObjectName(u"meetingMinuteDraftListEmpty"_s);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyText = new QLabel(empty);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(m_emptyTitle);
    emptyLayout->addWidget(m_emptyText);
    emptyLayout->addStretch(1);
    auto *scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *rows = new QWidget;
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(keyNoteMetrics(t).draftRowGap);
    // This trailing stretch keeps the rows packed at the top. render() relies on it staying the
    // last item of the layout.
    m_rows->addStretch(1);
    scroll->setWidget(rows);
    // Inserted in ascending order so that each page lands on its enum value; an index beyond the
    // current count would just append.
    m_body->insertWidget(draftListLoading, m_loading);
    m_body->insertWidget(draftListError, error);
    m_body->insertWidget(draftListEmpty, empty);
    m_body->insertWidget(draftListRows, scroll);
    outer->addWidget(m_body, 1);

    // Bound last, since render() uses the widgets created above.
    m_binding = bindView(
        this, m_container, [this] { render(); }, meetingMinuteDetailProvider(m_minuteId));
}

MeetingMinuteDraftListSideSheet::~MeetingMinuteDraftListSideSheet() = default;

// Ids come from the last draft list render() accepted, not from the widgets. The result is empty
// before the first load, and loading or an error leaves it unchanged.
QStringList MeetingMinuteDraftListSideSheet::rowIds() const
{
    QStringList ids;
    for (const MeetingMinuteMember &member : m_shown.value_or(QList<MeetingMinuteMember>()))
        ids.append(member.user.id);
    return ids;
}

// Refreshes texts and fonts first, then chooses the page: a settled error, then no value yet, then
// no drafts, then the rows.
void MeetingMinuteDraftListSideSheet::render()
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    paintMinuteSheet(this, m_title, l10n.minutesDrafts(), QFont::Bold);
    m_emptyIcon->setColor(t.scheme.onSurfaceVariant);
    m_emptyTitle->setText(l10n.minutesAllKeyNotesSubmitted());
    m_emptyTitle->setFont(meetingMinuteFont(t, t.text.bodyMedium, QFont::DemiBold));
    m_emptyText->setText(l10n.minutesDraftMembersAppearHere());
    m_emptyText->setFont(t.font(t.text.caption));
    m_retry->setLabel(l10n.minutesRetry());

    const AsyncValue<MeetingMinute> &detail =
        m_container.read(meetingMinuteDetailProvider(m_minuteId));
    // An error counts only once loading has ended. During a retry the code falls through, showing
    // the last value if there is one and the loading page otherwise.
    if (detail.hasError() && !detail.isLoading()) {
        // A service message reads from its key; anything else is the fallback.
        const QString message = detail.error().value_or(QString()).trimmed();
        m_errorText->setText(message.isEmpty()
                                 ? l10n.minutesFailedToLoad()
                                 : AppLocalizationsExt::resolve_api_error(l10n, message));
        m_body->setCurrentIndex(draftListError);
        return;
    }
    const MeetingMinute *minute = detail.value();
    if (!minute) {
        m_body->setCurrentIndex(draftListLoading);
        return;
    }
    const QList<MeetingMinuteMember> drafts = draftMembersOf(*minute);
    if (drafts.isEmpty()) {
        // Recorded so that rowIds() reports no rows. The old row widgets stay on the hidden page
        // until a non-empty list arrives, which differs from this empty one and so triggers a
        // rebuild.
        m_shown = drafts;
        m_body->setCurrentIndex(draftListEmpty);
        return;
    }
    // Rows are rebuilt only when the list changed, so an update elsewhere in the minute keeps the
    // existing widgets. Before the first list m_shown is unset, which compares unequal to any
    // list.
    if (m_shown != drafts) {
        // Stops at one item to spare the stretch: with three rows the count is 4, and three are
        // removed.
        while (m_rows->count() > 1) {
            QLayoutItem *item = m_rows->takeAt(0);
            // Taking an item out of a layout deletes neither the item nor its widget, so both are
            // deleted here, the widget first because it is reached through the item.
            delete item->widget();
            delete item;
        }
        // Inserting at i keeps the order of the drafts and pushes the stretch down: two drafts
        // take positions 0 and 1, and the stretch ends at 2.
        for (qsizetype i = 0; i < drafts.size(); ++i)
            m_rows->insertWidget(int(i),
                                 draftMemberRow(m_container, drafts.at(i), m_rows->parentWidget()));
        m_shown = drafts;
    }
    m_body->setCurrentIndex(draftListRows);
}

// The sheet is created without a parent and handed to showMinuteSideSheet. It keeps a reference to
// container, which must therefore outlive it.
QCoro::Task<> showMeetingMinuteDraftListSheet(QWidget *context, ProviderContainer &container,
                                              QString minuteId)
{
    co_await showMinuteSideSheet(
        new MeetingMinuteDraftListSideSheet(container, std::move(minuteId)), context, 0.4);
}

} // namespace tavrin

#include "moc_meeting_minute_draft_list_sheet.cpp"
