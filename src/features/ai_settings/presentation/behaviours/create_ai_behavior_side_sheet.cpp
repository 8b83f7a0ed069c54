/*
 * Builds one sheet that either creates an AI behaviour in two steps or edits an existing one on a
 * single page, depending on whether an initial record was passed in. The constructor lays out the
 * lasting widgets once; after that, a change in a bound provider runs render(), which refreshes
 * texts and rebuilds chips, models, panel and footer from the form notifier's state. Controls
 * write to that notifier and never to each other, so the state is the one source for what is
 * shown. Writes that a render itself calls for are queued on a zero timer. Saving and deactivating
 * are coroutines that close the sheet only if it still exists when they resume.
 */
#include "features/ai_settings/presentation/behaviours/create_ai_behavior_side_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/ai_settings/domain/ai_provider.h"
#include "features/ai_settings/domain/ai_settings_providers.h"
#include "features/ai_settings/domain/behaviours/ai_behavior_providers.h"
#include "features/ai_settings/domain/behaviours/persona_providers.h"
#include "features/ai_settings/presentation/behaviours/ai_behavior_manager_view.h"
#include "features/ai_settings/presentation/behaviours/ai_behaviour_metrics.h"
#include "features/ai_settings/presentation/behaviours/ai_behaviour_view_parts.h"
#include "features/ai_settings/presentation/behaviours/behavior_chip.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_divider.h"
#include "shared/controls/common_radio.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/common_switch.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_text_field.h"
#include "shared/layout/flow_layout.h"
#include "shared/layout/screen_size_util.h"
#include "shared/menus/common_select_dropdown.h"
#include "shared/permissions/permission_gate.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/disconnected_view.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/numbers/token_amount_formatter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Indexes m_labels, which the header fixes at five slots, so a new entry needs a larger array too.
// The constructor creates the labels in one loop, and renderIdentity() gives each its text.
enum Label : quint8 { kName, kTone, kStyle, kUsage, kInstructions };

// Empties a row so that a render can fill it again. takeAt(0) moves the remaining items up, so the
// loop ends when nothing is left. It does not descend into nested layouts: a row put in directly
// would leave its widgets behind, which is why renderBrain() wraps its heading row in a widget.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // Hidden at once: a nested event loop may not run the deletion soon.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // Deferred because a rebuild can start from a click on one of these widgets, which
            // must outlive its own signal handler.
            widget->deleteLater();
        }
        // Frees only the layout's item, not the widget it refers to. For a stretch, which has no
        // widget, this is all there is to free.
        delete item;
    }
}

// A provider to choose: its icon above its name, framed in its brand colour
// while selected, faded and inert while its key is not connected.
class ProviderChip final : public QAbstractButton {
public:
    // Selection is fixed at construction: there is no setter, and renderBrain() replaces the chips
    // when the form's provider changes.
    ProviderChip(QString provider, bool selected, bool enabled, std::function<void()> tap,
                 QWidget *parent)
        : QAbstractButton(parent)
        , m_provider(std::move(provider))
        , m_selected(selected)
    {
        setObjectName(u"aiBehaviorProvider_"_s + m_provider);
        setEnabled(enabled);
        setAccessibleName(AiProviderLabels::localizedName(m_provider));
        if (enabled)
            setCursor(Qt::PointingHandCursor);
        // Routed through clicked, so a disabled chip never calls tap and a provider without a
        // connected key cannot be chosen from here.
        connect(this, &QAbstractButton::clicked, this, std::move(tap));
    }
    [[nodiscard]] bool isSelected() const { return m_selected; }
    // The size comes from the metrics and not from the name, so chips ask for the same size
    // however long the provider's name is.
    [[nodiscard]] QSize sizeHint() const override
    {
        return QSize(aiBehaviourMetrics().providerChipWidth,
                     aiBehaviourMetrics().providerChipHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        const AiBehaviourMetrics &m = aiBehaviourMetrics();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Opacity affects only what is drawn after it, so it has to be set before the frame, the
        // icon and the text for the whole chip to fade.
        if (!isEnabled())
            painter.setOpacity(m.disabledOpacity);
        const QColor brand = AiProviderLabels::brandColor(m_provider);
        // Comes to spacing.xxs + 1 when selected and 1 otherwise: with an xxs of 2, the selected
        // frame is 3 wide.
        const qreal border = m_selected ? 2 * t.spacing.xxs / 2.0 + 1 : 1;
        painter.setPen(QPen(m_selected ? brand : t.dividerColor, border));
        painter.setBrush(m_selected ? AppColors::withAlpha(brand, 0.1) : t.scheme.surface);
        // A pen strokes half its width on each side of the path. Insetting by the full width keeps
        // the frame inside the widget: at width 3 the path lies 3 in, and the stroke covers 1.5 to
        // 4.5, so nothing is cut off at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(border, border, -border, -border),
                                t.radius.md, t.radius.md);
        // Centred across the chip and placed spacing.md from the top: a chip 100 wide with an icon
        // of 24 puts its left edge at 38.
        const QRectF icon((width() - m.providerIcon) / 2.0, t.spacing.md, m.providerIcon,
                          m.providerIcon);
        CommonSvg::paint(painter, icon, AiProvider::svgIconForProvider(m_provider), std::nullopt);
        painter.setPen(t.colors.primaryText);
        painter.setFont(t.font(t.text.labelMedium));
        // The name gets whatever height is left under the icon and its gap, aligned to the top of
        // that area, so a taller chip adds room below the text and does not move it.
        painter.drawText(QRect(0, int(icon.bottom()) + t.spacing.xs, width(),
                               height() - int(icon.bottom()) - t.spacing.xs),
                         Qt::AlignHCenter | Qt::AlignTop,
                         AiProviderLabels::localizedName(m_provider));
    }

private:
    QString m_provider;
    bool m_selected;
};

} // namespace

CreateAiBehaviorSideSheet::CreateAiBehaviorSideSheet(ProviderContainer &container,
                                                     std::optional<CompanyAiBehavior> initial,
                                                     QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_initial(std::move(initial))
{
    setObjectName(u"createAiBehaviorSheet"_s);
    const AppTheme &t = theme();
    // Measured once, from the top-level window and not from the sheet, which has no final size
    // yet. Resizing the window later does not switch an open sheet between the wide and the narrow
    // arrangement.
    m_wide = ScreenSizeUtil::isDesktopSize(parent ? parent->window() : this);
    // The empty callbacks do nothing by design. These subscriptions are held so that the form
    // state and the submit state stay watched for as long as the sheet lives; the redrawing is
    // done by m_binding.
    m_keepForm =
        m_container.listen(aiBehaviorFormUiProvider(key()), [](const AiBehaviorFormUiState &) {});
    m_keepSubmit = m_container.listen(aiBehaviorFormProvider, [](const AiBehaviorCallState &) {});

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    outer->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(t.spacing.xl, t.spacing.lg, t.spacing.xl, t.spacing.lg);
    m_title = ai_behaviour_view::label(u"createAiBehaviorTitle"_s, t.text.subtitle,
                                       t.colors.primaryText, this);
    header->addWidget(m_title, 1);
    auto *closeIcon = new ai_behaviour_view::IconAction(
        u"assets/svgs/cross_icon.svg"_s, t.iconSize.md, std::nullopt, [this] { close(); }, this);
    closeIcon->setObjectName(u"createAiBehaviorClose"_s);
    header->addWidget(closeIcon);
    outer->addLayout(header);
    outer->addWidget(new CommonDivider(std::nullopt, this));

    if (!m_initial) {
        m_stepper = new QWidget(this);
        auto *steps = new QHBoxLayout(m_stepper);
        steps->setContentsMargins(t.spacing.xl, t.spacing.md, t.spacing.xl, t.spacing.md);
        m_stepOne = ai_behaviour_view::label(u"createAiBehaviorStepOne"_s, t.text.labelLarge,
                                             t.colors.brand, m_stepper);
        m_stepTwo = ai_behaviour_view::label(u"createAiBehaviorStepTwo"_s, t.text.labelLarge,
                                             t.hintColor, m_stepper);
        steps->addWidget(m_stepOne);
        steps->addWidget(new CommonDivider(std::nullopt, m_stepper), 1);
        steps->addWidget(m_stepTwo);
        outer->addWidget(m_stepper);
    }

    // The identity fields: kept for the sheet's life so typed text survives
    // every render.
    m_identity = new QWidget(this);
    auto *identity = new QVBoxLayout(m_identity);
    identity->setContentsMargins(t.spacing.xl, t.spacing.lg, t.spacing.xl, t.spacing.lg);
    identity->setSpacing(t.spacing.sm);
    // Bound by reference to the pointer, so each pass stores the new label in its slot of
    // m_labels. They have to exist before the addWidget() calls below, which place them between
    // the fields.
    for (QLabel *&label : m_labels)
        label = ai_behaviour_view::label(u"createAiBehaviorLabel"_s, t.text.labelLarge, t.hintColor,
                                         m_identity);
    CommonTextField::Options name;
    name.initialValue = m_initial ? m_initial->name : QString();
    m_name = new CommonTextField(name, m_identity);
    m_name->setObjectName(u"createAiBehaviorName"_s);
    identity->addWidget(m_labels[kName]);
    identity->addWidget(m_name);
    identity->addWidget(m_labels[kTone]);
    m_tones = new FlowLayout(Qt::AlignLeft, t.spacing.sm);
    identity->addLayout(m_tones);
    identity->addWidget(m_labels[kStyle]);
    m_styles = new FlowLayout(Qt::AlignLeft, t.spacing.sm);
    identity->addLayout(m_styles);
    identity->addWidget(m_labels[kUsage]);
    CommonSelectDropdown::Options usage;
    usage.onChanged = [this](const CommonSelectOption &option) {
        form().setUsageLimit(option.value);
    };
    m_usage = new CommonSelectDropdown(usage, m_identity);
    m_usage->setObjectName(u"createAiBehaviorUsage"_s);
    identity->addWidget(m_usage);
    identity->addWidget(m_labels[kInstructions]);
    CommonTextField::Options instructions;
    instructions.initialValue = m_initial ? m_initial->instruction : QString();
    instructions.maxLines = aiBehaviourMetrics().instructionLines;
    m_instructions = new CommonTextField(instructions, m_identity);
    m_instructions->setObjectName(u"createAiBehaviorInstructions"_s);
    // May be null, so every later use of m_instructionsEdit is guarded.
    m_instructionsEdit = m_instructions->textEdit();
    identity->addWidget(m_instructions);
    identity->addStretch(1);
    // Connected after the initial text was set, so that text does not count as typing. The
    // comparison drops changes the form already holds; without it, text that matches the state
    // would be written back and could set off another render.
    connect(m_name->lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != form().state().name)
            form().setName(text);
    });
    if (m_instructionsEdit)
        connect(m_instructionsEdit, &QPlainTextEdit::textChanged, this, [this] {
            const QString text = m_instructionsEdit->toPlainText();
            if (text != form().state().description)
                form().setDescription(text);
        });

    m_brain = new QWidget(this);
    auto *brain = new QVBoxLayout(m_brain);
    brain->setContentsMargins(t.spacing.xl, t.spacing.lg, t.spacing.xl, t.spacing.lg);
    brain->setSpacing(t.spacing.md);
    m_providers = new FlowLayout(Qt::AlignLeft, t.spacing.sm);
    brain->addLayout(m_providers);
    m_models = new QVBoxLayout;
    m_models->setSpacing(t.spacing.sm);
    brain->addLayout(m_models);
    brain->addStretch(1);

    m_info = new QWidget(this);
    m_info->setObjectName(u"createAiBehaviorInfo"_s);
    // A plain child widget does not paint its palette's Window colour by itself. Without this, the
    // tint that renderInfo() sets would not show.
    m_info->setAutoFillBackground(true);
    m_infoColumn = new QVBoxLayout(m_info);
    m_infoColumn->setContentsMargins(t.spacing.xxl, t.spacing.xxl, t.spacing.xxl, t.spacing.xxl);
    m_infoColumn->setSpacing(t.spacing.md);

    if (!m_initial) {
        // One step at a time, its fields beside the panel that explains it.
        m_pages = new QStackedWidget(this);
        // The order is a contract with render(), which selects index 0 for the identity step and
        // index 1 for the brain step.
        m_pages->addWidget(ai_behaviour_view::scrolling(m_identity, m_pages));
        m_pages->addWidget(ai_behaviour_view::scrolling(m_brain, m_pages));
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(m_pages, 1);
        row->addWidget(m_info, 1);
        // On a narrow window the fields take the full width and the panel stays hidden, though
        // renderInfo() still fills it.
        m_info->setVisible(m_wide);
        outer->addLayout(row, 1);
    } else {
        // The panel is never added to a layout when editing. Hidden here, with m_pages left null,
        // it makes renderInfo() return early.
        m_info->hide();
        m_editStatus = new QWidget(this);
        m_editStatusColumn = new QVBoxLayout(m_editStatus);
        // The status area and the content both take the stretch, because render() shows just one
        // of them at a time: the status until the detail has a value, the content from then on.
        outer->addWidget(m_editStatus, 1);
        m_editContent = new QWidget(this);
        // The casts give both branches one type, which the conditional operator needs since
        // neither layout class converts to the other. Wide windows put identity and brain side by
        // side, narrow ones stack them.
        QBoxLayout *both = m_wide ? static_cast<QBoxLayout *>(new QHBoxLayout(m_editContent))
                                  : static_cast<QBoxLayout *>(new QVBoxLayout(m_editContent));
        both->setContentsMargins(QMargins());
        both->addWidget(ai_behaviour_view::scrolling(m_identity, m_editContent), 1);
        both->addWidget(new CommonDivider(std::nullopt, m_editContent));
        both->addWidget(ai_behaviour_view::scrolling(m_brain, m_editContent), 1);
        outer->addWidget(m_editContent, 1);
    }

    outer->addWidget(new CommonDivider(std::nullopt, this));
    m_footer = new QWidget(this);
    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(t.spacing.xl, t.spacing.md, t.spacing.xl, t.spacing.lg);
    outer->addWidget(m_footer);

    // Bound last, because render() uses the labels, rows and footer built above. Only an edit
    // watches the detail provider, as a new behaviour has no id to load. The models provider is
    // missing from both lists since its key changes with the chosen provider; renderBrain()
    // subscribes to it on its own.
    if (m_initial)
        m_binding = bindView(
            this, m_container, [this] { render(); }, aiBehaviorFormUiProvider(key()),
            aiBehaviorFormProvider, quotaOptionsProvider, botBehaviorOptionsProvider,
            aiProvidersProvider, aiBehaviorDetailProvider(key()));
    else
        m_binding = bindView(
            this, m_container, [this] { render(); }, aiBehaviorFormUiProvider(key()),
            aiBehaviorFormProvider, quotaOptionsProvider, botBehaviorOptionsProvider,
            aiProvidersProvider);
}

CreateAiBehaviorSideSheet::~CreateAiBehaviorSideSheet() = default;

// Selects the form state this sheet works on. An edit uses the record's id and a new behaviour the
// default-constructed string, so editing one record does not share its form state with another.
QString CreateAiBehaviorSideSheet::key() const
{
    return m_initial ? m_initial->id : QString();
}

// Looked up on each call and not cached. m_keepForm holds the same key, so the state stays watched
// between calls.
AiBehaviorFormUiNotifier &CreateAiBehaviorSideSheet::form() const
{
    return m_container.read(aiBehaviorFormUiProvider(key()).notifier());
}

QLineEdit *CreateAiBehaviorSideSheet::nameEdit() const
{
    return m_name->lineEdit();
}

void CreateAiBehaviorSideSheet::close()
{
    ai_behaviour_view::closeRouteOf(this);
}

// Copies the loaded record into the fields and the form, at most once per sheet. Later answers
// from the detail provider, for instance after a refetch, therefore cannot overwrite what the user
// has typed since.
void CreateAiBehaviorSideSheet::seedOnce()
{
    if (m_seeded || !m_initial)
        return;
    const AsyncValue<CompanyAiBehavior> &detail = m_container.read(aiBehaviorDetailProvider(key()));
    const AsyncValue<QList<QuotaOption>> &quotas = m_container.read(quotaOptionsProvider);
    // Waits for the quotas as well, because seedFromDetail() takes the options along with the
    // record. Only loading holds it back: if the quotas failed, seeding goes ahead with an empty
    // list, so the form still gets its values.
    if (!detail.value() || quotas.isLoading())
        return;
    // Set before the timer is queued, not inside it. Otherwise a second render arriving before the
    // timer fires would queue the seeding again.
    m_seeded = true;
    const CompanyAiBehavior seed = *detail.value();
    const QList<QuotaOption> options = quotas.value() ? *quotas.value() : QList<QuotaOption>{};
    QPointer<CreateAiBehaviorSideSheet> alive(this);
    // Called from render(), so the writes wait for the event loop and do not change the form in
    // the middle of drawing it. The record and the options are captured by value, since the
    // provider's data may have moved on by then.
    QTimer::singleShot(0, this, [this, alive, seed, options] {
        if (!alive)
            return;
        // The fields are set first, and their textChanged handlers may already write to the form.
        // seedFromDetail() runs after them, so the seeding has the last word.
        m_name->lineEdit()->setText(seed.name);
        if (m_instructionsEdit)
            m_instructionsEdit->setPlainText(seed.instruction);
        form().seedFromDetail(seed, options);
    });
}

// Brings every visible part in line with the providers. It can run at any time and any number of
// times, so whatever it calls must either rebuild from scratch or guard itself, as seedOnce()
// does.
void CreateAiBehaviorSideSheet::render()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const AiBehaviorFormUiState &state = form().state();
    m_title->setText(m_initial ? l10n.aiBehEditTitle() : l10n.aiBehCreateTitle());
    // Non-null only when creating, which also guarantees that m_stepOne and m_stepTwo exist.
    if (m_pages) {
        const bool brain = state.currentStep == AiBehaviorFormStep::aiBrain;
        m_pages->setCurrentIndex(brain ? 1 : 0);
        const AppTheme &t = theme();
        m_stepOne->setText(m_wide ? u"1  "_s + l10n.aiBehIdentity() : l10n.aiBehStep() + u" 1"_s);
        m_stepTwo->setText(m_wide ? u"2  "_s + l10n.aiBehAiBrain() : l10n.aiBehStep() + u" 2"_s);
        // Only the second step changes colour. The first keeps the brand colour it was built with,
        // because it is either current or already done.
        QPalette two = m_stepTwo->palette();
        two.setColor(QPalette::WindowText, brain ? t.colors.brand : t.hintColor);
        m_stepTwo->setPalette(two);
    }
    if (m_initial) {
        // Returns without effect until the detail and the quotas are there, so each render simply
        // tries again.
        seedOnce();
        const AsyncValue<CompanyAiBehavior> &detail =
            m_container.read(aiBehaviorDetailProvider(key()));
        clearLayout(m_editStatusColumn);
        // The value alone decides: as long as one is held the form stays up, and the error or
        // loading view appears only when there is nothing to edit.
        const bool ready = detail.value() != nullptr;
        m_editContent->setVisible(ready);
        m_editStatus->setVisible(!ready);
        if (!ready) {
            if (const Failure *failure = detail.failure())
                m_editStatusColumn->addWidget(new ListErrorView(
                    *failure, [this] { m_container.invalidate(aiBehaviorDetailProvider(key())); },
                    false, m_editStatus));
            else
                m_editStatusColumn->addWidget(AppLoadingIndicator::centered(35, m_editStatus));
        }
    }
    renderIdentity();
    renderBrain();
    renderInfo();
    renderFooter();
    const AiBehaviorCallState &submitting = m_container.read(aiBehaviorFormProvider);
    // Compared with the last recorded error so that a render caused by something else, such as a
    // keystroke, does not show the same toast again. Recording an empty error afterwards lets an
    // identical failure of a later attempt be announced.
    if (submitting.error && submitting.error != m_shownError) {
        AppToast::show(AppLocalizationsExt::resolve_api_error(l10n, *submitting.error),
                       ai_behaviour_view::errorToast());
        m_container.read(aiBehaviorFormProvider.notifier()).clearError();
    }
    m_shownError = submitting.error;
}

// Refreshes the texts, chips and limits around the two text fields but never sets the fields'
// content, so a render does not disturb the cursor or the text being typed.
void CreateAiBehaviorSideSheet::renderIdentity()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const AppTheme &t = theme();
    const AiBehaviorFormUiState &state = form().state();
    m_labels[kName]->setText(l10n.aiBehName());
    m_labels[kTone]->setText(l10n.aiBehTone());
    m_labels[kStyle]->setText(l10n.aiBehWorkingStyle());
    m_labels[kUsage]->setText(l10n.aiBehUsageLimits());
    m_labels[kInstructions]->setText(l10n.aiBehInstructions());
    for (const int emphasised : {int(kTone), int(kStyle)}) {
        QPalette palette = m_labels[emphasised]->palette();
        palette.setColor(QPalette::WindowText, t.colors.brand);
        m_labels[emphasised]->setPalette(palette);
        m_labels[emphasised]->setFont(t.font(t.text.labelLarge.withWeight(QFont::DemiBold)));
    }
    m_name->lineEdit()->setPlaceholderText(l10n.aiBehName());
    if (m_instructionsEdit)
        m_instructionsEdit->setPlaceholderText(l10n.aiBehInstructions());

    const AsyncValue<BotBehaviorOptionsResponse> &options =
        m_container.read(botBehaviorOptionsProvider);
    // A named local and not a temporary, because loaded is a reference that may point at it. While
    // the options are loading or have failed, both rows are thus built from an empty response.
    const BotBehaviorOptionsResponse none;
    const BotBehaviorOptionsResponse &loaded = options.value() ? *options.value() : none;
    // Fills one row; the tone flag picks both the setter and the object name prefix. With nothing
    // selected the optional equals no option value, so no chip is marked.
    const auto chips = [this](FlowLayout *row, const QList<BotBehaviorOption> &choices,
                              const std::optional<QString> &selected, bool tone) {
        clearLayout(row);
        for (const BotBehaviorOption &option : choices) {
            // The value is copied into the handler, since the chip outlives this loop and the
            // response it was read from may be replaced.
            auto *chip = new BehaviorChip(
                option.label, botBehaviorEmojiFor(option.value), selected == option.value,
                BehaviorChipStyle::editor(),
                [this, value = option.value, tone] {
                    tone ? form().setTone(value) : form().setWorkingStyle(value);
                },
                false, m_identity);
            chip->setObjectName((tone ? u"aiBehaviorTone_"_s : u"aiBehaviorStyle_"_s) +
                                option.value);
            row->addWidget(chip);
        }
    };
    chips(m_tones, loaded.optionsFor(u"tone"_s), state.tone, true);
    chips(m_styles, loaded.optionsFor(u"working_style"_s), state.workingStyle, false);

    const AsyncValue<QList<QuotaOption>> &quotas = m_container.read(quotaOptionsProvider);
    QList<CommonSelectOption> choices;
    std::optional<QString> chosen;
    const QList<QuotaOption> list = quotas.value() ? *quotas.value() : QList<QuotaOption>{};
    // An option without an amount is shown as unlimited. The selection is matched by key, while
    // the dropdown is given the text to show; a stored key that is no longer offered leaves chosen
    // empty, and the hint's text is all there is to go by.
    for (const QuotaOption &option : list) {
        const QString text =
            option.value ? TokenAmountFormatter::compact(*option.value) : l10n.aiBehUnlimited();
        choices.append(CommonSelectOption{option.key, text, {}});
        if (state.usageLimit == option.key)
            chosen = text;
    }
    m_usage->setHint(l10n.aiBehUsageLimits());
    m_usage->setOptions(choices);
    m_usage->setSelectedLabel(chosen);
    m_usage->setLoading(quotas.isLoading());
    // A new behaviour starts with the first limit; an edit once it is seeded.
    if (!state.usageLimit && !list.isEmpty() && (!m_initial || form().isSeeded())) {
        QPointer<CreateAiBehaviorSideSheet> alive(this);
        const QString first = list.first().key;
        // Deferred so that the form does not change during its own render. Several renders may
        // queue this before the first one fires, and the user may pick a limit meanwhile, so the
        // limit is checked again and an existing choice is kept.
        QTimer::singleShot(0, this, [this, alive, first] {
            if (alive && !form().state().usageLimit)
                form().setUsageLimit(first);
        });
    }
}

// Rebuilds the provider chips and, below them, the models of the chosen one. It runs both from
// render() and by itself when the models' answer changes, so it must not rely on the other render
// methods having run first.
void CreateAiBehaviorSideSheet::renderBrain()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const AppTheme &t = theme();
    const AiBehaviorFormUiState &state = form().state();
    clearLayout(m_providers);
    // The session's one provider list: the built-ins until the service's came.
    const QList<AiProvider> providers = m_container.read(aiProvidersProvider).providers;
    for (const AiProvider &provider : providers) {
        m_providers->addWidget(new ProviderChip(
            provider.provider, state.provider == provider.provider, provider.keyConnected,
            [this, key = provider.provider] { form().setProvider(key); }, m_brain));
    }
    clearLayout(m_models);
    // The shown provider's models stay watched while it is shown, so their
    // answer is not dropped and fetched again on every render.
    const std::optional<QString> watched =
        state.provider && state.providerEnabled(*state.provider) ? state.provider : std::nullopt;
    if (watched != m_modelsFor) {
        m_keepModels.close();
        // Recorded before listening, so a render that happens during the call finds nothing
        // changed and does not subscribe a second time.
        m_modelsFor = watched;
        if (watched)
            m_keepModels = m_container.listen(aiBehaviorModelsProvider(*watched),
                                              [this](const AsyncValue<QStringList> &) {
                                                  QPointer<CreateAiBehaviorSideSheet> alive(this);
                                                  // Redraws only this part, and only after the
                                                  // notification has ended, because the rebuild
                                                  // removes widgets such as the error view whose retry
                                                  // may have caused it.
                                                  QTimer::singleShot(0, this, [this, alive] {
                                                      if (alive)
                                                          renderBrain();
                                                  });
                                              });
    }
    // Comes after the subscription update on purpose: leaving earlier would keep watching the
    // models of a provider that is no longer chosen.
    if (!state.provider)
        return;
    // Copied because the handlers below keep the name after this render, when the form's state may
    // hold another one.
    const QString provider = *state.provider;
    auto *heading = new QWidget(m_brain);
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(QMargins());
    auto *title = ai_behaviour_view::label(u"aiBehaviorModelsHeading"_s,
                                           t.text.labelLarge.withWeight(QFont::DemiBold),
                                           t.colors.brand, heading);
    title->setText(AiProviderLabels::localizedName(provider) + l10n.aiBehModels());
    row->addWidget(title, 1);
    const bool on = state.providerEnabled(provider);
    CommonSwitch::Options look;
    look.onLabel = l10n.aiBehActive();
    look.offLabel = l10n.aiBehInactive();
    auto *toggle = new CommonSwitch(
        on, [this, provider](bool value) { form().setProviderEnabled(provider, value); }, look,
        heading);
    toggle->setObjectName(u"aiBehaviorProviderSwitch"_s);
    row->addWidget(toggle);
    m_models->addWidget(heading);
    // The heading and its switch are already in place, so a provider that is off can still be
    // switched on again; just its models are left out.
    if (!on)
        return;
    const AsyncValue<QStringList> &models = m_container.read(aiBehaviorModelsProvider(provider));
    // Failure is tested before the value, so an error replaces the list. With neither a failure
    // nor a value the models are still on their way and the indicator is shown.
    if (const Failure *failure = models.failure()) {
        // The picker stays empty: no model is offered until a retry answers.
        auto *error = new ListErrorView(
            *failure,
            [this, provider] { m_container.invalidate(aiBehaviorModelsProvider(provider)); }, true,
            m_brain);
        error->setObjectName(u"aiBehaviorModelsError"_s);
        m_models->addWidget(error);
        return;
    }
    if (!models.value()) {
        m_models->addWidget(AppLoadingIndicator::centered(35, m_brain));
        return;
    }
    for (const QString &model : *models.value()) {
        CommonRadio::Options radio;
        radio.value = model;
        radio.groupValue = state.modelKey.value_or(QString());
        radio.label = model;
        auto *choice = new CommonRadio(
            radio, [this, model](const QVariant &) { form().setModel(model); }, m_brain);
        choice->setObjectName(u"aiBehaviorModel_"_s + model);
        m_models->addWidget(choice);
    }
}

void CreateAiBehaviorSideSheet::renderInfo()
{
    // Skips the work for an edit, whose panel stays hidden. Visibility alone would not do as a
    // test: isVisible() is false until the sheet itself is on screen, so a first render of the
    // create mode would leave the panel empty.
    if (!m_info->isVisible() && m_pages == nullptr)
        return;
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const AppTheme &t = theme();
    const AiBehaviorFormUiState &state = form().state();
    QPalette palette = m_info->palette();
    palette.setColor(QPalette::Window,
                     t.isDark() ? t.colors.tintedSurface : AppColors::paleBrandTint());
    m_info->setPalette(palette);
    clearLayout(m_infoColumn);
    const bool two = state.currentStep == AiBehaviorFormStep::aiBrain;
    const auto add = [this](const QString &text, const TextStyle &style, const QColor &color) {
        auto *line = ai_behaviour_view::label(u"createAiBehaviorInfoText"_s, style, color, m_info);
        line->setWordWrap(true);
        line->setText(text);
        m_infoColumn->addWidget(line);
    };
    add(l10n.aiBehStep() + (two ? u" 2 \u00B7 "_s : u" 1 \u00B7 "_s) +
            (two ? l10n.aiBehAiBrain() : l10n.aiBehIdentity()).toUpper(),
        t.text.labelSmall, t.colors.brand);
    // The second headline ends with a provider's name, so a general phrase stands in until one is
    // chosen.
    const QString providerName = state.provider ? AiProviderLabels::localizedName(*state.provider)
                                                : l10n.aiBehThisProvider();
    add(two ? l10n.aiBehStepTwoHeadline() + providerName + u"."_s : l10n.aiBehStepOneHeadline(),
        t.text.heading, t.colors.primaryText);
    add(two ? l10n.aiBehStepTwoBody() : l10n.aiBehStepOneBody(), t.text.bodyMedium, t.hintColor);
    const QStringList bullets =
        two ? QStringList{l10n.aiBehStepTwoBullet1(), l10n.aiBehStepTwoBullet2(),
                          l10n.aiBehStepTwoBullet3()}
            : QStringList{l10n.aiBehStepOneBullet1(), l10n.aiBehStepOneBullet2(),
                          l10n.aiBehStepOneBullet3()};
    for (const QString &bullet : bullets)
        add(u"\u2022  "_s + bullet, t.text.bodyMedium, t.colors.primaryText);
    // Takes up the spare height so the lines stay together at the top. clearLayout() removes it
    // along with them, so it does not pile up over renders.
    m_infoColumn->addStretch(1);
}

void CreateAiBehaviorSideSheet::renderFooter()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const AiBehaviorFormUiState &state = form().state();
    const AiBehaviorCallState &submitting = m_container.read(aiBehaviorFormProvider);
    // The cast relies on the constructor giving m_footer a QHBoxLayout; changing the layout there
    // means changing it here.
    auto *row = static_cast<QHBoxLayout *>(m_footer->layout());
    clearLayout(row);
    // Makes the button that saves, used for both Update and Confirm. A disabled one is given an
    // empty action. The outer lambda captures by reference because it runs only within this
    // method, while the action, which outlives it, captures just this.
    const auto primary = [&](const QString &label, bool enabled, const char *name) {
        CommonButton::Options look;
        look.label = label;
        look.height = aiBehaviourMetrics().buttonHeight;
        look.loading = submitting.isLoading;
        auto *button = new CommonButton(
            look, enabled ? ButtonAction([this] { return submit(); }) : ButtonAction(), m_footer);
        button->setObjectName(QString::fromUtf8(name));
        return button;
    };
    if (m_initial) {
        row->addStretch(1);
        CommonOutlinedButton::Options look;
        look.label = l10n.aiBehDeactivate();
        look.foreground = AppColors::dangerRed();
        look.height = aiBehaviourMetrics().buttonHeight;
        // The this-> in the handler is needed: the local variable being declared here hides the
        // member function of the same name.
        auto *deactivate = new CommonOutlinedButton(
            look, [this] { startDetached(this->deactivate(), this, [] {}); }, m_footer);
        deactivate->setObjectName(u"createAiBehaviorDeactivate"_s);
        row->addWidget(
            new PermissionGate(m_container, u"delete_gem"_s, deactivate, nullptr, m_footer));
        // Needs a form that can be submitted and that differs from what was loaded, so an
        // untouched record is not saved again.
        row->addWidget(primary(l10n.aiBehUpdate(), state.canSubmit() && state.hasChanges(),
                               "createAiBehaviorUpdate"));
        return;
    }
    if (state.currentStep == AiBehaviorFormStep::identity) {
        row->addStretch(1);
        CommonButton::Options look;
        look.label = l10n.aiBehNext();
        look.height = aiBehaviourMetrics().buttonHeight;
        // Nothing in this action awaits; co_return is there to make it a coroutine returning the
        // task type. Until the identity step is complete the action is empty and the brain step
        // cannot be reached from here.
        auto *next = new CommonButton(look,
                                      state.canAdvanceFromIdentity()
                                          ? ButtonAction([this]() -> QCoro::Task<> {
                                                form().goToAiBrain();
                                                co_return;
                                            })
                                          : ButtonAction(),
                                      m_footer);
        next->setObjectName(u"createAiBehaviorNext"_s);
        row->addWidget(next);
        return;
    }
    CommonOutlinedButton::Options back;
    back.label = l10n.aiBehBack();
    back.height = aiBehaviourMetrics().buttonHeight;
    auto *backButton = new CommonOutlinedButton(
        back, [this] { form().goToIdentity(); }, m_footer);
    backButton->setObjectName(u"createAiBehaviorBack"_s);
    // Wide windows leave both buttons at their own width, pushed to opposite ends by the stretch.
    // Narrow ones give each a factor of 1, so they share the row.
    row->addWidget(backButton, m_wide ? 0 : 1);
    if (m_wide)
        row->addStretch(1);
    row->addWidget(primary(l10n.aiBehConfirm(), true, "createAiBehaviorConfirm"), m_wide ? 0 : 1);
}

// Takes a snapshot of the form before awaiting, so edits made while the call runs are not part of
// what is sent. An empty result leaves the sheet open with its entries, and a reported error
// reaches the user through render().
QCoro::Task<> CreateAiBehaviorSideSheet::submit()
{
    QPointer<CreateAiBehaviorSideSheet> alive(this);
    AiBehaviorFormUiNotifier &ui = form();
    const AiBehaviorWrite write = aiBehaviorWriteFrom(ui.state(), ui.currentQuota());
    // The notifier gets the record's id for an edit and none for a new behaviour.
    const std::optional<QString> id =
        m_initial ? std::optional<QString>(m_initial->id) : std::nullopt;
    auto call = m_container.read(aiBehaviorFormProvider.notifier()).submit(id, write);
    const std::optional<CompanyAiBehavior> saved = co_await std::move(call);
    // The sheet may have been closed and deleted during the await. The pointer is tested first,
    // because no member may be touched if it is gone.
    if (alive && saved)
        close();
}

// Opens the confirming sheet over this one and closes this one too when that reports success;
// cancelling returns to the edit with everything in place. It is handed the record the sheet was
// opened with, not the values typed since.
QCoro::Task<> CreateAiBehaviorSideSheet::deactivate()
{
    if (!m_initial)
        co_return;
    QPointer<CreateAiBehaviorSideSheet> alive(this);
    auto shown = DeactivateAiBehaviorSideSheet::show(this, m_container, *m_initial);
    const bool done = co_await std::move(shown);
    if (alive && done)
        close();
}

// Without a context there is no window to attach to, so the task completes at once and nothing is
// shown. The container is kept by reference and has to outlive the sheet.
QCoro::Task<> CreateAiBehaviorSideSheet::show(QWidget *context, ProviderContainer &container,
                                              std::optional<CompanyAiBehavior> initial)
{
    if (!context)
        co_return;
    auto *sheet = new CreateAiBehaviorSideSheet(container, std::move(initial), context);
    // Tests the same window as the constructor does through its parent, so the width chosen here
    // and the arrangement inside the sheet agree.
    const bool wide = ScreenSizeUtil::isDesktopSize(context->window());
    AppSideSheet::RightOptions options;
    options.sheetBorderRadius = aiBehaviourMetrics().sheetRadius;
    auto shown = AppSideSheet::right(
        sheet, context, wide ? aiBehaviourMetrics().editorWidth : context->window()->width(),
        options);
    co_await std::move(shown);
}

} // namespace tavrin

#include "moc_create_ai_behavior_side_sheet.cpp"
