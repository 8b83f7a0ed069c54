/*
 * Draws the member picker's menu from whatever the picker holds at that moment: its roster, its
 * query and its working selection. Presses and typing go straight back to the picker as calls; the
 * menu keeps no choice of its own, and a later render() shows the outcome. render() throws away
 * the old body, picks the loading, error or list view, and puts the new body below the search
 * field. The search field is kept apart from the body so that it outlives these rebuilds while
 * there are members to search.
 */
#include "shared/member_picker/member_picker_menu.h"

#include "core/types/failure.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_check_box.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/fields/common_search_field.h"
#include "shared/fields/common_text_field.h"
#include "shared/images/common_cached_avatar.h"
#include "shared/member_picker/company_member_type_ahead.h"
#include "shared/menus/menu_metrics.h"
#include "shared/menus/menu_pick_row.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/async_value_widget.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/text/text_helpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Shared by the widget's maximum, sizeHint() and the list's minimum height in renderList(), which
// have to agree for a long list to scroll inside the menu.
constexpr int kMemberMenuMaxHeight = 360;
constexpr int kMemberRowAvatar = 28;

// Makes a padded, centred caption. Callers here pass an empty text and let bindKitTexts fill it in
// the window's language.
QLabel *centredNote(const QString &text, const QColor &color, QWidget *parent)
{
    QLabel *label = kitLabel(text, theme().text.caption, color, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(SpacingTokens::all(theme().spacing.xxl));
    return label;
}

} // namespace

MemberPickerMenu::MemberPickerMenu(ProviderContainer &container, CompanyMemberTypeAhead &picker,
                                   QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_picker(picker)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(u"memberPickerMenu"_s);
    setMaximumHeight(kMemberMenuMaxHeight);
    m_column->setContentsMargins(SpacingTokens::all(menuMetrics(theme()).outline));
    m_column->setSpacing(0);
    // The first view is built right here, so the picker's roster, query and selection must be
    // readable before the menu is constructed.
    render();
}

MemberPickerMenu::~MemberPickerMenu() = default;

// The layout may ask for more than the cap: a wish of 900 is reported as 360, while a wish of 120
// stays 120.
QSize MemberPickerMenu::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    hint.setHeight(qMin(hint.height(), kMemberMenuMaxHeight));
    return hint;
}

void MemberPickerMenu::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColors::brandLight(), 0.3));
    painter.setBrush(t.scheme.surface);
    // The half-pixel inset keeps the antialiased outline within the widget's own rectangle instead
    // of having its outer half cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}

void MemberPickerMenu::render()
{
    // Rows are rebuilt on every change: keep the keyboard on the same row.
    QWidget *focused = focusWidget();
    // Remembers the name, not the pointer, because the focused widget is about to go. Row names
    // are built from member ids, so the same member has the same name in the next body. Focus in
    // the search field gives an empty name, since that field is outside m_body, and is left alone.
    const QString focusedName =
        focused && m_body && m_body->isAncestorOf(focused) ? focused->objectName() : QString();
    // The old rows may be the sender of this change: let them go after it.
    if (m_body) {
        m_column->removeWidget(m_body);
        // Deletion waits for the event loop, so the old body is hidden at once and does not show
        // beside the new one in the meantime.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = nullptr;
    m_selectAll = nullptr;
    // These describe the current view alone. Loading and error do not touch them again, so a value
    // left from an earlier list would otherwise be reported.
    m_selectAllChecked = false;
    m_noMembers = false;
    m_shownIds.clear();
    const AppTheme &t = theme();
    const auto &roster = m_picker.roster();
    const AsyncBranchFlags flags{
        .skipLoadingOnRefresh = false, .skipLoadingOnReload = true, .skipError = false};
    const AsyncBranch branch = asyncBranch(roster, flags);
    // The test looks at the whole roster, not the filtered one, so a query that matches nobody
    // keeps its field and can be edited. The branch is checked first because value() is read just
    // for the data view.
    if (m_search && (branch != AsyncBranch::Data || roster.value()->isEmpty())) {
        m_column->removeWidget(m_search);
        m_search->hide();
        m_search->deleteLater();
        m_search = nullptr;
    }
    switch (branch) {
    case AsyncBranch::Loading: {
        m_body = new QWidget(this);
        auto *box = new QVBoxLayout(m_body);
        box->setContentsMargins(SpacingTokens::all(theme().spacing.xxl));
        box->addWidget(new AppLoadingIndicator(24, std::nullopt, 3, m_body), 0, Qt::AlignCenter);
        break;
    }
    case AsyncBranch::Error: {
        m_body = new QWidget(this);
        m_body->setObjectName(u"memberPickerError"_s);
        auto *box = new QVBoxLayout(m_body);
        box->setContentsMargins(SpacingTokens::all(theme().spacing.lg));
        box->setSpacing(theme().spacing.sm);
        QLabel *message = kitLabel(QString(), theme().text.caption, t.scheme.error, m_body);
        message->setAlignment(Qt::AlignCenter);
        auto *retry = new QPushButton(m_body);
        retry->setObjectName(u"memberPickerRetry"_s);
        retry->setFlat(true);
        retry->setCursor(Qt::PointingHandCursor);
        // Copied into the lambda below, so the message does not depend on the picker's roster
        // staying in the error state.
        const Failure failure = *roster.failure();
        bindKitTexts(m_body, [message, retry, failure](const AppLocalizations &l10n) {
            // An empty message is passed as no message at all, which leaves the wording to the
            // exception.
            message->setText(AppLocalizationsExt::resolve_error(
                l10n, failure.exception.get(),
                failure.message.isEmpty() ? std::nullopt : std::optional(failure.message)));
            retry->setText(l10n.uiKitRetry());
        });
        connect(retry, &QPushButton::clicked, this, [this] { m_picker.retry(); });
        box->addWidget(message);
        box->addWidget(retry, 0, Qt::AlignHCenter);
        break;
    }
    case AsyncBranch::Data: renderList(*roster.value()); break;
    }
    // Whichever branch ran has set m_body by now. It is appended, while the search field is
    // inserted at index 0, so the field stays on top.
    m_column->addWidget(m_body);
    // Shown now, not on the layout's next turn, so the menu measures it.
    m_body->show();
    // Looks inside the new body alone, so a namesake in the old one, still waiting for deletion,
    // cannot be picked. A member who has been filtered out is not found, and the focus is then not
    // moved.
    if (!focusedName.isEmpty())
        if (auto *again = m_body->findChild<QWidget *>(focusedName))
            again->setFocus(Qt::OtherFocusReason);
    adjustSize();
}

// Leaves its result in m_body for render() to add to the column. There are three outcomes: an
// empty roster gives a note with no search field, a query without matches gives a note under the
// field, and otherwise a scrolling list is built.
void MemberPickerMenu::renderList(const QList<CompanyMember> &members)
{
    const AppTheme &t = theme();
    if (members.isEmpty()) {
        m_noMembers = true;
        m_body = centredNote(QString(), t.scheme.onSurfaceVariant, this);
        auto *note = static_cast<QLabel *>(m_body);
        bindKitTexts(note, [note](const AppLocalizations &l10n) {
            note->setText(l10n.memberPickerNoMembers());
        });
        return;
    }
    // Created once and reused by later renders; a new field on each keystroke would take the caret
    // away from the person typing.
    if (!m_search) {
        CommonSearchField::Options search;
        search.height = 41;
        search.onChanged = [this](const QString &text) { m_picker.setQuery(text); };
        search.onClear = [this] { m_picker.setQuery(QString()); };
        m_search = new CommonSearchField(std::move(search), this);
        m_search->setObjectName(u"memberPickerSearch"_s);
        // A field created anew, for example after an error view, starts with the query the picker
        // still holds, so its text matches the filter applied below.
        m_search->setText(m_picker.query());
        bindKitTexts(m_search, [this](const AppLocalizations &l10n) {
            m_search->field()->setHintText(l10n.memberPickerSearchHint());
        });
        m_column->insertWidget(0, m_search);
        m_search->show();
    }
    const QList<CompanyMember> visible = filterCompanyMembersByName(members, m_picker.query());
    if (visible.isEmpty()) {
        m_noMembers = true;
        auto *note = centredNote(QString(), t.scheme.onSurfaceVariant, this);
        bindKitTexts(note, [note](const AppLocalizations &l10n) {
            note->setText(l10n.memberPickerNoMembers());
        });
        m_body = note;
        return;
    }
    const QSet<QString> &chosen = m_picker.workingSelection();
    // The tick speaks for the visible rows, not the whole roster: if a query leaves 3 of 10
    // members and those 3 are chosen, it is set. The list cannot be empty here, so the loop does
    // not end in a true that means nothing.
    bool all = true;
    for (const CompanyMember &m : visible)
        all = all && chosen.contains(m.id);
    m_selectAllChecked = all;

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *list = new QWidget;
    list->setAutoFillBackground(false);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, theme().spacing.sm);
    rows->setSpacing(theme().spacing.xxs);

    auto *selectAll = new MenuPickRow([this] { m_picker.toggleSelectAll(); }, list);
    selectAll->setObjectName(u"memberPickerSelectAll"_s);
    {
        auto *line = new QHBoxLayout(selectAll);
        line->setContentsMargins(menuMetrics(t).compactRowPadding);
        QLabel *label = kitLabel(QString(), theme().text.labelLarge.withWeight(QFont::DemiBold),
                                 t.colors.primaryText, selectAll);
        bindKitTexts(label, [label, selectAll](const AppLocalizations &l10n) {
            label->setText(l10n.memberPickerSelectAll());
            selectAll->setAccessibleName(l10n.memberPickerSelectAll());
        });
        auto *box = new CommonCheckBox(
            all, [this] { m_picker.toggleSelectAll(); }, nullptr, selectAll);
        // Keyboard focus stays on the row, which carries the object name that render() uses to
        // restore it. The box has no such name, and it would add a second Tab stop to the row.
        box->setFocusPolicy(Qt::NoFocus);
        line->addWidget(box);
        line->addSpacing(theme().spacing.sm);
        line->addWidget(label, 1);
    }
    rows->addWidget(selectAll);
    m_selectAll = selectAll;

    for (const CompanyMember &member : visible) {
        // Copied because the callbacks outlive this function, while member refers into the local
        // list.
        const QString id = member.id;
        auto *row = new MenuPickRow([this, id] { m_picker.toggleMember(id); }, list);
        row->setObjectName(u"memberRow_"_s + id);
        row->setAccessibleName(member.name);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(SpacingTokens::symmetric(theme().spacing.md, theme().spacing.xs));
        line->setSpacing(menuMetrics(theme()).rowGap);
        CommonCachedAvatar::Options avatar;
        avatar.profile = member.profile;
        avatar.radius = kMemberRowAvatar / 2.0;
        avatar.userName = member.name;
        avatar.backgroundColor = senderAvatarColor(member.name);
        line->addWidget(new CommonCachedAvatar(m_container, std::move(avatar), row));
        QLabel *name = kitLabel(member.name, theme().text.labelLarge, t.colors.primaryText, row);
        name->setWordWrap(false);
        // Ignoring the label's own width lets a long name shrink to the space between avatar and
        // box instead of widening the row.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(name, 1);
        auto *box = new CommonCheckBox(
            chosen.contains(id), [this, id] { m_picker.toggleMember(id); }, nullptr, row);
        box->setFocusPolicy(Qt::NoFocus);
        line->addWidget(box);
        rows->addWidget(row);
        m_shownIds.append(id);
    }
    scroll->setWidget(list);
    const int searchHeight = m_search ? m_search->sizeHint().height() : 0;
    // Gives a short list its full height and leaves a long one to scroll. With a search field 41
    // high, a list of 120 gets 120, and a list of 500 gets 360 - 41 - 2 = 317.
    scroll->setMinimumHeight(
        qMin(list->sizeHint().height(), kMemberMenuMaxHeight - searchHeight - 2));
    m_body = scroll;
}

} // namespace tavrin

#include "moc_member_picker_menu.cpp"
