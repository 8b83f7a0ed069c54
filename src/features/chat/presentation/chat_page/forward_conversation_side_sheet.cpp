/*
 * Lets the user pick a conversation to forward to and hands its slug back to the awaiting caller.
 * The provider's state and the search text both flow into render(), which is the one place that
 * picks the visible page and rebuilds the tiles. A tapped tile goes through choose() and
 * closeChatSheet, and the slug travels as the route's result to showForwardConversationSideSheet.
 * That function also picks the side or bottom presentation and drops the provider subscription
 * once the sheet is closed.
 */
#include "features/chat/presentation/chat_page/forward_conversation_side_sheet.h"

#include "core/state/provider_container.h"
#include "features/chat/domain/conversation_use_cases.h"
#include "features/chat/presentation/chat_page/chat_side_sheet_parts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/fields/common_search_field.h"
#include "shared/images/common_cached_avatar.h"
#include "shared/layout/screen_size_util.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// A target's name on one line, cut with an ellipsis when the tile is narrow.
class ForwardSheetNameLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // The text is cut at each paint from the current width, so resizing the tile needs no extra
    // work and text() keeps the full name.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect area = contentsRect();
        painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

} // namespace

const FutureProvider<QList<ForwardTarget>> chatPageForwardTargetsProvider{
    [](Ref ref) -> QCoro::Task<Result<QList<ForwardTarget>>> {
        // The shared pointer lives in the coroutine's frame, which keeps the use case alive until
        // the awaited call has finished.
        std::shared_ptr<GetForwardTargetsUseCase> get = ref.read(getForwardTargetsUseCaseProvider);
        auto reading = get->call();
        co_return co_await std::move(reading);
    },
    {.autoDispose = true, .name = "chatPageForwardTargetsProvider"}};

QList<ForwardTarget> filterForwardTargets(const QList<ForwardTarget> &targets,
                                          const QString &fromSlug, const QString &query)
{
    // Both sides are lowered before the comparison: "AN" keeps "Anna" and "Dan", while an empty
    // needle skips the name test altogether.
    const QString needle = query.toLower();
    QList<ForwardTarget> kept;
    for (const ForwardTarget &target : targets) {
        if (target.slug.isEmpty() || target.slug == fromSlug)
            continue;
        if (!needle.isEmpty() && !target.name.toLower().contains(needle))
            continue;
        kept.append(target);
    }
    return kept;
}

ForwardConversationSideSheet::ForwardConversationSideSheet(ProviderContainer &container,
                                                           QString fromSlug,
                                                           std::optional<QString> title,
                                                           QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_fromSlug(std::move(fromSlug))
{
    setObjectName(u"forwardSheet"_s);
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(t.spacing.lg, t.spacing.md, t.spacing.lg, 0);
    column->setSpacing(t.spacing.md);

    auto *header = new QHBoxLayout;
    QLabel *heading = chatSheetLabel(this, u"forwardTitle"_s);
    heading->setText(title.value_or(AppLocalizations::of(this).chatForwardTo()));
    heading->setFont(t.font(t.text.subtitle.withWeight(QFont::DemiBold)));
    chatSheetTextColor(heading, t.scheme.onSurface);
    header->addWidget(heading, 1);
    // The parent defaults to null, so the sheet itself is measured when there is none.
    if (ScreenSizeUtil::isDesktopSize(parent ? parent : this)) {
        CommonButton *close = CommonButton::square(
            u"assets/svgs/cross_icon.svg"_s, syncAction([this] { closeChatSheet(this); }), 30,
            std::nullopt, false, AppLocalizations::of(this).imageViewerClose(), this);
        close->setObjectName(u"forwardClose"_s);
        header->addWidget(close);
    }
    column->addLayout(header);

    CommonSearchField::Options fieldOptions;
    fieldOptions.hintText = AppLocalizations::of(this).chatSearchConversations();
    // Typing and clearing both end in setQuery, which ignores a repeated text, so two reports of
    // the same change cost one render.
    fieldOptions.onChanged = [this](const QString &text) { setQuery(text); };
    fieldOptions.onClear = [this] { setQuery(QString()); };
    m_field = new CommonSearchField(std::move(fieldOptions), this);
    m_field->setObjectName(u"forwardSearchField"_s);
    column->addWidget(m_field);

    // The spinner has to be the first page added, because render() selects it by index 0 while it
    // selects the others by pointer.
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack, 1);
    QWidget *loading = AppLoadingIndicator::centered(35, m_stack);
    loading->setObjectName(u"forwardLoading"_s);
    m_stack->addWidget(loading);
    m_errorText = chatSheetLabel(m_stack, u"forwardError"_s);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    chatSheetTextColor(m_errorText, t.scheme.error);
    m_stack->addWidget(m_errorText);
    m_emptyText = chatSheetLabel(m_stack, u"forwardEmpty"_s);
    m_emptyText->setAlignment(Qt::AlignCenter);
    chatSheetTextColor(m_emptyText, t.scheme.onSurfaceVariant);
    m_stack->addWidget(m_emptyText);

    m_scroll = new QScrollArea(m_stack);
    m_scroll->setObjectName(u"forwardList"_s);
    // The content follows the viewport's width, so tiles are squeezed rather than scrolled
    // sideways, and long names get cut.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_items = new QWidget(m_scroll);
    m_itemsLayout = new QVBoxLayout(m_items);
    m_itemsLayout->setContentsMargins(0, 0, 0, t.spacing.lg);
    m_itemsLayout->setSpacing(0);
    m_scroll->setWidget(m_items);
    chatSheetSurface(m_scroll, m_items, t);
    m_stack->addWidget(m_scroll);

    // Subscribing comes last because the callback may fire at once, and render() uses the stack,
    // the labels and the items layout built above.
    m_targetsSub = m_container.listen(
        chatPageForwardTargetsProvider,
        [this](const AsyncValue<QList<ForwardTarget>> &targets) {
            m_targets = targets;
            render();
        },
        FireImmediately::Yes);
}

ForwardConversationSideSheet::~ForwardConversationSideSheet() = default;

void ForwardConversationSideSheet::choose(const QString &slug)
{
    closeChatSheet(this, slug);
}

void ForwardConversationSideSheet::setQuery(const QString &query)
{
    // An unchanged query leaves the page as it is, without filtering again.
    if (query == m_query)
        return;
    m_query = query;
    render();
}

void ForwardConversationSideSheet::render()
{
    const AppTheme &t = theme();
    // An error takes over the page only when there is no value. If a refresh fails while earlier
    // targets are still held, the list stays up.
    if (m_targets.hasError() && !m_targets.hasValue()) {
        m_body = Body::Error;
        m_errorText->setText(m_targets.error().value_or(QString()));
        m_stack->setCurrentWidget(m_errorText);
        return;
    }
    // Neither a value nor an error means the first fetch is still running.
    const QList<ForwardTarget> *all = m_targets.value();
    if (!all) {
        m_body = Body::Loading;
        m_stack->setCurrentIndex(0);
        return;
    }
    // Filtering starts from the full list each time, so shortening the query brings back targets
    // that a longer one had hidden.
    const QList<ForwardTarget> shown = filterForwardTargets(*all, m_fromSlug, m_query);
    QStringList slugs;
    for (const ForwardTarget &target : shown)
        slugs.append(target.slug);
    if (shown.isEmpty()) {
        m_body = Body::Empty;
        // Forgetting the slugs makes the next non-empty result differ from them, so the tiles are
        // built anew when the list returns.
        m_shownSlugs.clear();
        // Two cases end here: without a query there is nothing to forward to, with one the search
        // simply matched nothing.
        m_emptyText->setText(m_query.isEmpty()
                                 ? AppLocalizations::of(this).chatNoOtherConversations()
                                 : AppLocalizations::of(this).searchNoResults());
        m_stack->setCurrentWidget(m_emptyText);
        return;
    }
    m_body = Body::List;
    m_stack->setCurrentWidget(m_scroll);
    // When the query goes from "a" to "an" and the same slugs remain in the same order, the
    // existing tiles are kept. The count check forces the first build.
    if (slugs == m_shownSlugs && m_itemsLayout->count() > 0)
        return;
    m_shownSlugs = slugs;
    // takeAt() gives up the layout item but does not delete its widget, so both are deleted here.
    // The stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_itemsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QColor tint = t.colors.brand;
    tint.setAlphaF(0.12f);
    for (const ForwardTarget &target : shown) {
        // The tap handler outlives this loop and the local list, so it captures its own copy of
        // the slug.
        const QString slug = target.slug;
        auto *tile = new ChatSheetTapCard([this, slug] { choose(slug); }, m_items);
        tile->setObjectName(u"forwardTarget:"_s + slug);
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(SpacingTokens::symmetric(t.spacing.xs, t.spacing.sm));
        row->setSpacing(t.spacing.md);
        CommonCachedAvatar::Options avatar;
        // An empty profile string is treated like a missing one and leaves the avatar's option
        // unset.
        if (target.profile && !target.profile->isEmpty())
            avatar.profile = target.profile;
        avatar.radius = 22;
        avatar.userName = target.name;
        avatar.backgroundColor = tint;
        avatar.initialColor = t.colors.brand;
        row->addWidget(new CommonCachedAvatar(m_container, std::move(avatar), tile));
        auto *name = new ForwardSheetNameLabel(tile);
        name->setObjectName(u"forwardTargetName"_s);
        name->setTextFormat(Qt::PlainText);
        // The fallback for a nameless target is computed once, so the visible text and the
        // accessible name agree.
        const QString text =
            target.name.isEmpty() ? AppLocalizations::of(this).chatUnnamed() : target.name;
        name->setText(text);
        name->setFont(t.font(t.text.bodyMedium));
        chatSheetTextColor(name, t.scheme.onSurface);
        // Ignoring the label's width hint lets the row shrink it below its full text, which is
        // what makes the ellipsis appear. The stretch factor then gives it all the room between
        // avatar and chevron.
        name->setMinimumWidth(0);
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(name, 1);
        QWidget *chevron =
            new CommonSvg(u"assets/svgs/chevron_right_icon.svg"_s,
                          QSize(t.iconSize.sm, t.iconSize.sm), t.scheme.onSurfaceVariant, tile);
        row->addWidget(chevron);
        tile->setAccessibleName(text);
        m_itemsLayout->addWidget(tile);
    }
    // The stretch takes up spare height, so a few tiles stay together at the top.
    m_itemsLayout->addStretch(1);
}

QCoro::Task<std::optional<QString>> showForwardConversationSideSheet(ProviderContainer &container,
                                                                     QString fromSlug,
                                                                     QWidget *context,
                                                                     std::optional<QString> title)
{
    // The sheet is built with the context as its parent because the constructor checks the window
    // size and looks up texts through it. It is detached right after, before being handed to the
    // presenting call.
    auto *sheet =
        new ForwardConversationSideSheet(container, std::move(fromSlug), std::move(title), context);
    sheet->setParent(nullptr);
    // The sheet may be deleted while this coroutine is suspended; the guarded pointer then reads
    // null and the release below is skipped.
    const QPointer<ForwardConversationSideSheet> shown(sheet);
    std::optional<QString> chosen;
    if (ScreenSizeUtil::isDesktopSize(context)) {
        auto showing = showChatSideSheet(sheet, context);
        chosen = co_await std::move(showing);
    } else {
        AppSideSheet::BottomOptions options;
        options.heightFactor = 0.85;
        options.sheetColor = theme().scheme.surface;
        auto showing = AppSideSheet::bottom(sheet, context, options);
        const std::optional<QVariant> picked = co_await std::move(showing);
        // This is the same rule as in showChatSideSheet: a missing or non-string result leaves the
        // choice empty.
        if (picked && picked->canConvert<QString>())
            chosen = picked->toString();
    }
    if (shown)
        shown->releaseTargets();
    co_return chosen;
}

} // namespace tavrin

#include "moc_forward_conversation_side_sheet.cpp"
