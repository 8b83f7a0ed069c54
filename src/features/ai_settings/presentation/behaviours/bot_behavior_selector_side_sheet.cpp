/*
 * Two side sheets for editing the bot's persona: the main one offers gender, working style, tone,
 * avatar and name, and the small one edits the name and hands it back as its route's result. The
 * main sheet is bound to the saved behaviour, the options and the session. render() copies the
 * saved behaviour into local fields once, then rebuilds the header and body from those fields.
 * Taps change the fields and schedule another render; pendingSave() compares them with the values
 * first loaded, and save() sends the difference. The company's configuration mode decides whether
 * tone and working style can be chosen.
 */
#include "features/ai_settings/presentation/behaviours/bot_behavior_selector_side_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/ai_settings/domain/ai_api_providers.h"
#include "features/ai_settings/domain/ai_api_service.h"
#include "features/ai_settings/domain/ai_provider.h"
#include "features/ai_settings/domain/behaviours/persona_providers.h"
#include "features/ai_settings/presentation/behaviours/ai_avatar_tile.h"
#include "features/ai_settings/presentation/behaviours/ai_behaviour_metrics.h"
#include "features/ai_settings/presentation/behaviours/behavior_chip.h"
#include "features/ai_settings/presentation/behaviours/change_avatar_side_sheet.h"
#include "features/auth/domain/session_providers.h"
#include "l10n/app_localizations.h"
#include "shared/controls/balance_amount_label.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_divider.h"
#include "shared/controls/common_ink_well.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/elided_label.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_text_field.h"
#include "shared/layout/flow_layout.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/palette_colours.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"
#include "utils/numbers/token_amount_formatter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

Q_LOGGING_CATEGORY(lcPersona, "tavrin.ai_settings.persona")

constexpr qreal kSheetShare = 0.3;
// These keys have to match the category keys in the loaded options. Gender and working style are
// also the keys of m_selections, while tone is a list and lives in m_tones.
const QString kPersonaGender = u"gender"_s;
const QString kPersonaWorkingStyle = u"working_style"_s;
const QString kPersonaTone = u"tone"_s;

// Outside the coroutine: the category's helper type has internal linkage.
void logPersonaSave(bool saved, qsizetype failureChars)
{
    // On failure the log gets the length of the message and not its text.
    if (saved)
        qCInfo(lcPersona) << "Bot behavior saved";
    else
        qCWarning(lcPersona) << "Failed to save bot behavior: a text of" << failureChars << "chars";
}

// Measures the top-level window, not the widget the sheet is opened from. A desktop window 1400
// wide gives a sheet of 420; below desktop size the sheet covers the full width.
qreal sheetWidth(QWidget *context)
{
    const QWidget *window = context->window();
    return ScreenSizeUtil::isDesktopSize(window) ? window->width() * kSheetShare : window->width();
}

QColor faded(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

QLabel *label(const QString &text, const TextStyle &style, const QColor &colour, QWidget *parent)
{
    auto *shown = new QLabel(text, parent);
    shown->setFont(theme().font(style));
    setTextColour(shown, colour);
    return shown;
}

// The radius is half of the icon plus its padding on both sides, which makes the ink a circle: an
// icon of 18 with padding 6 is 30 across and gets a radius of 15.
QWidget *roundIcon(const QString &icon, int size, int padding, std::function<void()> tap,
                   QWidget *parent)
{
    auto *svg = new CommonSvg(icon, QSize(size, size));
    svg->setAdaptiveColor(true);
    auto *well = new CommonInkWell(svg, std::move(tap), (size + 2 * padding) / 2.0, parent);
    well->layout()->setContentsMargins(padding, padding, padding, padding);
    well->setCursor(Qt::PointingHandCursor);
    return well;
}

// Callers need both parts: the returned widget goes into the column and carries the object name,
// and the layout passed out through flow takes the chips.
QWidget *chipWrap(QWidget *parent, FlowLayout **flow)
{
    auto *wrap = new QWidget(parent);
    *flow = new FlowLayout(Qt::AlignLeft, aiBehaviourMetrics().optionChipGap, wrap);
    return wrap;
}

} // namespace

// --- EditNameSideSheet ------------------------------------------------------

EditNameSideSheet::EditNameSideSheet(QString name, QWidget *parent)
    : QWidget(parent)
    , m_initial(std::move(name))
{
    setObjectName(u"editNameSheet"_s);
    const AppLocalizations &texts = AppLocalizations::of(parent ? parent : this);
    const AppTheme &t = theme();
    const AiBehaviourMetrics &m = aiBehaviourMetrics();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(m.renameSheetPadding);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(m.iconTextGap);
    QWidget *back = roundIcon(
        u"assets/svgs/chevron_left_icon.svg"_s, m.headerActionIcon, m.backIconPadding,
        [this] {
            // Closes without a result, which show() reports as no name, so the caller keeps the
            // one it had.
            if (Navigator *navigator = Navigator::of(this))
                navigator->popRoute(navigator->routeOf(this));
        },
        this);
    back->setObjectName(u"editNameBack"_s);
    header->addWidget(back);
    header->addWidget(label(texts.askEditName(), t.text.titleMedium.withWeight(QFont::DemiBold),
                            t.scheme.onSurface, this),
                      1);
    column->addLayout(header);
    column->addSpacing(t.spacing.xl);
    column->addWidget(label(texts.askName(), t.text.caption, faded(t.scheme.onSurface, 0.7), this));
    column->addSpacing(m.fieldLabelGap);
    CommonTextField::Options field;
    field.initialValue = m_initial;
    field.hintText = texts.askName();
    field.floatingLabel = FloatingLabelBehavior::Never;
    field.radius = t.radius.sm;
    m_field = new CommonTextField(field, this);
    m_field->setObjectName(u"editNameField"_s);
    column->addWidget(m_field);
    column->addStretch(1);
    CommonButton::Options update;
    update.label = texts.askUpdate();
    update.height = 50;
    m_update = new CommonButton(update, syncAction([this] { submit(); }), this);
    m_update->setObjectName(u"editNameUpdate"_s);
    column->addWidget(m_update);
    // canSave() reads m_field, so this has to follow its creation. The field starts out with the
    // initial name, so the button starts disabled.
    m_update->setEnabled(canSave());
    if (QLineEdit *edit = m_field->lineEdit()) {
        connect(edit, &QLineEdit::textChanged, this, [this] { m_update->setEnabled(canSave()); });
        // The return key bypasses the button and its disabled state, so the check is repeated
        // here.
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            if (canSave())
                submit();
        });
    }
}

EditNameSideSheet::~EditNameSideSheet() = default;

// Both sides are trimmed, so adding spaces around the name is no change: with "Nova" as the
// initial name, " Nova " can't be saved, and neither can a field of nothing but spaces.
bool EditNameSideSheet::canSave() const
{
    const QString name = m_field->text().trimmed();
    return !name.isEmpty() && name != m_initial.trimmed();
}

// Passes the trimmed name to show() as the route's result. It doesn't check the name itself; the
// button's enabled state and the return key handler do that beforehand.
void EditNameSideSheet::submit()
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->popRoute(navigator->routeOf(this), QVariant(m_field->text().trimmed()));
}

QCoro::Task<std::optional<QString>> EditNameSideSheet::show(QWidget *context, QString name)
{
    AppSideSheet::RightOptions options;
    options.sheetBorderRadius = aiBehaviourMetrics().sheetRadius;
    // The width and the sheet are made before the wait and the context isn't touched after it, so
    // the widget that opened the sheet may be gone by the time it closes.
    auto route = AppSideSheet::right(new EditNameSideSheet(std::move(name), context), context,
                                     sheetWidth(context), options);
    const std::optional<QVariant> value = co_await std::move(route);
    // No value means that the sheet was closed without submitting; a value of another type is
    // treated the same way.
    if (!value || value->typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return value->toString();
}

// --- BotBehaviorSelectorSideSheet -------------------------------------------

BotBehaviorSelectorSideSheet::BotBehaviorSelectorSideSheet(ProviderContainer &container,
                                                           QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(u"botBehaviorSelectorSheet"_s);
    const AppTheme &t = theme();
    const AiBehaviourMetrics &m = aiBehaviourMetrics();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(m.personaSheetPadding);
    column->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(m.closeRowPadding);
    top->addStretch(1);
    QWidget *close = roundIcon(
        u"assets/svgs/cross_icon.svg"_s, m.headerActionIcon, t.spacing.xs,
        [this] {
            if (Navigator *navigator = Navigator::of(this))
                navigator->popRoute(navigator->routeOf(this));
        },
        this);
    close->setObjectName(u"botBehaviorClose"_s);
    top->addWidget(close);
    column->addLayout(top);
    m_header = new QWidget(this);
    m_headerColumn = new QVBoxLayout(m_header);
    m_headerColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_header);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_body = new QWidget;
    fillBackground(m_body, t.scheme.surface);
    m_bodyColumn = new QVBoxLayout(m_body);
    m_bodyColumn->setContentsMargins(m.optionsPadding);
    m_bodyColumn->setSpacing(t.spacing.md);
    scroll->setWidget(m_body);
    column->addWidget(scroll, 1);
    CommonButton::Options update;
    update.label = AppLocalizations::of(parent ? parent : this).askUpdate();
    update.height = 48;
    // The button is given the task that save() returns, while the loading and enabled states are
    // set by updateButtonState() from m_saving.
    m_update = new CommonButton(
        update, [this] { return save(); }, this);
    m_update->setObjectName(u"botBehaviorUpdate"_s);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(m.footerPadding);
    footer->addWidget(m_update);
    column->addLayout(footer);
    // Comes last because render() fills m_headerColumn and m_bodyColumn and updates m_update,
    // which must all exist by then. The three providers are the ones that render() and its helpers
    // read, so a new read there needs a new entry here.
    m_binding = bindView(
        this, m_container, [this] { render(); }, botBehaviorResponseProvider,
        botBehaviorOptionsProvider, sessionProvider);
}

BotBehaviorSelectorSideSheet::~BotBehaviorSelectorSideSheet() = default;

// Opens the sheet without waiting for it, and does nothing without a context. The closing result
// is ignored because save() itself invalidates the saved behaviour that others read.
void BotBehaviorSelectorSideSheet::show(ProviderContainer &container, QWidget *context)
{
    if (!context)
        return;
    AppSideSheet::RightOptions options;
    options.sheetBorderRadius = aiBehaviourMetrics().sheetRadius;
    startDetached(AppSideSheet::right(new BotBehaviorSelectorSideSheet(container, context), context,
                                      sheetWidth(context), options),
                  context, [](const std::optional<QVariant> &) {});
}

// Without a current company this is false, so tone and working style are then treated as set from
// outside and can't be chosen.
bool BotBehaviorSelectorSideSheet::isIndividualMode() const
{
    const SessionState &session = m_container.read(sessionProvider);
    return session.currentCompany && session.currentCompany->llmConfigMode == u"individual"_s;
}

// The fallback is for display only. m_name stays blank, and updateButtonState() keeps the update
// button off until a real name is entered.
QString BotBehaviorSelectorSideSheet::shownName() const
{
    const QString name = m_name.trimmed();
    return name.isEmpty() ? AppLocalizations::of(this).askMyAgent() : name;
}

// Fills both the editable fields and the initial values that pendingSave() compares them with.
// Each pair must get the same value here, or the sheet would show unsaved changes before the user
// has touched anything.
void BotBehaviorSelectorSideSheet::hydrate(const BotBehaviorResponse &response)
{
    m_hydrated = true;
    const BotBehavior &saved = response.botBehavior;
    const std::optional<ActiveAiBehavior> &gem = response.gem;
    const bool individual = isIndividualMode();
    std::optional<QString> workingStyle = saved.workingStyle;
    QStringList tones = saved.tone;
    // Outside individual mode the active behaviour overrides the user's own values, but only where
    // it has some. With a saved tone of "formal" and a behaviour tone of "friendly" the sheet
    // shows "friendly"; if the behaviour's tone list is empty, "formal" stays.
    if (!individual && gem) {
        // The company's behaviour sets these for its members.
        if (gem->workingStyle)
            workingStyle = gem->workingStyle;
        if (!gem->tone.isEmpty())
            tones = gem->tone;
    }
    const QString name = saved.name.value_or(QString()).trimmed();
    // A blank saved name leaves both name fields as they were, so they still agree with each
    // other.
    if (!name.isEmpty()) {
        m_name = name;
        m_initialName = name;
    }
    // Address, id and type are taken over together, and only for a picture that has an address.
    // Otherwise the header draws the default avatar and the initial id stays equal to the current
    // one.
    if (saved.profile && !saved.profile->url.isEmpty()) {
        m_avatarUrl = saved.profile->url;
        m_profileId = saved.profileId;
        m_profileType = saved.profileType;
        m_initialProfileId = saved.profileId;
    }
    m_selections.clear();
    if (saved.gender)
        m_selections.insert(kPersonaGender, *saved.gender);
    if (workingStyle)
        m_selections.insert(kPersonaWorkingStyle, *workingStyle);
    m_tones = tones;
    // The initial values include what the company's behaviour has overridden, so an override
    // doesn't count as an edit by the user.
    m_initialSelections = m_selections;
    m_initialTones = tones;
}

void BotBehaviorSelectorSideSheet::render()
{
    const AsyncValue<std::optional<BotBehaviorResponse>> &answer =
        m_container.read(botBehaviorResponseProvider);
    const std::optional<BotBehaviorResponse> *response = answer.value();
    // Hydrating happens once, on the first render with an answer. Later renders follow every tap,
    // and copying the saved values again would wipe out edits that aren't saved yet. The double
    // check is needed because the answer may be absent, or present but hold no behaviour.
    if (!m_hydrated && response && *response)
        hydrate(**response);
    renderHeader(response && *response ? (*response)->gem : std::nullopt);
    renderBody(response ? *response : std::nullopt);
    // Runs after hydrate() so that the button is judged by the loaded fields and not by the blank
    // ones.
    updateButtonState();
}

void BotBehaviorSelectorSideSheet::renderHeader(const std::optional<ActiveAiBehavior> &gem)
{
    // Empties the column before building it anew. Deleting a layout item doesn't delete its
    // widget, so the two are freed separately. deleteLater() waits for the event loop, which
    // spares a widget whose click handler may still be running, and hide() keeps the old one from
    // showing through until then. Spacing items have no widget, hence the check.
    while (QLayoutItem *item = m_headerColumn->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppTheme &t = theme();
    const AiBehaviourMetrics &m = aiBehaviourMetrics();
    auto *identity = new QWidget(m_header);
    auto *column = new QVBoxLayout(identity);
    column->setContentsMargins(m.identityPadding);
    column->setSpacing(t.spacing.md);

    // The picture with its camera badge: a tap picks another.
    auto *avatarBox = new QWidget(identity);
    avatarBox->setFixedSize(m.personaAvatarBox, m.personaAvatarBox);
    auto *avatar = new AiAvatarTile(
        m_container, m_avatarUrl.value_or(u"assets/svgs/ai_avatar/default.svg"_s), m.personaAvatar,
        m.personaAvatar, false, 0, false, [this] { openAvatarPicker(); }, avatarBox);
    avatar->setObjectName(u"personaAvatar"_s);
    // Half of what the box has over the picture: (72 - 64) / 2 = 4 on each side, which leaves room
    // for the badge to overhang.
    const int avatarInset = (m.personaAvatarBox - m.personaAvatar) / 2;
    avatar->move(avatarInset, avatarInset);
    // The padding fills the badge up to its full size: (22 - 12) / 2 = 5 on each side of an icon
    // of 12. The badge opens the same picker as the picture, since it covers part of it.
    auto *badge = roundIcon(
        u"assets/svgs/camera_plus_icon.svg"_s, m.personaBadgeIcon,
        (m.personaBadge - m.personaBadgeIcon) / 2, [this] { openAvatarPicker(); }, avatarBox);
    badge->setFixedSize(m.personaBadge, m.personaBadge);
    fillBackground(badge, t.scheme.surface);
    // In the box's bottom-right corner, over the picture's edge.
    const int badgeAt = m.personaAvatarBox - m.personaBadge;
    // 72 - 22 = 50, so the badge reaches from 50 to 72 while the picture ends at 68, an overhang
    // of 4.
    badge->move(badgeAt, badgeAt);
    column->addWidget(avatarBox);

    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(m.iconTextGap);
    auto *name = new ElidedLabel(shownName(), identity);
    name->setObjectName(u"personaName"_s);
    name->setFont(t.font(t.text.subtitle.withWeight(QFont::Bold)));
    setTextColour(name, t.colors.primaryText);
    nameRow->addWidget(name, 1);
    QWidget *pencil = roundIcon(
        u"assets/svgs/edit.svg"_s, t.iconSize.sm, t.spacing.xs, [this] { openRename(); }, identity);
    pencil->setObjectName(u"personaRename"_s);
    nameRow->addWidget(pencil);
    column->addLayout(nameRow);

    // Token figures come from the active behaviour; without one the header ends after the name.
    if (gem) {
        column->addSpacing(t.spacing.xs);
        auto *top = new QHBoxLayout;
        top->setSpacing(m.iconTextGap);
        top->addWidget(new CommonSvg(u"assets/svgs/tk_count_icon.svg"_s,
                                     QSize(t.iconSize.sm, t.iconSize.sm), std::nullopt, identity));
        auto *caption = new ElidedLabel(texts.askBalanceTokenCount(), identity);
        caption->setFont(t.font(t.text.bodySmall));
        setTextColour(caption, faded(t.scheme.onSurface, 0.7));
        top->addWidget(caption, 1);
        top->addWidget(new BalanceAmountLabel(
            gem->quota, gem->remaining,
            {t.text.titleLarge.size, t.text.caption.size, QFont::ExtraBold, QFont::DemiBold},
            identity));
        column->addLayout(top);
        // In a dark theme the track uses the highest container colour, or the plain surface when
        // the scheme has no valid colour for it.
        const QColor track = !t.isDark() ? AppColors::softBrandTint()
                             : t.scheme.surfaceContainerHighest.isValid()
                                 ? t.scheme.surfaceContainerHighest
                                 : t.scheme.surface;
        auto *bar = new TokenShareBar(!gem->quota, usedTokenShare(gem->quota, gem->used),
                                      m.quotaBarHeight, m.quotaBarRadius, track, identity);
        bar->setObjectName(u"personaQuotaBar"_s);
        column->addWidget(bar);
        // The explicit restart time wins; without it the date is derived from the period key,
        // which may give none either.
        const std::optional<QDateTime> reset =
            gem->restartAt ? gem->restartAt
                           : ActiveAiBehavior::parsePeriodResetDate(gem->periodKey);
        if (reset || gem->quota) {
            auto *bottom = new QHBoxLayout;
            // The label is added even with no date, as empty text: its stretch pushes the quota to
            // the right edge.
            auto *resetText = new ElidedLabel(
                reset ? texts.askUsageResetOn(UtilDateTimeParser::formatDateShort(*reset))
                      : QString(),
                identity);
            resetText->setObjectName(u"personaResetDate"_s);
            resetText->setFont(t.font(t.text.micro));
            setTextColour(resetText, faded(t.scheme.onSurface, 0.5));
            bottom->addWidget(resetText, 1);
            if (gem->quota) {
                QLabel *quota = label(TokenAmountFormatter::compact(*gem->quota) + u" Tk"_s,
                                      t.text.micro, faded(t.scheme.onSurface, 0.5), identity);
                quota->setObjectName(u"personaQuota"_s);
                bottom->addWidget(quota);
            }
            column->addLayout(bottom);
        }
    }
    m_headerColumn->addWidget(identity);
    m_headerColumn->addSpacing(t.spacing.lg);
    auto *rule = new QWidget(m_header);
    rule->setFixedHeight(m.headerRule);
    fillBackground(rule, t.dividerColor);
    m_headerColumn->addWidget(rule);
}

// Rebuilds the whole body: first the categories that can be chosen, then, outside individual mode,
// the values that the company has set, and under a thin rule the models of each provider. The
// chips have no way to change their selection, so a new choice becomes visible only through the
// new chips made here.
void BotBehaviorSelectorSideSheet::renderBody(const std::optional<BotBehaviorResponse> &response)
{
    while (QLayoutItem *item = m_bodyColumn->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    const AsyncValue<BotBehaviorOptionsResponse> &options =
        m_container.read(botBehaviorOptionsProvider);
    // Until the saved behaviour has finished loading and the options are there, the spinner is the
    // whole body. The early return also guarantees that options.value() can be dereferenced
    // further down.
    if (m_container.read(botBehaviorResponseProvider).isLoading() || !options.hasValue()) {
        QWidget *spinner = AppLoadingIndicator::centered(35, m_body);
        spinner->setObjectName(u"botBehaviorLoading"_s);
        m_bodyColumn->addWidget(spinner, 1);
        return;
    }
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppTheme &t = theme();
    const auto sectionLabel = [&](const QString &title) {
        QLabel *shown = label(title, t.text.labelMedium, faded(t.colors.primaryText, 0.8), m_body);
        m_bodyColumn->addWidget(shown);
    };
    const auto singleSelect = [&](const BotBehaviorCategory &category, const QString &selected,
                                  const std::function<void(const QString &)> &pick) {
        sectionLabel(category.title);
        FlowLayout *flow = nullptr;
        QWidget *wrap = chipWrap(m_body, &flow);
        wrap->setObjectName(u"personaSection_"_s + category.key);
        for (const BotBehaviorOption &option : category.options) {
            const QString value = option.value;
            // The chip's handler copies pick and value, because it runs long after this call has
            // ended and the references passed in are gone.
            flow->addWidget(new BehaviorChip(
                option.label, botBehaviorEmojiFor(value), value == selected,
                BehaviorChipStyle::selector(), [pick, value] { pick(value); }, false, wrap));
        }
        m_bodyColumn->addWidget(wrap);
    };
    const bool individual = isIndividualMode();
    const BotBehaviorOptionsResponse &categories = *options.value();
    for (const BotBehaviorCategory &category : categories.categories) {
        if (category.options.isEmpty())
            continue;
        if (category.key == kPersonaTone) {
            // Tone is a list but is offered as a single choice, so the first entry is the one
            // marked. value(0) copes with an empty list, where an index would not. Outside
            // individual mode the category is skipped here and its values appear in the locked
            // section below.
            if (individual)
                singleSelect(category, m_tones.value(0),
                             [this](const QString &value) { selectTone(value); });
            continue;
        }
        // The working style follows the same rule: it can be chosen in individual mode and is
        // otherwise shown in the locked section.
        if (category.key == kPersonaWorkingStyle && !individual)
            continue;
        const QString key = category.key;
        singleSelect(category, m_selections.value(key),
                     [this, key](const QString &value) { select(key, value); });
    }
    if (!individual) {
        // What the company's behaviour sets, shown as chosen and not choosable.
        QList<BotBehaviorOption> candidates = categories.optionsFor(kPersonaWorkingStyle);
        candidates += categories.optionsFor(kPersonaTone);
        // Gathers the working style, if there is one, and the tones into one list, to be matched
        // against the options of both categories.
        QStringList chosen;
        if (m_selections.contains(kPersonaWorkingStyle))
            chosen.append(m_selections.value(kPersonaWorkingStyle));
        chosen += m_tones;
        QList<BotBehaviorOption> shown;
        // Going through the options rather than the chosen values gives each chip its label and
        // keeps the options' order. A chosen value that no option offers is left out.
        for (const BotBehaviorOption &option : candidates)
            if (chosen.contains(option.value))
                shown.append(option);
        // With nothing to show, the heading is left out too, so the section never stands empty.
        if (!candidates.isEmpty() && !chosen.isEmpty() && !shown.isEmpty()) {
            sectionLabel(texts.askBehavior());
            FlowLayout *flow = nullptr;
            QWidget *wrap = chipWrap(m_body, &flow);
            wrap->setObjectName(u"personaSection_behavior"_s);
            BehaviorChipStyle look = BehaviorChipStyle::selector();
            look.trailing = BehaviorChipTrailing::none;
            // Each of these chips is selected, has no action and is read-only, so it looks chosen
            // but takes neither clicks nor focus.
            for (const BotBehaviorOption &option : shown)
                flow->addWidget(new BehaviorChip(option.label, botBehaviorEmojiFor(option.value),
                                                 true, look, {}, true, wrap));
            m_bodyColumn->addWidget(wrap);
        }
    }
    auto *rule = new QWidget(m_body);
    rule->setFixedHeight(aiBehaviourMetrics().sectionRule);
    fillBackground(rule, t.colors.border);
    m_bodyColumn->addWidget(rule);
    if (response && !response->providers.isEmpty()) {
        // Grouped by provider in the order each first appears.
        QStringList order;
        QHash<QString, QStringList> models;
        for (const BotBehaviorProvider &line : response->providers) {
            // QHash keeps no order, so the order is recorded apart. The check must come before the
            // append below, since operator[] creates the entry. Lines a/x, b/y, a/z give the order
            // a, b with the models x, z under a and y under b.
            if (!models.contains(line.provider))
                order.append(line.provider);
            models[line.provider].append(line.model);
        }
        for (const QString &provider : order) {
            sectionLabel(AiProvider::displayName(provider));
            FlowLayout *flow = nullptr;
            QWidget *wrap = chipWrap(m_body, &flow);
            wrap->setObjectName(u"personaModels_"_s + provider);
            for (const QString &model : models.value(provider)) {
                QLabel *chip =
                    label(model, t.text.labelLarge.withWeight(QFont::Bold), t.colors.brand, wrap);
                chip->setContentsMargins(aiBehaviourMetrics().modelChipPadding);
                fillBackground(chip, t.colors.tintedSurface);
                flow->addWidget(chip);
            }
            m_bodyColumn->addWidget(wrap);
        }
    }
    // Takes up the spare height when the content is shorter than the view, so the sections stay at
    // the top.
    m_bodyColumn->addStretch(1);
}

// Collects what differs from the initial values; a field left unset is unchanged. The profile id
// and type are the exception and are filled in regardless, so their presence says nothing about a
// change.
BotBehaviorSave BotBehaviorSelectorSideSheet::pendingSave() const
{
    const bool individual = isIndividualMode();
    const QString name = m_name.trimmed();
    BotBehaviorSave save;
    if (m_initialSelections.value(kPersonaGender) != m_selections.value(kPersonaGender) &&
        m_selections.contains(kPersonaGender))
        save.gender = m_selections.value(kPersonaGender);
    // The initial name was trimmed on loading, so two trimmed texts are compared. A name that was
    // emptied counts as a difference here and is held back by updateButtonState().
    if (name != m_initialName)
        save.name = name;
    save.profileId = m_profileId;
    save.profileType = m_profileType;
    // Compares the tones without regard to order: lists of equal length in which each current tone
    // was there before are the same. "warm, brief" against "brief, warm" is no change; "warm"
    // against "calm" is one.
    const bool tonesChanged =
        m_tones.size() != m_initialTones.size() ||
        std::any_of(m_tones.begin(), m_tones.end(),
                    [this](const QString &tone) { return !m_initialTones.contains(tone); });
    // Tone and working style are sent only in individual mode, because elsewhere the fields may
    // hold the company's values and not the user's.
    if (individual && tonesChanged)
        save.tone = m_tones;
    if (individual &&
        m_initialSelections.value(kPersonaWorkingStyle) != m_selections.value(kPersonaWorkingStyle))
        save.workingStyle = m_selections.value(kPersonaWorkingStyle);
    return save;
}

// Goes by the same result that save() sends, so the button and the request agree. The avatar needs
// its own comparison of ids, as pendingSave() fills in the profile even when it is unchanged.
bool BotBehaviorSelectorSideSheet::hasChanges() const
{
    const BotBehaviorSave save = pendingSave();
    return m_profileId != m_initialProfileId || save.gender || save.name || save.tone ||
           save.workingStyle;
}

// Saving needs a name that isn't blank, at least one change and no save under way. render() calls
// this after each rebuild, and save() calls it directly so that the button reacts at once.
void BotBehaviorSelectorSideSheet::updateButtonState()
{
    m_update->setLoading(m_saving);
    m_update->setEnabled(!m_name.trimmed().isEmpty() && hasChanges() && !m_saving);
}

// Replaces the earlier value under the same key, which makes each category a single choice. The
// scheduled render then moves the mark and judges the button again.
void BotBehaviorSelectorSideSheet::select(const QString &key, const QString &value)
{
    m_selections.insert(key, value);
    m_binding.schedule();
}

void BotBehaviorSelectorSideSheet::selectTone(const QString &value)
{
    // The pick replaces the whole list, so several saved tones become one: "warm, brief" turns
    // into "calm" after a tap on "calm".
    m_tones = {value};
    m_binding.schedule();
}

void BotBehaviorSelectorSideSheet::setName(const QString &name)
{
    m_name = name;
    m_binding.schedule();
}

// Opens the picker with the current picture and takes over its answer later, when this sheet may
// already be closed; the guarded pointer detects that.
void BotBehaviorSelectorSideSheet::openAvatarPicker()
{
    QPointer<BotBehaviorSelectorSideSheet> self(this);
    startDetached(
        ChangeAvatarSideSheet::show(this, m_container, m_profileId, m_avatarUrl, m_profileType),
        this, [self](const std::optional<ChangeAvatarResult> &result) {
            // Closing without a pick or picking the picture already shown changes nothing. The
            // comparison is by address, not by id.
            if (!self || !result || result->url == self->m_avatarUrl)
                return;
            // The three fields describe one picture and must change together, since pendingSave()
            // sends the id and type while the header draws the address.
            self->m_avatarUrl = result->url;
            self->m_profileId = result->id;
            self->m_profileType = result->type;
            self->m_binding.schedule();
        });
}

void BotBehaviorSelectorSideSheet::openRename()
{
    QPointer<BotBehaviorSelectorSideSheet> self(this);
    startDetached(EditNameSideSheet::show(this, m_name), this,
                  [self](const std::optional<QString> &name) {
                      // No name means that the sheet was closed by its back button, and the
                      // current name stays. A name that does arrive is already trimmed and not
                      // blank.
                      if (self && name)
                          self->setName(*name);
                  });
}

// Sends the pending changes and closes the sheet on success; on failure the sheet stays open with
// its edits. The sheet may be destroyed during the wait, so everything after it that touches a
// member or a widget first has to check self.
QCoro::Task<> BotBehaviorSelectorSideSheet::save()
{
    // Keeps a second call from sending the same changes while the first is still waiting.
    if (m_saving)
        co_return;
    m_saving = true;
    updateButtonState();
    QPointer<BotBehaviorSelectorSideSheet> self(this);
    // Taken as a local before the wait, because m_container can't be reached through a sheet that
    // no longer exists.
    ProviderContainer &container = m_container;
    // The shared pointer is held in the coroutine, which keeps the service alive until its answer
    // is in.
    const std::shared_ptr<AiApiService> service = container.read(aiApiServiceProvider);
    // pendingSave() is evaluated here, before the wait, so the request carries the fields as they
    // stood when saving began.
    auto saving = service->saveBotBehavior(pendingSave());
    const Result<BotBehavior> result = co_await std::move(saving);
    if (const Failure *failure = result.failure()) {
        logPersonaSave(false, failure->message.size());
        AppToast::Options error;
        error.isError = true;
        AppToast::show(failure->message, error);
        // The message appears even if the sheet is gone; only a sheet that still exists gets its
        // button back for another try.
        if (self) {
            m_saving = false;
            updateButtonState();
        }
        co_return;
    }
    logPersonaSave(true, 0);
    // The saved behaviour is now out of date for whoever reads it, so this happens whether or not
    // the sheet is still open. Fields already hydrated here aren't filled again.
    container.invalidate(botBehaviorResponseProvider);
    AppToast::Options success;
    success.isSuccess = true;
    // The translated text is looked up through the sheet, so a fixed English one stands in when
    // the sheet is gone.
    AppToast::show(self ? AppLocalizations::of(this).askBehaviorSaved()
                        : u"Bot behavior saved successfully"_s,
                   success);
    if (!self)
        co_return;
    m_saving = false;
    if (Navigator *navigator = Navigator::of(this))
        navigator->popRoute(navigator->routeOf(this));
}

} // namespace tavrin

#include "moc_bot_behavior_selector_side_sheet.cpp"
