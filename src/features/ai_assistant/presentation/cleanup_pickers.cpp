/*
 * Lets the user choose when chat records are deleted, through a popup menu, a side sheet that
 * confirms one choice, and a full page that offers the choices as tiles. All three draw on the
 * same label and icon helpers and pass a CleanupChoice back to the caller; no records are deleted
 * here. The menu and the page report through a callback, while the sheet returns its answer from a
 * coroutine. Choices travel through menus and routes as plain integers in a QVariant and are cast
 * back on arrival.
 */
#include "features/ai_assistant/presentation/cleanup_pickers.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/ai_assistant/presentation/ask_chat_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_ink_well.h"
#include "shared/controls/common_svg.h"
#include "shared/menus/common_popup_menu_button.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/palette_colours.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

namespace {

constexpr int kSheetWidth = 480;
constexpr qreal kCardRadius = 8;

// The red tint behind the sheet's banner and card.
QColor cardFill()
{
    // The light theme uses an opaque pink. The dark theme uses the danger colour at 15% opacity,
    // so the surface beneath shows through.
    if (!theme().isDark())
        return {0xFF, 0xDE, 0xDF};
    QColor fill = askDangerColour();
    fill.setAlphaF(0.15);
    return fill;
}

QString sheetTitle(const AppLocalizations &texts, CleanupChoice choice)
{
    // There is no default case, so a compiler can warn when a new choice is not handled. The
    // return after the switch covers an integer cast to a value outside the enum; the other
    // switches here follow the same pattern.
    switch (choice) {
    case CleanupChoice::Week: return texts.askCleanupWeekTitle();
    case CleanupChoice::Month: return texts.askCleanupMonthTitle();
    case CleanupChoice::Now: return texts.askCleanupNowTitle();
    }
    return {};
}

QString sheetDescription(const AppLocalizations &texts, CleanupChoice choice)
{
    switch (choice) {
    case CleanupChoice::Week: return texts.askCleanupWeekDescription();
    case CleanupChoice::Month: return texts.askCleanupMonthDescription();
    case CleanupChoice::Now: return texts.askCleanupNowDescription();
    }
    return {};
}

// The same English in both languages.
QString tileDescription(CleanupChoice choice)
{
    switch (choice) {
    case CleanupChoice::Week: return u"Chat records will be automatically cleared every 7 days."_s;
    case CleanupChoice::Month:
        return u"Chat records will be automatically cleared every 30 days."_s;
    case CleanupChoice::Now:
        return u"Delete all chat records immediately. This action is permanent and cannot be "
               u"undone."_s;
    }
    return {};
}

QLabel *label(const QString &text, const TextStyle &style, const QColor &colour, QWidget *parent)
{
    auto *shown = new QLabel(text, parent);
    shown->setFont(theme().font(style));
    shown->setWordWrap(true);
    setTextColour(shown, colour);
    return shown;
}

// A rounded box in the sheet's red tint; `dashed` adds the dashed outline.
class TintedCard final : public QWidget {
public:
    TintedCard(bool dashed, QWidget *parent)
        : QWidget(parent)
        , m_dashed(dashed)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(cardFill());
        painter.drawRoundedRect(rect(), kCardRadius, kCardRadius);
        // The outline is 1.5 wide and centred on its path, so the box is pulled in by half of
        // that, 0.75, to keep the stroke from being clipped at the widget's edge.
        if (m_dashed)
            paintDashedRoundedBorder(painter, QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
    }

private:
    bool m_dashed;
};

// A choice of the narrow page: red icon, title and description, framed in
// red while chosen.
class CleanupChoiceTile final : public QWidget {
public:
    CleanupChoiceTile(CleanupChoice choice, bool selected, std::function<void()> onTap,
                      QWidget *parent)
        : QWidget(parent)
        , m_selected(selected)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        // Also exposed as a dynamic property, so the state can be read from outside without access
        // to the private class.
        setProperty("selected", selected);
        const AppTheme &t = theme();
        const AskChatMetrics &m = askChatMetrics();
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(SpacingTokens::all(m.cleanupTilePadding));
        row->setSpacing(m.cleanupTileGap);
        row->addWidget(new CommonSvg(cleanupChoiceIcon(choice), QSize(t.iconSize.md, t.iconSize.md),
                                     askDangerColour(), this),
                       0, Qt::AlignTop);
        auto *column = new QVBoxLayout;
        column->setSpacing(t.spacing.xs);
        column->addWidget(label(cleanupChoiceLabel(choice),
                                t.text.titleSmall.withWeight(QFont::DemiBold), askDangerColour(),
                                this));
        // The variant colour may be unset in a scheme; an invalid QColor falls back to the plain
        // surface text colour.
        column->addWidget(label(tileDescription(choice), t.text.bodySmall,
                                t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant
                                                                    : t.scheme.onSurface,
                                this));
        row->addLayout(column, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal width = m_selected ? 1.5 : 1;
        painter.setPen(QPen(m_selected ? askDangerColour() : theme().dividerColor, width));
        painter.setBrush(Qt::NoBrush);
        // Half the pen width keeps the frame inside the widget: 0.75 for the chosen tile's 1.5
        // pen, 0.5 for the others' 1.
        const qreal inset = width / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kCardRadius,
                                kCardRadius);
    }

    // The callback may lead the page to replace this tile, so nothing of the tile is used after
    // the call.
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (m_onTap)
            m_onTap();
    }

private:
    bool m_selected;
    std::function<void()> m_onTap;
};

} // namespace

QString cleanupChoiceLabel(CleanupChoice choice)
{
    switch (choice) {
    case CleanupChoice::Week: return u"Delete After 1 Week"_s;
    case CleanupChoice::Month: return u"Delete After 1 Month"_s;
    case CleanupChoice::Now: return u"Clean Now"_s;
    }
    return {};
}

QString cleanupChoiceIcon(CleanupChoice choice)
{
    switch (choice) {
    case CleanupChoice::Week: return u"assets/svgs/1W.svg"_s;
    case CleanupChoice::Month: return u"assets/svgs/1M.svg"_s;
    case CleanupChoice::Now: return u"assets/svgs/trash_icon.svg"_s;
    }
    return {};
}

// The entries carry the choice as an int, and the selection handler casts it back before calling
// onChosen. The menu hangs from the anchor's lower left corner. onChosen is called without a
// check, so it must hold a function.
void openCleanupMenu(QWidget *anchor, bool builtIn, std::function<void(CleanupChoice)> onChosen)
{
    QList<CommonPopupMenuEntry> entries;
    const auto entry = [](CleanupChoice choice, bool ownColours) {
        CommonPopupMenuEntry row{QVariant::fromValue(int(choice)), cleanupChoiceLabel(choice),
                                 cleanupChoiceIcon(choice), askDangerColour()};
        row.iconOwnColours = ownColours;
        return row;
    };
    // A provider's sessions are only deleted now; no schedule applies to them.
    if (builtIn) {
        entries.append(entry(CleanupChoice::Week, true));
        entries.append(entry(CleanupChoice::Month, true));
    }
    entries.append(entry(CleanupChoice::Now, false));
    QMenu *menu = openCommonPopupMenu(
        anchor, anchor->mapToGlobal(QPoint(0, anchor->height())), entries,
        [onChosen = std::move(onChosen)](const QVariant &value) {
            onChosen(CleanupChoice(value.toInt()));
        },
        5, 20);
    menu->setObjectName(u"askCleanupMenu"_s);
}

void paintDashedRoundedBorder(QPainter &painter, const QRectF &box)
{
    QPainterPath outline;
    outline.addRoundedRect(box, kCardRadius, kCardRadius);
    // 6 on, 4 off along the outline, measured in pixels at a 1.5 width.
    QPainterPathStroker stroker;
    // Dash lengths count in units of the stroke width, hence the division: 6 / 1.5 = 4 units on
    // and 4 / 1.5, about 2.67, off. Changing the width means changing both divisors too.
    stroker.setWidth(1.5);
    stroker.setDashPattern(QList<qreal>{6 / 1.5, 4 / 1.5});
    painter.save();
    // createStroke() returns the dashes as a closed shape, so they are filled with a brush; a pen
    // would outline each dash. save() and restore() leave the caller's pen and brush as they were.
    painter.setPen(Qt::NoPen);
    painter.setBrush(askDangerColour());
    painter.drawPath(stroker.createStroke(outline));
    painter.restore();
}

// --- CleanupScheduleSideSheet -----------------------------------------------

CleanupScheduleSideSheet::CleanupScheduleSideSheet(CleanupChoice choice, QWidget *parent)
    : QWidget(parent)
    , m_choice(choice)
{
    setObjectName(u"cleanupScheduleSheet"_s);
    setFixedWidth(kSheetWidth);
    const AppLocalizations &texts = AppLocalizations::of(parent ? parent : this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const AppTheme &t = theme();
    const SpacingTokens &space = t.spacing;
    const AskChatMetrics &m = askChatMetrics();
    auto *chevron =
        new CommonSvg(u"assets/svgs/chevron_left_icon.svg"_s, QSize(t.iconSize.md, t.iconSize.md));
    chevron->setAdaptiveColor(true);
    auto *back = new CommonInkWell(
        chevron,
        [this] {
            // Popping without a value is how the sheet says "no choice"; show() turns it into an
            // empty result.
            if (Navigator *navigator = Navigator::of(this))
                navigator->pop();
        },
        t.radius.md, this);
    back->setObjectName(u"cleanupScheduleBack"_s);
    back->layout()->setContentsMargins(SpacingTokens::all(space.sm));
    back->setCursor(Qt::PointingHandCursor);
    auto *backRow = new QHBoxLayout;
    backRow->setContentsMargins(space.sm, space.sm, space.sm, 0);
    backRow->addWidget(back);
    backRow->addStretch(1);
    column->addLayout(backRow);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body fills the viewport when its content is shorter, which gives the stretch at its end
    // room to hold the cards at the top. Longer content scrolls, while the back row and the footer
    // stay in place.
    scroll->setWidgetResizable(true);
    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(space.xl, space.xs, space.xl, space.xl);
    bodyColumn->setSpacing(space.md);
    bodyColumn->addSpacing(space.md);
    auto *banner = new TintedCard(true, body);
    banner->setObjectName(u"cleanupScheduleBanner"_s);
    auto *bannerColumn = new QVBoxLayout(banner);
    bannerColumn->setContentsMargins(SpacingTokens::all(space.lg));
    QLabel *title = label(sheetTitle(texts, choice), t.text.titleMedium.withWeight(QFont::DemiBold),
                          askDangerColour(), banner);
    title->setObjectName(u"cleanupScheduleTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    bannerColumn->addWidget(title);
    bodyColumn->addWidget(banner);

    auto *card = new TintedCard(false, body);
    card->setObjectName(u"cleanupScheduleCard"_s);
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(m.cleanupCardPadding);
    cardRow->setSpacing(space.md);
    auto *icon =
        new CommonSvg(cleanupChoiceIcon(choice), QSize(m.cleanupCardIcon, m.cleanupCardIcon),
                      askDangerColour(), card);
    icon->setObjectName(u"cleanupScheduleIcon"_s);
    cardRow->addWidget(icon, 0, Qt::AlignTop);
    QLabel *description =
        label(sheetDescription(texts, choice), t.text.caption.withWeight(QFont::Medium),
              t.isDark() ? t.scheme.onSurface : askDangerColour(), card);
    description->setObjectName(u"cleanupScheduleDescription"_s);
    cardRow->addWidget(description, 1);
    bodyColumn->addWidget(card);
    bodyColumn->addStretch(1);
    // The scroll area takes ownership of the body, which was created without a parent.
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(space.xl, space.md, space.xl, space.xl);
    footer->addStretch(1);
    CommonButton::Options confirm;
    confirm.label = texts.askConfirm();
    confirm.background = askDangerColour();
    confirm.width = 130;
    confirm.height = 44;
    // Hands the choice to the route as an int, the type show() checks for.
    auto *confirmButton = new CommonButton(confirm, syncAction([this] {
                                               if (Navigator *navigator = Navigator::of(this))
                                                   navigator->pop(QVariant(int(m_choice)));
                                           }),
                                           this);
    confirmButton->setObjectName(u"cleanupScheduleConfirm"_s);
    footer->addWidget(confirmButton);
    column->addLayout(footer);
}

CleanupScheduleSideSheet::~CleanupScheduleSideSheet() = default;

// Opens the sheet and suspends until its route is popped. The result is the confirmed choice, or
// empty when the sheet closed without a value. After the await only the returned value is used,
// not the context widget.
QCoro::Task<std::optional<CleanupChoice>> CleanupScheduleSideSheet::show(QWidget *context,
                                                                         CleanupChoice choice)
{
    AppSideSheet::RightOptions options;
    options.barrierColor = AppColors::dialogBarrier();
    options.sheetColor = theme().scheme.surface;
    auto route = AppSideSheet::right(new CleanupScheduleSideSheet(choice, context), context,
                                     kSheetWidth, options);
    const std::optional<QVariant> value = co_await std::move(route);
    // Tests both that a value came back and that it can be read as an int before the cast to the
    // enum.
    if (!value || !value->canConvert<int>())
        co_return std::nullopt;
    co_return CleanupChoice(value->toInt());
}

// --- AskMobileCleanupPage ---------------------------------------------------

AskMobileCleanupPage::AskMobileCleanupPage(ProviderContainer &container,
                                           std::function<void(CleanupChoice)> onConfirm,
                                           QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_onConfirm(std::move(onConfirm))
{
    setObjectName(u"askMobileCleanupPage"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The page has an empty layout until render() fills it. Both providers are watched because the
    // selected provider decides which tiles exist and the cleanup option decides which schedule is
    // shown.
    m_binding = bindView(
        this, m_container, [this] { render(); }, selectedAiProviderProvider, cleanupOptionProvider);
}

AskMobileCleanupPage::~AskMobileCleanupPage() = default;

// Stores the choice and asks the binding for another render, which redraws the tiles and enables
// the confirm button.
void AskMobileCleanupPage::select(CleanupChoice choice)
{
    m_selection = choice;
    m_binding.schedule();
}

void AskMobileCleanupPage::confirm()
{
    if (!m_selection)
        return;
    // Choice and callback are copied to locals before the route is popped, since the page may be
    // destroyed by that call. No member may be used below it.
    const CleanupChoice choice = *m_selection;
    // The page is gone by the time the flow goes on.
    std::function<void(CleanupChoice)> onConfirm = m_onConfirm;
    if (Navigator *navigator = Navigator::of(this))
        navigator->popRoute(this);
    if (onConfirm)
        onConfirm(choice);
}

void AskMobileCleanupPage::render()
{
    fillBackground(this, theme().scheme.surface);
    // No selected provider means the built-in assistant, the one case where a schedule applies.
    // For a provider, or for any option other than week or month, scheduled stays empty and the
    // header shows no icon.
    const bool builtIn = !m_container.read(selectedAiProviderProvider);
    const CleanupOption known = m_container.read(cleanupOptionProvider);
    const std::optional<CleanupChoice> scheduled =
        !builtIn                        ? std::nullopt
        : known == CleanupOption::Week  ? std::optional(CleanupChoice::Week)
        : known == CleanupOption::Month ? std::optional(CleanupChoice::Month)
                                        : std::nullopt;
    // The current schedule is preselected on the first render only. Later renders keep what the
    // user tapped: with a weekly schedule, tapping "Clean Now" must not jump back to the week.
    if (!m_preselected) {
        m_preselected = true;
        m_selection = scheduled;
    }
    // Week and month have no tile for a provider, so such a selection is dropped. Otherwise
    // confirm() could report a choice that is not on the page.
    if (!builtIn && m_selection && *m_selection != CleanupChoice::Now)
        m_selection.reset();

    // The old content is hidden at once but deleted later, because this render may stem from a tap
    // on one of its own tiles. Hidden widgets take no room in the layout, so the old and new
    // content do not share the page meanwhile.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppTheme &t = theme();
    const SpacingTokens &space = t.spacing;
    const AskChatMetrics &m = askChatMetrics();
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(space.lg, space.md, space.lg, space.lg);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(m.cleanupHeaderGap);
    if (scheduled) {
        auto *icon =
            new CommonSvg(cleanupChoiceIcon(*scheduled), QSize(t.iconSize.md, t.iconSize.md),
                          askDangerColour(), m_content);
        icon->setObjectName(u"askMobileCleanupHeaderIcon"_s);
        header->addWidget(icon);
    }
    QLabel *title = label(texts.askChatDelete(), t.text.subtitle.withWeight(QFont::Bold),
                          t.colors.primaryText, m_content);
    header->addWidget(title, 1);
    auto *cross =
        new CommonSvg(u"assets/svgs/cross_icon.svg"_s, QSize(m.sheetCloseIcon, m.sheetCloseIcon));
    cross->setAdaptiveColor(true);
    auto *close = new CommonInkWell(
        cross,
        [this] {
            // Closes the page's own route without calling m_onConfirm, so leaving by the cross
            // changes nothing.
            if (Navigator *navigator = Navigator::of(this))
                navigator->popRoute(this);
        },
        t.radius.md, m_content);
    close->setObjectName(u"askMobileCleanupClose"_s);
    header->addWidget(close);
    column->addLayout(header);
    column->addSpacing(space.xl);
    QList<CleanupChoice> choices;
    // Gives Week, Month, Now for the built-in assistant and Now alone for a provider. Now is last
    // in both cases, which the spacing in the loop relies on.
    if (builtIn)
        choices = {CleanupChoice::Week, CleanupChoice::Month};
    choices.append(CleanupChoice::Now);
    for (const CleanupChoice choice : choices) {
        auto *tile = new CleanupChoiceTile(
            choice, m_selection == choice, [this, choice] { select(choice); }, m_content);
        tile->setObjectName(u"askMobileCleanupTile_"_s + QString::number(int(choice)));
        column->addWidget(tile);
        if (choice != CleanupChoice::Now)
            column->addSpacing(space.md);
    }
    column->addStretch(1);
    CommonButton::Options confirmLook;
    confirmLook.label = texts.askConfirm();
    confirmLook.background = askDangerColour();
    confirmLook.height = 50;
    auto *confirmButton =
        new CommonButton(confirmLook, syncAction([this] { confirm(); }), m_content);
    confirmButton->setObjectName(u"askMobileCleanupConfirm"_s);
    // Nothing can be confirmed until a tile is chosen; confirm() checks the same condition itself.
    confirmButton->setEnabled(m_selection.has_value());
    column->addWidget(confirmButton);
    // A child added to a parent that is already visible stays hidden until shown, so renders after
    // the first need this call.
    m_content->show();
}

} // namespace tavrin::ai_assistant

#include "moc_cleanup_pickers.cpp"
