/*
 * Shows the behaviours of one status as a searchable, paged list, and holds the sheet that
 * confirms a deactivation. The search text and the chosen tab live in providers: the field and the
 * tabs only write there, and the binding answers by calling render, which ends in renderList. That
 * method follows the list provider of the shown status itself and rebuilds the body on each
 * change. Rows and the create button both lead to openEditor. The deactivation sheet works apart
 * from the list and reports its outcome through the value its route closes with. Both widgets keep
 * a reference to the container, which must outlive them.
 */
#include "features/ai_settings/presentation/behaviours/ai_behavior_manager_view.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/ai_settings/domain/behaviours/ai_behavior_providers.h"
#include "features/ai_settings/presentation/behaviours/ai_behaviour_metrics.h"
#include "features/ai_settings/presentation/behaviours/ai_behaviour_view_parts.h"
#include "features/ai_settings/presentation/behaviours/create_ai_behavior_side_sheet.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_check_box.h"
#include "shared/controls/common_divider.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_search_field.h"
#include "shared/layout/screen_size_util.h"
#include "shared/permissions/permission_gate.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/disconnected_view.h"
#include "shared/states/no_data_widget.h"
#include "shared/tables/paginated_list_view.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// One tab: its label semi-bold with an underline while selected, dimmed
// without one otherwise.
class BehaviorTab final : public QAbstractButton {
public:
    // A click only runs the action, which writes the provider; the look changes when render calls
    // setSelected.
    BehaviorTab(std::function<void()> action, QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Selection is kept in m_selected and comes from the provider, so the button's own checked
        // state stays out of use.
        setCheckable(false);
        connect(this, &QAbstractButton::clicked, this, std::move(action));
    }
    void setSelected(bool selected)
    {
        m_selected = selected;
        // The two states use different font weights, so the layout is told that the width may
        // change as well as the look.
        updateGeometry();
        update();
    }
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] QSize sizeHint() const override
    {
        const AppTheme &t = theme();
        const QFontMetrics metrics(font());
        // Leaves room for the underline whether or not it is drawn, so selecting a tab doesn't
        // change its height for that reason. A label 50 wide with a spacing of 12 gives a width of
        // 74.
        return QSize(metrics.horizontalAdvance(text()) + 2 * t.spacing.md,
                     metrics.height() + 2 * t.spacing.sm + aiBehaviourMetrics().tabUnderline);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        QFont shown = t.font(m_selected ? t.text.labelLarge.withWeight(QFont::DemiBold)
                                        : t.text.labelLarge.withWeight(QFont::Normal));
        // sizeHint measures with font(), so the drawn font is also stored on the widget.
        setFont(shown);
        painter.setFont(shown);
        painter.setOpacity(m_selected ? 1.0 : aiBehaviourMetrics().dimmedTabOpacity);
        painter.setPen(t.colors.primaryText);
        // The text is centred in the area above the underline strip, so it keeps its place when
        // the strip is filled.
        painter.drawText(rect().adjusted(0, 0, 0, -aiBehaviourMetrics().tabUnderline),
                         Qt::AlignCenter, text());
        if (m_selected)
            painter.fillRect(QRect(0, height() - aiBehaviourMetrics().tabUnderline, width(),
                                   aiBehaviourMetrics().tabUnderline),
                             t.colors.primaryText);
    }

private:
    bool m_selected = false;
};

// One listed behaviour: the assistant picture, the name, and the edit icon
// for holders of "update_gem".
QWidget *behaviorRow(ProviderContainer &container, const CompanyAiBehavior &behavior,
                     std::function<void()> edit, QWidget *parent)
{
    const AppTheme &t = theme();
    const AiBehaviourMetrics &m = aiBehaviourMetrics();
    auto *card = new QFrame(parent);
    card->setObjectName(u"aiBehaviorRow_"_s + behavior.id);
    card->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(t.spacing.md, t.spacing.sm, t.spacing.md, t.spacing.sm);
    row->setSpacing(t.spacing.md);
    row->addWidget(new CommonSvg(u"assets/svgs/ai_avatar/default.svg"_s,
                                 QSize(m.rowIcon, m.rowIcon), std::nullopt, card));
    auto *name = ai_behaviour_view::label(u"aiBehaviorName"_s, t.text.bodyMedium,
                                          t.colors.primaryText, card);
    name->setText(behavior.name);
    // The stretch gives the name the spare width and keeps the edit icon at the right end.
    row->addWidget(name, 1);
    auto *pencil = new ai_behaviour_view::IconAction(u"assets/svgs/edit.svg"_s, t.iconSize.sm,
                                                     t.colors.brand, std::move(edit), card);
    pencil->setObjectName(u"aiBehaviorEdit_"_s + behavior.id);
    pencil->setAccessibleName(AppLocalizations::of(parent).aiBehEdit());
    row->addWidget(new PermissionGate(container, u"update_gem"_s, pencil, nullptr, card));
    return card;
}

} // namespace

AiBehaviorManagerView::AiBehaviorManagerView(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(u"aiBehaviorManagerView"_s);
    setAutoFillBackground(true);
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(parent);
    // These two listeners do nothing on a change, since redrawing is the binding's work; they hold
    // the search and tab providers for as long as the view lives.
    m_keepSearch = m_container.listen(aiBehaviorSearchQueryProvider, [](const QString &) {});
    m_keepTab = m_container.listen(aiBehaviorShowActiveProvider, [](const bool &) {});
    // Decided once from the window at construction. render never rebuilds the bar, so a later
    // resize keeps the layout chosen here.
    m_wide = ScreenSizeUtil::isDesktopSize(parent ? parent->window() : this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(t.spacing.xl, t.spacing.lg, t.spacing.xl, t.spacing.lg);
    outer->setSpacing(t.spacing.md);

    auto *bar = new QHBoxLayout;
    m_title =
        ai_behaviour_view::label(u"aiBehaviorsTitle"_s, t.text.heading, t.colors.primaryText, this);
    bar->addWidget(m_title, 1);
    CommonSearchField::Options search;
    search.hintText = l10n.aiBehSearch();
    // Typing only stores the text; the list is filtered anew when the binding sees the provider
    // change.
    search.onChanged = [this](const QString &text) {
        m_container.read(aiBehaviorSearchQueryProvider.notifier()).setState(text);
    };
    m_search = new CommonSearchField(search, this);
    m_search->setObjectName(u"aiBehaviorSearch"_s);
    // Finishes at once instead of waiting for the sheet, which openEditor starts detached. The
    // empty optional asks for a new behaviour rather than an edit.
    const auto create = [this]() -> QCoro::Task<> {
        openEditor(std::nullopt);
        co_return;
    };
    QWidget *createButton = nullptr;
    if (m_wide) {
        m_search->setFixedWidth(aiBehaviourMetrics().searchWidth);
        bar->addWidget(m_search);
        CommonButton::Options look;
        look.label = l10n.aiBehCreate();
        look.leadingIconPath = u"assets/svgs/brain_icon.svg"_s;
        createButton = new CommonButton(look, create, this);
    } else {
        // The square button shows only an icon, so the create text is passed along separately
        // instead of as a label.
        createButton = CommonButton::square(u"assets/svgs/brain_icon.svg"_s, create,
                                            aiBehaviourMetrics().editorSquareButton, std::nullopt,
                                            false, l10n.aiBehCreate(), this);
    }
    createButton->setObjectName(u"aiBehaviorCreate"_s);
    bar->addWidget(new PermissionGate(m_container, u"create_gem"_s, createButton, nullptr, this));
    outer->addLayout(bar);
    if (!m_wide)
        outer->addWidget(m_search);

    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(t.spacing.sm);
    auto *active = new BehaviorTab(
        [this] { m_container.read(aiBehaviorShowActiveProvider.notifier()).setState(true); }, this);
    active->setObjectName(u"aiBehaviorActiveTab"_s);
    auto *inactive = new BehaviorTab(
        [this] { m_container.read(aiBehaviorShowActiveProvider.notifier()).setState(false); },
        this);
    inactive->setObjectName(u"aiBehaviorInactiveTab"_s);
    // The members are plain QWidget pointers because BehaviorTab is local to this source file;
    // render casts them back.
    m_activeTab = active;
    m_inactiveTab = inactive;
    tabs->addWidget(active);
    tabs->addWidget(inactive);
    tabs->addStretch(1);
    outer->addLayout(tabs);
    outer->addWidget(new CommonDivider(std::nullopt, this));
    // Holds the one content widget that renderList swaps; the stretch gives it the height left
    // under the tabs.
    m_body = new QVBoxLayout;
    outer->addLayout(m_body, 1);

    // The shown tab's list is followed by renderList: the hidden one is not held.
    m_binding = bindView(
        this, m_container, [this] { render(); }, aiBehaviorSearchQueryProvider,
        aiBehaviorShowActiveProvider);
}

AiBehaviorManagerView::~AiBehaviorManagerView() = default;

void AiBehaviorManagerView::render()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    // autoFillBackground paints with the Window colour, so the page background is set through the
    // palette, and again on each render to follow the current theme.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme().colors.pageBackground);
    setPalette(palette);
    m_title->setText(l10n.aiBehAiBehaviors());
    const bool showActive = m_container.read(aiBehaviorShowActiveProvider);
    // The cast is unchecked and relies on the constructor storing nothing but BehaviorTab objects
    // in these members.
    auto *active = static_cast<BehaviorTab *>(m_activeTab);
    auto *inactive = static_cast<BehaviorTab *>(m_inactiveTab);
    active->setText(l10n.aiBehActiveTab());
    inactive->setText(l10n.aiBehInactiveTab());
    active->setSelected(showActive);
    inactive->setSelected(!showActive);
    renderList();
}

// Follows the list provider of the shown status, filters its items and replaces the body. It reads
// all its state afresh, so it can be called at any time after construction, also twice in a row.
void AiBehaviorManagerView::renderList()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const AiBehaviorStatus status = m_container.read(aiBehaviorShowActiveProvider)
                                        ? AiBehaviorStatus::active
                                        : AiBehaviorStatus::inactive;
    // Only the shown tab is held: the hidden one is dropped and loads afresh.
    if (status != m_listFor || !m_listed) {
        // Closed before the new listen so that two lists are not held at once. On the first call
        // there is nothing to close yet.
        m_tabList.close();
        m_listFor = status;
        // m_listFor starts as active, so comparing the status alone would skip the first listen
        // when the view opens on the active tab. This flag forces it.
        m_listed = true;
        m_tabList =
            m_container.listen(aiBehaviorsProvider(status), [this](const AiBehaviorsState &) {
                QPointer<AiBehaviorManagerView> alive(this);
                // renderList discards the current content, so the rebuild waits for the next event
                // loop pass, when the provider's notification and any click behind it have
                // finished. The tab may have changed by then, which does no harm because
                // renderList reads the status again.
                QTimer::singleShot(0, this, [this, alive] {
                    if (alive)
                        renderList();
                });
            });
    }
    const AiBehaviorsState &state = m_container.read(aiBehaviorsProvider(status));
    const QString query = m_container.read(aiBehaviorSearchQueryProvider);
    QList<CompanyAiBehavior> visible;
    // Both sides are lowercased, so "sale" finds "Sales Coach". An empty query keeps each item,
    // and the order of the provider is kept.
    for (const CompanyAiBehavior &each : state.items)
        if (query.isEmpty() || each.name.toLower().contains(query.toLower()))
            visible.append(each);

    if (m_content) {
        // deleteLater acts only once control is back in the event loop, so the old content is
        // hidden now to keep it from showing beside its replacement. Deleting it directly could
        // destroy a widget whose own callback led here.
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
        // m_list may point to the content just discarded, so it is cleared too and list() returns
        // null unless a list is built below.
        m_list = nullptr;
    }
    if (state.isLoading && state.items.isEmpty()) {
        // Only a load with no items shows the indicator; a reload over existing items falls
        // through and keeps them on screen.
        m_content = AppLoadingIndicator::centered(35, this);
    } else if (state.error) {
        // Tested before the items, so an error replaces the list even when some are loaded.
        m_content = new ListErrorView(
            Failure{*state.error},
            [this, status] {
                // Uses the status captured when this view was built, so the retry reloads the list
                // that failed.
                startDetached(m_container.read(aiBehaviorsProvider(status).notifier()).reload());
            },
            false, this);
    } else if (visible.isEmpty()) {
        // An empty list without a query means there are no behaviours in this tab; with a query it
        // means that none of the loaded ones match.
        m_content = new NoDataWidget(query.isEmpty() ? l10n.aiBehNoData() : l10n.aiBehNoResults(),
                                     std::nullopt, std::nullopt, this);
    } else {
        PaginatedListView::Options options;
        // Counts the matches, not the loaded items: with 25 loaded and 3 matching it is 3, the
        // range the builder's index runs over.
        options.itemCount = int(visible.size());
        // The list calls the builder after this method has returned, so the matches are captured
        // by value. QList shares its data, which keeps the copy cheap.
        options.itemBuilder = [this, visible](int index) -> QWidget * {
            const CompanyAiBehavior behavior = visible.at(index);
            return behaviorRow(
                m_container, behavior, [this, behavior] { openEditor(behavior); }, this);
        };
        // While a query is set, the list gets no loading mark, load error or load-more callback,
        // so it stays with the matches among the items already loaded.
        const bool paging = query.isEmpty();
        options.loadingMore = paging && state.isLoadingMore;
        if (paging && state.loadMoreError)
            options.loadError = *state.loadMoreError;
        if (paging && state.hasMore)
            options.onLoadMore = [this, status] {
                startDetached(m_container.read(aiBehaviorsProvider(status).notifier()).loadMore());
            };
        // Repeats only the failed page through retryLoadMore, unlike the full reload offered by
        // the error view.
        options.onRetry = [this, status] {
            startDetached(m_container.read(aiBehaviorsProvider(status).notifier()).retryLoadMore());
        };
        m_list = new PaginatedListView(std::move(options), this);
        m_list->setObjectName(u"aiBehaviorList"_s);
        // The same widget under both pointers: m_content is what the next call discards, m_list is
        // what list() hands out.
        m_content = m_list;
    }
    m_body->addWidget(m_content, 1);
}

void AiBehaviorManagerView::openEditor(const std::optional<CompanyAiBehavior> &behavior)
{
    // Runs on its own, and nothing is done with its end here: the list changes only when its
    // provider does.
    startDetached(CreateAiBehaviorSideSheet::show(this, m_container, behavior), this, [] {});
}

// Builds the warning text and the footer once; what depends on the tick or the running call is
// left to render.
DeactivateAiBehaviorSideSheet::DeactivateAiBehaviorSideSheet(ProviderContainer &container,
                                                             CompanyAiBehavior behavior,
                                                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_behavior(std::move(behavior))
{
    setObjectName(u"deactivateAiBehaviorSheet"_s);
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(parent);
    // Holds the call's provider while the sheet is open; the binding below does the redrawing.
    m_state = m_container.listen(aiBehaviorDeleteProvider, [](const AiBehaviorCallState &) {});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(t.spacing.xl, t.spacing.lg, t.spacing.xl, t.spacing.lg);
    outer->setSpacing(t.spacing.lg);
    // Closes with false, which show passes on as "not deactivated".
    auto *back = new ai_behaviour_view::IconAction(
        u"assets/svgs/chevron_left_icon.svg"_s, t.iconSize.md, std::nullopt,
        [this] { ai_behaviour_view::closeRouteOf(this, QVariant(false)); }, this);
    back->setObjectName(u"deactivateAiBehaviorBack"_s);
    back->setAccessibleName(l10n.aiBehBack());
    outer->addWidget(back, 0, Qt::AlignLeft);

    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(QMargins());
    column->setSpacing(t.spacing.lg);

    // The banner: a pale red box with a dashed red outline.
    class Banner final : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent *) override
        {
            const AiBehaviourMetrics &m = aiBehaviourMetrics();
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath outline;
            // The pen is centred on the path, so moving it in by half the stroke keeps the outline
            // inside the widget.
            outline.addRoundedRect(QRectF(rect()).adjusted(m.dashStroke / 2, m.dashStroke / 2,
                                                           -m.dashStroke / 2, -m.dashStroke / 2),
                                   m.dashRadius, m.dashRadius);
            painter.fillPath(outline, AppColors::withAlpha(AppColors::dangerRed(), 0.08));
            QPen pen(AppColors::dangerRed(), m.dashStroke);
            // Qt counts dash patterns in pen widths, so the lengths are divided by the stroke: a
            // dash of 6 with a stroke of 1.5 is given as 4. The stroke must not be zero.
            pen.setDashPattern({m.dashLength / m.dashStroke, m.dashGap / m.dashStroke});
            painter.setPen(pen);
            painter.drawPath(outline);
        }
    };
    auto *banner = new Banner(body);
    banner->setObjectName(u"deactivateAiBehaviorBanner"_s);
    auto *bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(t.spacing.lg, t.spacing.md, t.spacing.lg, t.spacing.md);
    bannerRow->addStretch(1);
    bannerRow->addWidget(new CommonSvg(u"assets/svgs/warning_icon.svg"_s,
                                       QSize(t.iconSize.sm, t.iconSize.sm), AppColors::dangerRed(),
                                       banner));
    auto *warning = ai_behaviour_view::label(u"deactivateAiBehaviorWarning"_s,
                                             t.text.labelLarge.withWeight(QFont::DemiBold),
                                             AppColors::dangerRed(), banner);
    warning->setText(l10n.aiBehDeactivationWarnings());
    bannerRow->addWidget(warning);
    bannerRow->addStretch(1);
    column->addWidget(banner);
    const QList<QPair<QString, QString>> sections{
        {l10n.aiBehPermanentAction(), l10n.aiBehPermanentActionText()},
        {l10n.aiBehTrainingData(), l10n.aiBehTrainingDataText()},
        {l10n.aiBehConversationHistory(), l10n.aiBehConversationHistoryText()},
        {l10n.aiBehApiUsage(), l10n.aiBehApiUsageText()}};
    for (const auto &[title, text] : sections) {
        auto *heading = ai_behaviour_view::label(u"deactivateAiBehaviorSection"_s,
                                                 t.text.titleSmall.withWeight(QFont::DemiBold),
                                                 t.colors.primaryText, body);
        heading->setText(title);
        column->addWidget(heading);
        auto *line = ai_behaviour_view::label(u"deactivateAiBehaviorSectionText"_s,
                                              t.text.bodyMedium, t.hintColor, body);
        line->setWordWrap(true);
        line->setText(u"\u2022  "_s + text);
        column->addWidget(line);
    }
    // Takes up the spare height, so that the sections stay together at the top when the text is
    // shorter than the sheet.
    column->addStretch(1);
    outer->addWidget(ai_behaviour_view::scrolling(body, this), 1);

    auto *footer = new QHBoxLayout;
    auto *agreeLabel = ai_behaviour_view::label(u"deactivateAiBehaviorAgreeLabel"_s,
                                                t.text.bodyMedium, t.colors.primaryText, this);
    agreeLabel->setText(l10n.aiBehIAgree());
    m_agree = new CommonCheckBox(
        false,
        [this] {
            // m_agreed is the source of truth: the callback flips it, and render copies it to the
            // box and decides whether the button gets an action.
            m_agreed = !m_agreed;
            render();
        },
        agreeLabel, this);
    m_agree->setObjectName(u"deactivateAiBehaviorAgree"_s);
    footer->addWidget(m_agree, 1);
    CommonButton::Options look;
    look.label = l10n.aiBehConfirm();
    look.background = AppColors::dangerRed();
    look.height = aiBehaviourMetrics().buttonHeight;
    // Starts with an empty action; render supplies onConfirm once the tick is set.
    m_confirm = new CommonButton(look, {}, this);
    m_confirm->setObjectName(u"deactivateAiBehaviorConfirm"_s);
    footer->addWidget(m_confirm);
    outer->addLayout(footer);

    m_binding = bindView(
        this, m_container, [this] { render(); }, aiBehaviorDeleteProvider);
}

DeactivateAiBehaviorSideSheet::~DeactivateAiBehaviorSideSheet() = default;

// Brings the box, the button and the error toast in line with m_agreed and the state of the call.
// It runs after each tick and each change of the provider.
void DeactivateAiBehaviorSideSheet::render()
{
    const AiBehaviorCallState &state = m_container.read(aiBehaviorDeleteProvider);
    m_agree->setChecked(m_agreed);
    m_confirm->setLoading(state.isLoading);
    // The action is empty without the tick and also while a call is running, so the button can't
    // start a second call during the first.
    m_confirm->setAction(m_agreed && !state.isLoading ? ButtonAction([this] { return onConfirm(); })
                                                      : ButtonAction());
    // render also runs for reasons other than a new error, such as a tick, so the text is compared
    // with the last one seen to avoid repeating the toast.
    if (state.error && state.error != m_shownError) {
        AppToast::show(*state.error, ai_behaviour_view::errorToast());
        m_container.read(aiBehaviorDeleteProvider.notifier()).clearError();
    }
    // An absent error is recorded too, so the same text can be shown again later: "X", none, "X"
    // gives two toasts, while "X", "X" gives one.
    m_shownError = state.error;
}

QCoro::Task<> DeactivateAiBehaviorSideSheet::onConfirm()
{
    // The sheet may be closed and destroyed while the call is awaited, so no member may be touched
    // afterwards without checking this pointer.
    QPointer<DeactivateAiBehaviorSideSheet> alive(this);
    auto call = m_container.read(aiBehaviorDeleteProvider.notifier()).remove(m_behavior.id);
    const bool done = co_await std::move(call);
    // Only success closes the sheet. After a failure it stays open with the tick kept, and the
    // error reaches the user through render.
    if (alive && done)
        ai_behaviour_view::closeRouteOf(this, QVariant(true));
}

QCoro::Task<bool> DeactivateAiBehaviorSideSheet::show(QWidget *context,
                                                      ProviderContainer &container,
                                                      CompanyAiBehavior behavior)
{
    // Without a context there is nothing to show the sheet on, and the caller gets the same answer
    // as for a cancelled one.
    if (!context)
        co_return false;
    auto *sheet = new DeactivateAiBehaviorSideSheet(container, std::move(behavior), context);
    AppSideSheet::RightOptions options;
    options.sheetBorderRadius = aiBehaviourMetrics().sheetRadius;
    auto shown =
        AppSideSheet::right(sheet, context, aiBehaviourMetrics().narrowSheetWidth, options);
    const std::optional<QVariant> result = co_await std::move(shown);
    // True only after a confirmed deactivation: the back button closes with false, and a route
    // that ends without a value gives an empty optional, which also counts as false.
    co_return result && result->toBool();
}

} // namespace tavrin

#include "moc_ai_behavior_manager_view.cpp"
