/*
 * Turns a snapshot of a feature's list state into a side sheet with a header and exactly one body.
 * The constructor picks the body once and records the choice, and the sheet has no setters, so new
 * state means a new sheet. replace() makes that swap and carries the scroll offset across. Loading
 * more, retrying and building cards are handed on as callbacks.
 */
#include "shared/drafts/pending_list_side_sheet.h"

#include "core/types/failure.h"
#include "shared/controls/common_svg.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/drafts/pending_list_metrics.h"
#include "shared/navigation/navigator.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/disconnected_view.h"
#include "shared/tables/paginated_list_view.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QWidget *pendingEmptyState(const QString &title, const std::optional<QString> &subtitle,
                           QWidget *parent)
{
    const AppTheme &t = theme();
    auto *view = new QWidget(parent);
    view->setObjectName(u"pendingListEmpty"_s);
    auto *column = new QVBoxLayout(view);
    // Equal stretches here and at the end hold the picture and texts in the middle of whatever
    // height is left.
    column->addStretch(1);
    column->addWidget(new CommonSvg(u"assets/svgs/inbox_outlined.svg"_s,
                                    pendingListMetrics().emptyPicture, t.hintColor, view),
                      0, Qt::AlignHCenter);
    column->addSpacing(theme().spacing.lg);
    QLabel *heading = kitLabel(title, theme().text.titleMedium, t.scheme.onSurfaceVariant, view);
    heading->setObjectName(u"pendingListEmptyTitle"_s);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    if (subtitle) {
        column->addSpacing(theme().spacing.sm);
        QLabel *sub = kitLabel(*subtitle, theme().text.caption, t.hintColor, view);
        sub->setObjectName(u"pendingListEmptySubtitle"_s);
        sub->setAlignment(Qt::AlignCenter);
        column->addWidget(sub);
    }
    column->addStretch(1);
    return view;
}

} // namespace

PendingListSideSheet::PendingListSideSheet(Options options, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"pendingListSideSheet"_s);
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(SpacingTokens::symmetric(theme().spacing.lg, theme().spacing.md));
    auto *header = new QHBoxLayout;
    if (options.title) {
        QLabel *title = kitLabel(*options.title, theme().text.subtitle, t.scheme.onSurface, this);
        title->setObjectName(u"pendingListTitle"_s);
        title->setWordWrap(false);
        // The Ignored width keeps a long title from widening the sheet: the label takes what the
        // header has left beside the close cross.
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        header->addWidget(title, 1);
    } else {
        header->addStretch(1);
    }
    auto *close =
        new IconTapButton(u"assets/svgs/cross_icon.svg"_s, QSize(t.iconSize.lg, t.iconSize.lg),
                          t.isDark() ? std::optional(t.scheme.onSurface) : std::nullopt, this);
    close->setObjectName(u"pendingListClose"_s);
    connect(close, &QAbstractButton::clicked, this, [this] {
        // Without a navigator above the sheet the click does nothing.
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });
    header->addWidget(close);
    column->addLayout(header);

    QWidget *body = nullptr;
    // The order of the cases is the rule: items win over both the spinner and the error. With 12
    // items the list stays whether loading or an error is set; only at 0 items does loading come
    // first, then the error, then the empty state.
    if (options.loading && options.itemCount == 0) {
        m_body = Body::Loading;
        body = AppLoadingIndicator::centered(35, this);
    } else if (options.itemCount > 0) {
        m_body = Body::List;
        PaginatedListView::Options list;
        list.onLoadMore = options.onLoadMore;
        list.loadMoreDistance = 200;
        list.itemCount = options.itemCount;
        list.itemBuilder = options.itemBuilder;
        list.separatorBuilder = [](int) {
            auto *gap = new QWidget;
            gap->setFixedHeight(theme().spacing.sm);
            return gap;
        };
        list.loadingMore = options.loadingMore;
        list.loadError = options.loadMoreError;
        list.onRetry = options.onRetryLoadMore;
        // m_list is set in this case alone, so list() is null for the other bodies and callers
        // have to check it.
        m_list = new PaginatedListView(std::move(list), this);
        body = m_list;
    } else if (options.error) {
        m_body = Body::Error;
        body = new ListErrorView(Failure{*options.error, {}}, options.onRetry, false, this);
    } else {
        m_body = Body::Empty;
        body = pendingEmptyState(options.emptyTitle, options.emptySubtitle, this);
    }
    column->addWidget(body, 1);
}

PendingListSideSheet::~PendingListSideSheet() = default;

// Deletes `shown`, so the caller must go on with the returned sheet instead.
PendingListSideSheet *PendingListSideSheet::replace(PendingListSideSheet *shown, Options options,
                                                    QVBoxLayout *layout, QWidget *parent)
{
    // The offset has to be read before the deletion, because the old list dies with its sheet.
    int scrolled = 0;
    if (shown && shown->list())
        scrolled = shown->list()->verticalScrollBar()->value();
    delete shown;
    auto *sheet = new PendingListSideSheet(std::move(options), parent);
    layout->addWidget(sheet);
    // The offset carries over only from list to list: after a spinner, an error or an empty state
    // the next list starts at the top.
    if (sheet->list())
        sheet->list()->verticalScrollBar()->setValue(scrolled);
    return sheet;
}

} // namespace tavrin

#include "moc_pending_list_side_sheet.cpp"
