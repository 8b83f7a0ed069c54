/*
 * Builds one card of a pending list in a single pass of the constructor and paints its frame. The
 * options fill a column from top to bottom: the time, then the parts that were given, then a row
 * of actions; a part left out takes no gap either. Both round buttons share one class that paints
 * its own disc and icon. Clicks go straight to the callbacks copied out of the options, so of the
 * item itself the card keeps only the time text and whether a title is shown.
 */
#include "shared/drafts/pending_list_card.h"

#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/drafts/pending_list_metrics.h"
#include "shared/drafts/pending_schedule_pill.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kPendingPillSide = 30;

/// A 30 px round action: an icon, or a spinner while busy (then no taps).
class PendingActionPill final : public QAbstractButton {
public:
    // Busy is read here and not stored, so a card whose deletion starts or ends has to be built
    // anew to gain or lose the spinner.
    PendingActionPill(QString icon, QColor fill, std::optional<QColor> tint, bool busy,
                      QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(std::move(icon))
        , m_fill(std::move(fill))
        , m_tint(std::move(tint))
    {
        setFixedSize(kPendingPillSide, kPendingPillSide);
        setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
        setFocusPolicy(busy ? Qt::NoFocus : Qt::StrongFocus);
        // Disabling does two jobs: it stops clicks, and paintEvent takes it as the sign to leave
        // the icon out, because the spinner covers the same spot. The 16 px spinner sits at (30 -
        // 16) / 2 = 7 on both axes, where the icon would be drawn.
        if (busy) {
            setEnabled(false);
            auto *spinner = new AppLoadingIndicator(16, AppColors::dangerRed(), 2, this);
            spinner->move((kPendingPillSide - 16) / 2, (kPendingPillSide - 16) / 2);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(hasFocus() ? QPen(theme().colors.brand, 1.5) : QPen(Qt::NoPen));
        painter.setBrush(m_fill);
        // The inset is half the 1.5 px focus pen, so the ring stays inside the 30 px box instead
        // of being cut at its edge.
        painter.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
        if (!isEnabled())
            return;
        CommonSvg::paint(painter, QRectF(7, 7, 16, 16), m_icon, m_tint);
    }

private:
    QString m_icon;
    QColor m_fill;
    std::optional<QColor> m_tint;
};

} // namespace

PendingListCard::PendingListCard(Options options, QWidget *parent)
    : QWidget(parent)
    , m_timestamp(UtilDateTimeParser::formatDraftTimestamp(options.timestamp, options.zone))
{
    setObjectName(u"pendingListCard"_s);
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(SpacingTokens::all(theme().spacing.md));
    column->setSpacing(0);
    QLabel *stamp = kitLabel(m_timestamp, theme().text.caption.withWeight(QFont::Medium),
                             t.colors.primaryText, this);
    stamp->setObjectName(u"pendingCardTimestamp"_s);
    column->addWidget(stamp);
    if (options.headerRow) {
        column->addSpacing(pendingListMetrics().cardLineGap);
        options.headerRow->setParent(this);
        column->addWidget(options.headerRow);
    }
    // A title that is set but empty counts as none: no label, no gap, and showsTitle() stays
    // false.
    if (options.title && !options.title->isEmpty()) {
        m_hasTitle = true;
        column->addSpacing(pendingListMetrics().cardLineGap);
        QLabel *title =
            kitLabel(*options.title, theme().text.labelLarge.withWeight(QFont::DemiBold),
                     t.isDark() ? t.scheme.onSurface : AppColors::inkText(), this);
        title->setObjectName(u"pendingCardTitle"_s);
        column->addWidget(title);
    }
    if (options.body) {
        column->addSpacing(theme().spacing.xs);
        options.body->setParent(this);
        column->addWidget(options.body);
    }
    column->addSpacing(pendingListMetrics().cardActionsGap);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(0);
    auto *edit =
        new PendingActionPill(u"assets/svgs/edit.svg"_s,
                              t.isDark() ? AppColors::withAlpha(t.scheme.onSurface, 0.12)
                                         : AppColors::withAlpha(AppColors::brandLight(), 0.12),
                              t.colors.primaryText, false, this);
    edit->setObjectName(u"pendingCardEdit"_s);
    connect(edit, &QAbstractButton::clicked, this, [onEdit = options.onEdit] {
        if (onEdit)
            onEdit();
    });
    m_edit = edit;
    QWidget *shownEdit = edit;
    if (options.editWrapper)
        if (QWidget *wrapped = options.editWrapper(edit))
            shownEdit = wrapped;
    // A wrapper that puts the button inside its own view keeps it alive, because the view is then
    // its ancestor. Otherwise the button would stay a child of the card outside the layout, so it
    // is deleted and m_edit, a QPointer, becomes null: callers of editButton() have to check it.
    if (shownEdit != edit && !shownEdit->isAncestorOf(edit))
        delete edit; // the wrapper replaced the button with a view of its own
    shownEdit->setParent(this);
    actions->addWidget(shownEdit);
    actions->addSpacing(theme().spacing.sm);
    auto *remove = new PendingActionPill(u"assets/svgs/trash_icon.svg"_s,
                                         AppColors::withAlpha(AppColors::dangerRed(), 0.12),
                                         std::nullopt, options.deleting, this);
    remove->setObjectName(u"pendingCardDelete"_s);
    // With no connection made, a deletion in progress cannot be asked for a second time, even if
    // the button were enabled again.
    if (!options.deleting)
        connect(remove, &QAbstractButton::clicked, this, [onDelete = options.onDelete] {
            if (onDelete)
                onDelete();
        });
    m_delete = remove;
    actions->addWidget(remove);
    bindKitTexts(this,
                 [edit = QPointer<QAbstractButton>(edit), remove](const AppLocalizations &l10n) {
                     if (edit)
                         edit->setAccessibleName(l10n.pendingCardEdit());
                     remove->setAccessibleName(l10n.pendingCardDelete());
                 });
    // The stretch takes the free width, so the buttons stay left and the pill ends at the right
    // edge.
    actions->addStretch(1);
    if (options.schedulePill) {
        options.schedulePill->setParent(this);
        actions->addWidget(options.schedulePill, 0, Qt::AlignRight);
    }
    column->addLayout(actions);
}

PendingListCard::~PendingListCard() = default;

void PendingListCard::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(t.isDark() ? AppColors::withAlpha(t.scheme.onSurface, 0.16)
                                   : AppColors::withAlpha(AppColors::brandLight(), 0.30),
                        1));
    painter.setBrush(t.scheme.surface);
    // A 1 px pen is centred on its path, so the half pixel inset puts the line on whole pixels and
    // inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace tavrin

#include "moc_pending_list_card.cpp"
