/*
 * Shows a scrolling column of built widgets and asks for more items near its end. The constructor
 * and setOptions() both go through rebuild(), which discards the old widgets and creates items,
 * separators and footer again from the options. Movement of the vertical scroll bar leads to
 * onScrolled(), which calls onLoadMore inside the load-more distance. Whether a page is loading or
 * has failed comes only from the options, so the owner reports progress by calling setOptions().
 */
#include "shared/tables/paginated_list_view.h"

#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kListFooterSpinner = 35;

/// The footer's "Retry" text button with its refresh icon.
QWidget *retryFooter(std::function<void()> onRetry, QWidget *parent)
{
    auto *frame = new QWidget(parent);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(SpacingTokens::symmetric(0, theme().spacing.md));
    auto *button = new QPushButton(frame);
    button->setObjectName(u"paginatedListRetry"_s);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    const QSize refreshIcon(theme().iconSize.sm, theme().iconSize.sm);
    button->setIcon(QIcon(CommonSvg::pixmap(u"assets/svgs/refresh_icon.svg"_s, refreshIcon,
                                            frame->devicePixelRatioF(), AppColors::brandLight())));
    button->setIconSize(refreshIcon);
    button->setFont(theme().font(theme().text.labelLarge));
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, AppColors::brandLight());
    button->setPalette(pal);
    bindKitTexts(button,
                 [button](const AppLocalizations &l10n) { button->setText(l10n.uiKitRetry()); });
    QObject::connect(button, &QPushButton::clicked, frame, [onRetry = std::move(onRetry)] {
        if (onRetry)
            onRetry();
    });
    row->addStretch(1);
    row->addWidget(button);
    row->addStretch(1);
    return frame;
}

} // namespace

PaginatedListView::PaginatedListView(Options options, QWidget *parent)
    : QScrollArea(parent)
    , m_options(std::move(options))
    , m_content(new QWidget)
    , m_column(new QVBoxLayout(m_content))
{
    setObjectName(u"paginatedListView"_s);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_column->setSpacing(0);
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScrolled(); });
    rebuild();
}

PaginatedListView::~PaginatedListView() = default;

void PaginatedListView::setOptions(Options options)
{
    // Read before rebuild() deletes the contents. setValue() below limits it to the range the bar
    // has at that moment.
    const int offset = verticalScrollBar()->value();
    m_options = std::move(options);
    rebuild();
    verticalScrollBar()->setValue(offset);
}

void PaginatedListView::rebuild()
{
    // Widgets are deleted at once, so pointers obtained earlier from item() or footerWidget() are
    // invalid after setOptions(). A taken item no longer belongs to the layout and needs its own
    // delete; for the stretch, widget() is null and deleting that does nothing.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_items.clear();
    m_footer = nullptr;
    m_column->setContentsMargins(m_options.padding);
    for (int i = 0; i < m_options.itemCount; ++i) {
        // The separator builder gets the index of the item above: three items ask for separators 0
        // and 1. It may return null for no separator.
        if (i > 0 && m_options.separatorBuilder)
            if (QWidget *separator = m_options.separatorBuilder(i - 1))
                m_column->addWidget(separator);
        // Without a builder an empty widget holds the place, so positions in m_items still match
        // item indexes.
        QWidget *view = m_options.itemBuilder ? m_options.itemBuilder(i) : new QWidget;
        m_column->addWidget(view);
        m_items.append(view);
    }
    // Loading wins over an error, so a retry in progress shows the spinner even if loadError is
    // still set. For the error only its presence counts; the text is not shown here.
    if (m_options.loadingMore) {
        m_footerKind = Footer::Loading;
        m_footer = new QWidget(m_content);
        auto *box = new QVBoxLayout(m_footer);
        box->setContentsMargins(SpacingTokens::symmetric(0, theme().spacing.lg));
        box->addWidget(new AppLoadingIndicator(kListFooterSpinner, std::nullopt, 3, m_footer), 0,
                       Qt::AlignHCenter);
    } else if (m_options.loadError) {
        m_footerKind = Footer::Retry;
        m_footer = retryFooter(m_options.onRetry, m_content);
    } else {
        m_footerKind = Footer::None;
    }
    if (m_footer) {
        m_footer->setObjectName(u"paginatedListFooter"_s);
        m_column->addWidget(m_footer);
    }
    // Takes up spare height, so a list shorter than the viewport stays at the top instead of
    // spreading out.
    m_column->addStretch(1);
}

void PaginatedListView::onScrolled()
{
    const QScrollBar *bar = verticalScrollBar();
    // With maximum 1000 and distance 200, each value change at 800 or beyond calls onLoadMore, so
    // it can fire many times during one scroll. A list too short to scroll has no value change and
    // sends no request.
    if (bar->value() >= bar->maximum() - m_options.loadMoreDistance && m_options.onLoadMore)
        m_options.onLoadMore();
}

} // namespace tavrin

#include "moc_paginated_list_view.cpp"
