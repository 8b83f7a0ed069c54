/*
 * Shows the keyword page: a bar with title, search and a gated create button, above a body that
 * changes between spinner, error, message and list. The data lives in aiMentionListProvider; user
 * actions go to its notifier, and the view binding brings changes back through render(). That sets
 * colours and texts, reports an error, and calls renderBody(), which picks a MentionBodyKind and
 * rebuilds only if something differs from what is shown. Rows open the detail sheet or the form on
 * their own copy of the keyword.
 */
#include "features/ai_settings/presentation/mentions/ai_mention_settings_view.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/ai_settings/domain/ai_mention_list_notifier.h"
#include "features/ai_settings/presentation/mentions/ai_mention_detail_side_sheet.h"
#include "features/ai_settings/presentation/mentions/ai_mention_metrics.h"
#include "features/ai_settings/presentation/mentions/ai_mention_view_parts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/elided_label.h"
#include "shared/controls/row_action_disc.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_search_field.h"
#include "shared/layout/screen_size_util.h"
#include "shared/permissions/permission_gate.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/disconnected_view.h"
#include "shared/states/no_data_widget.h"
#include "shared/tables/paginated_list_view.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Looked up at each use instead of being kept, so callbacks that run later ask the container
// afresh.
AiMentionListNotifier &mentionList(ProviderContainer &container)
{
    return container.read(aiMentionListProvider.notifier());
}

// A row's pencil or arrow, in the accent on its light fill.
RowActionDisc *mentionRowAction(const QString &icon, const QString &name,
                                std::function<void()> action, QWidget *parent)
{
    const AppTheme &t = theme();
    const AiMentionMetrics m = aiMentionMetrics(t);
    RowActionDisc::Options look;
    look.iconAsset = icon;
    look.iconColor = t.brandAccent();
    look.fillColor = t.colors.accentSurface;
    look.tooltip = name;
    look.iconSize = m.rowIcon;
    look.diameter = m.rowAction;
    auto *disc = new RowActionDisc(look, std::move(action), parent);
    // The disc shows only an icon, so a screen reader needs the name set separately.
    disc->setAccessibleName(name);
    return disc;
}

// One listed keyword: its place, its name, how many words, the pencil for
// those allowed to edit, and the arrow to its details.
class MentionRow final : public QWidget {
public:
    MentionRow(ProviderContainer &container, int index, const AiMention &keyword, QWidget *parent)
        : QWidget(parent)
    {
        const AppTheme &t = theme();
        const AiMentionMetrics m = aiMentionMetrics(t);
        const AppLocalizations &l10n = AppLocalizations::of(parent);
        // Named by id and not by position, so a keyword keeps its object name when its place in
        // the list changes.
        setObjectName(u"aiMentionRow_"_s + keyword.id);
        // At a text scale of 1.25 the 56 becomes 70.
        setMinimumHeight(qRound(m.rowHeight * t.textScaleFactor));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(t.spacing.md, 0, t.spacing.sm, 0);
        row->setSpacing(t.spacing.sm);
        // The index counts from zero and the shown place from one: index 0 reads "1.".
        row->addWidget(
            ai_mention_view::label(QString::number(index + 1) + u'.', t.text.bodyMedium, this));
        auto *name = new ElidedLabel(keyword.name, this);
        name->setObjectName(u"aiMentionRowName"_s);
        bindLabelStyle(name, t.text.bodyMedium.withWeight(QFont::DemiBold),
                       [](const AppTheme &theme) { return theme.colors.primaryText; });
        name->setToolTip(keyword.name);
        row->addWidget(name, 1);
        QLabel *count = ai_mention_view::label(QString::number(keyword.relatedWords.size()) + u' ' +
                                                   l10n.aiMentionWords(),
                                               t.text.bodySmall, this, true);
        count->setObjectName(u"aiMentionRowCount"_s);
        row->addWidget(count);
        // The tap handlers outlive this constructor. They therefore hold a pointer to the
        // container, a guarded pointer to the row and a copy of the keyword, not the references
        // passed in.
        ProviderContainer *session = &container;
        QPointer<QWidget> self(this);
        // No check of the row is needed in this handler, because openMentionForm() returns at once
        // on a null context.
        RowActionDisc *edit = mentionRowAction(
            u"assets/svgs/edit.svg"_s, l10n.aiMentionEdit(),
            [session, self, keyword] { ai_mention_view::openMentionForm(*session, self, keyword); },
            this);
        edit->setObjectName(u"aiMentionEdit_"_s + keyword.id);
        row->addWidget(new PermissionGate(container, u"edit_ai_mention"_s, edit, nullptr, this));
        // The arrow has no permission gate, unlike the pencil, so the details open for users who
        // may not edit.
        RowActionDisc *open = mentionRowAction(
            u"assets/svgs/chevron_right_icon.svg"_s, l10n.aiMentionOpen(),
            [session, self, keyword] {
                if (self)
                    AiMentionDetailSideSheet::show(*session, self, keyword);
            },
            this);
        open->setObjectName(u"aiMentionOpen_"_s + keyword.id);
        row->addWidget(open);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ai_mention_view::paintFrame(this, theme().scheme.surface);
    }
};

} // namespace

AiMentionSettingsView::AiMentionSettingsView(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(u"aiMentionSettingsView"_s);
    // Qt fills the background with the palette's Window colour, which render() sets from the
    // theme.
    setAutoFillBackground(true);
    const AppTheme &t = theme();
    const AiMentionMetrics m = aiMentionMetrics(t);
    const AppLocalizations &l10n = AppLocalizations::of(parent);
    // Decided once, from the parent's window or, without a parent, from this view. It settles both
    // the width and the place of the search field.
    const bool wide = ScreenSizeUtil::isDesktopSize(parent ? parent->window() : this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(t.spacing.xl, t.spacing.lg, t.spacing.xl, t.spacing.lg);
    outer->setSpacing(t.spacing.md);
    auto *bar = new QHBoxLayout;
    bar->setSpacing(t.spacing.md);
    m_title = ai_mention_view::label(QString(), t.text.heading, this);
    m_title->setObjectName(u"aiMentionTitle"_s);
    bar->addWidget(m_title, 1);
    CommonSearchField::Options search;
    search.hintText = l10n.aiMentionSearchHint();
    // Nothing is filtered here: the text goes to the notifier, and the matching items come back
    // through the provider.
    search.onChanged = [this](const QString &text) {
        mentionList(m_container).setSearchQuery(text);
    };
    m_search = new CommonSearchField(search, this);
    m_search->setObjectName(u"aiMentionSearch"_s);
    CommonButton::Options create;
    create.label = l10n.aiMentionCreate();
    create.leadingIconPath = u"assets/svgs/text_icon.svg"_s;
    // The empty last argument means no starting keyword, so the form opens for creating one.
    auto *createButton = new CommonButton(
        create, syncAction([this] { ai_mention_view::openMentionForm(m_container, this, {}); }),
        this);
    createButton->setObjectName(u"aiMentionCreate"_s);
    // Desktop: title, search and button in one row; narrower: the search below.
    if (wide) {
        m_search->setFixedWidth(m.searchWidth);
        bar->addWidget(m_search);
    }
    bar->addWidget(
        new PermissionGate(m_container, u"create_ai_mention"_s, createButton, nullptr, this));
    outer->addLayout(bar);
    if (!wide)
        outer->addWidget(m_search);
    // Holds whatever renderBody() shows and, with a stretch of 1, takes the height the bar leaves.
    m_body = new QVBoxLayout;
    outer->addLayout(m_body, 1);

    // Bound after all widgets exist, as render() uses m_title and m_body without checking them.
    m_binding = bindView(
        this, m_container, [this] { render(); }, aiMentionListProvider);
    // The first page after the first frame, as the page opens.
    QTimer::singleShot(0, this, [this] { mentionList(m_container).ensureLoaded(); });
}

AiMentionSettingsView::~AiMentionSettingsView() = default;

void AiMentionSettingsView::render()
{
    const AppTheme &t = theme();
    // Works on a copy of the current palette, so that only the Window colour changes and the other
    // roles stay.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, t.colors.pageBackground);
    setPalette(palette);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_title->setText(l10n.aiMentionTitle());
    const AiMentionListState &state = m_container.read(aiMentionListProvider);
    if (state.error) {
        AppToast::Options toast;
        toast.isError = true;
        AppToast::show(*state.error, toast);
        // Told once: cleared after this turn, which renders again.
        QPointer<AiMentionSettingsView> alive(this);
        // Clearing the error changes the state being rendered, so it waits for the next turn of
        // the event loop instead of happening in the middle of this render.
        QTimer::singleShot(0, this, [this, alive] {
            if (alive)
                mentionList(m_container).clearError();
        });
    }
    renderBody();
}

void AiMentionSettingsView::renderBody()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const AiMentionListState &state = m_container.read(aiMentionListProvider);
    using Kind = MentionBodyKind;
    // The order of the tests matters. Any items at all mean the list, so a reload or a failed one
    // does not take away rows already shown. With no items, loading comes before failed, so a
    // retry shows the spinner even if the old failure is still set. Not yet fetched counts as
    // loading, which keeps the "no data" text from showing too early. With nothing found, a query
    // of "abc" gives noResults and a blank one gives empty.
    Kind kind = Kind::list;
    if (state.items.isEmpty() && (state.isLoading || !state.hasFetched))
        kind = Kind::loading;
    else if (state.items.isEmpty() && state.refreshFailure)
        kind = Kind::failed;
    else if (state.items.isEmpty())
        kind = state.searchQuery.isEmpty() ? Kind::empty : Kind::noResults;
    // Renders also come from changes that do not touch the body, such as a cleared error.
    // m_shownKind is unset at first, so the first render always builds.
    if (m_shownKind && kind == *m_shownKind && state.items == m_shownItems &&
        state.isLoadingMore == m_shownLoadingMore && m_content)
        return;

    if (kind == Kind::list && m_list) {
        // The same list, grown or changed: rebuilt in place, its scroll kept.
    } else if (m_content) {
        // Hidden at once because deleteLater() only takes effect later. m_list is reset as well,
        // since it may point to the same widget as m_content.
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
        m_list = nullptr;
    }
    // Recorded before the body is built, including on the path that returns early with a reused
    // list.
    m_shownKind = kind;
    m_shownItems = state.items;
    m_shownLoadingMore = state.isLoadingMore;

    if (kind == Kind::list) {
        const AppTheme &t = theme();
        PaginatedListView::Options options;
        options.itemCount = int(state.items.size());
        // The builder keeps its own copy, so the indexes it is given still fit itemCount after the
        // state has moved on. QList shares its data, so the copy costs little.
        const QList<AiMention> items = state.items;
        options.itemBuilder = [this, items](int index) -> QWidget * {
            return new MentionRow(m_container, index, items.at(index), this);
        };
        // The theme is captured by value because the builder is called after this function's
        // reference has gone out of scope.
        options.separatorBuilder = [t](int) -> QWidget * {
            auto *gap = new QWidget;
            gap->setFixedHeight(t.spacing.sm);
            return gap;
        };
        options.loadMoreDistance = aiMentionMetrics(t).loadMoreDistance;
        options.loadingMore = state.isLoadingMore;
        // With no further page the callback stays unset, so reaching the end of the list asks for
        // nothing.
        if (state.hasMore)
            options.onLoadMore = [this] { startDetached(mentionList(m_container).loadMore()); };
        // The reused list is already in m_body, so this returns before the addWidget() at the end.
        if (m_list) {
            m_list->setOptions(std::move(options));
            return;
        }
        m_list = new PaginatedListView(std::move(options), this);
        m_list->setObjectName(u"aiMentionList"_s);
        m_content = m_list;
    } else if (kind == Kind::loading) {
        m_content = AppLoadingIndicator::centered(35, this);
        m_content->setObjectName(u"aiMentionLoading"_s);
    } else if (kind == Kind::failed) {
        // The failure can be dereferenced here because Kind::failed is chosen only when it is set.
        // Retrying calls refresh(), not loadMore(), as there are no rows to add to.
        m_content = new ListErrorView(
            Failure{*state.refreshFailure},
            [this] { startDetached(mentionList(m_container).refresh()); }, false, this);
        m_content->setObjectName(u"aiMentionFailed"_s);
    } else {
        // Both remaining kinds share this widget and its object name; only the text tells an empty
        // list from a search without matches.
        m_content = new NoDataWidget(kind == Kind::empty ? l10n.aiMentionNoData()
                                                         : l10n.aiMentionNoResults(),
                                     std::nullopt, std::nullopt, this);
        m_content->setObjectName(u"aiMentionEmpty"_s);
    }
    // Only newly built content gets here, and the old content was hidden and released above, so
    // one body is visible at a time.
    m_body->addWidget(m_content, 1);
}

} // namespace tavrin

#include "moc_ai_mention_settings_view.cpp"
