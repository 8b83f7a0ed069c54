#include "features/ai_settings/presentation/voice_ai_page.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/ai_settings/domain/voice_providers.h"
#include "features/ai_settings/presentation/ai_disconnect_sheet.h"
#include "features/ai_settings/presentation/ai_settings_metrics.h"
#include "features/ai_settings/presentation/ai_terms.h"
#include "features/ai_settings/presentation/ai_view_parts.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/elided_label.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_text_field.h"
#include "shared/layout/common_app_bar.h"
#include "shared/layout/flow_layout.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

} // namespace

VoiceAiPage::VoiceAiPage(ProviderContainer &container, bool embedded, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(u"voiceAiPage"_s);
    m_content = ai_view::pageFrame(this, embedded, AppLocalizations::of(parent).aiProvVoiceTitle());
    m_stateSub = m_container.listen(voiceProvidersProvider,
                                    [this](const VoiceProvidersState &state) { onState(state); });
    m_binding = bindView(
        this, m_container, [this] { render(); }, voiceProvidersProvider);
}

VoiceAiPage::~VoiceAiPage() = default;

void VoiceAiPage::paintEvent(QPaintEvent *)
{
    ai_view::paintPageGround(this);
}

void VoiceAiPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Crossing the desktop size changes the cards' and buttons' form.
    if (m_renderedWide && *m_renderedWide != ai_view::isWide(this))
        render();
}

void VoiceAiPage::onState(const VoiceProvidersState &state)
{
    if (state.error && state.error != m_shownError && state.hasData)
        AppToast::show(
            AppLocalizationsExt::resolve_api_error(AppLocalizations::of(this), *state.error),
            errorToast());
    m_shownError = state.error;
}

void VoiceAiPage::render()
{
    m_renderedWide = ai_view::isWide(this);
    QVBoxLayout *layout = ai_view::freshBody(m_body, m_content, this);
    m_body->setObjectName(u"voiceAiBody"_s);
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const VoiceProvidersState &state = m_container.read(voiceProvidersProvider);
    if (ai_view::showFirstLoad(layout, m_body, state.hasData, state.isLoading, [this] {
            startDetached(m_container.read(voiceProvidersProvider.notifier()).loadConfigs());
        }))
        return;
    auto *scrolled = new QWidget;
    auto *column = new QVBoxLayout(scrolled);
    column->setContentsMargins(QMargins());
    column->setSpacing(t.spacing.lg);
    QList<VoiceProvider> active;
    QList<VoiceProvider> others;
    for (const VoiceProvider &entry : state.providers)
        (entry.isActive() ? active : others).append(entry);
    if (active.isEmpty()) {
        column->addWidget(new AiTermsCard(scrolled));
    } else {
        column->addWidget(ai_view::heading(l10n.aiProvActiveVoiceApi(), scrolled));
        for (const VoiceProvider &entry : active)
            column->addWidget(activeCard(entry, scrolled));
    }
    column->addWidget(ai_view::heading(l10n.aiProvVoiceServices(), scrolled));
    auto *cards = new QWidget(scrolled);
    cards->setObjectName(u"voiceServiceCards"_s);
    auto *flow = new FlowLayout(Qt::AlignLeft, t.spacing.lg, cards);
    flow->setContentsMargins(QMargins());
    for (const VoiceProvider &entry : others)
        flow->addWidget(serviceCard(entry, cards));
    column->addWidget(cards);
    if (!active.isEmpty())
        column->addWidget(aiTermsLink([this] { openTermsSheet(); }, scrolled), 0, Qt::AlignLeft);
    column->addStretch(1);
    layout->addWidget(themedScrollArea(scrolled, m_body), 1);
    ai_view::addConnectButton(layout, this, aiSettingsMetrics(t).voiceConnectFraction,
                              u"voiceConnect"_s, [this] { openConnectSheet(); });
}

QWidget *VoiceAiPage::activeCard(const VoiceProvider &entry, QWidget *parent)
{
    const AppTheme &t = theme();
    const AiSettingsMetrics m = aiSettingsMetrics(t);
    auto *card = new ai_view::Card({}, parent);
    card->setObjectName(u"voiceActiveCard_"_s + entry.provider);
    QHBoxLayout *row = ai_view::keyCard(card, entry.icon, entry.name, entry.maskedApiKey,
                                        u"voiceMaskedKey_"_s + entry.provider);
    auto *disconnect = new IconTapButton(u"assets/svgs/ai_key_connect_icon.svg"_s,
                                         QSize(m.keyIcon, m.keyIcon), std::nullopt, card);
    disconnect->setObjectName(u"voiceDisconnect_"_s + entry.provider);
    disconnect->setCursor(Qt::PointingHandCursor);
    const QString id = entry.disconnectId();
    connect(disconnect, &QAbstractButton::clicked, this, [this, id] {
        startDetached(AiDisconnectSideSheet::show(m_container, this, AiKeyOwner::voice, id), this,
                      [](bool) {});
    });
    row->addWidget(disconnect);
    row->addStretch(1);
    return card;
}

QWidget *VoiceAiPage::serviceCard(const VoiceProvider &entry, QWidget *parent)
{
    const AppTheme &t = theme();
    const AiSettingsMetrics m = aiSettingsMetrics(t);
    auto *card = new ai_view::Card([this] { openConnectSheet(); }, parent);
    card->setObjectName(u"voiceServiceCard_"_s + entry.provider);
    card->setFixedSize(m.voiceCardWidth, m.voiceCardHeight);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(SpacingTokens::all(t.spacing.sm));
    column->setSpacing(t.spacing.xs);
    column->addWidget(ai_view::linkMark(entry.isSetup, m.voiceLinkIcon, card), 0, Qt::AlignRight);
    column->addWidget(
        new CommonSvg(entry.icon, QSize(m.voiceCardIcon, m.voiceCardIcon), std::nullopt, card), 0,
        Qt::AlignHCenter);
    QLabel *name = ai_view::text(entry.name, t.text.titleSmall.withWeight(QFont::DemiBold), card);
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name);
    column->addStretch(1);
    return card;
}

void VoiceAiPage::openConnectSheet()
{
    startDetached(VoiceConnectSheet::show(m_container, this), this, [] {});
}

void VoiceAiPage::openTermsSheet()
{
    openAiTermsSheet(this, [this] { openConnectSheet(); });
}

VoiceConnectSheet::VoiceConnectSheet(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_cards(ai_view::sheetFrame(this, new QWidget, theme().spacing.lg))
{
    setObjectName(u"voiceConnectSheet"_s);
    m_binding = bindView(
        this, m_container, [this] { render(); }, voiceProvidersProvider);
}

VoiceConnectSheet::~VoiceConnectSheet() = default;

void VoiceConnectSheet::render()
{
    const VoiceProvidersState &state = m_container.read(voiceProvidersProvider);
    QStringList order;
    for (const VoiceProvider &entry : state.providers)
        order.append(entry.provider + (entry.isSetup ? u"+"_s : u"-"_s));
    if (order == m_order) {
        refreshButtons();
        return;
    }
    // Rebuilt only when the providers or their setup change; what is typed
    // into an unchanged list stays.
    m_order = order;
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_fields.clear();
    m_buttons.clear();
    const AppTheme &t = theme();
    const AiSettingsMetrics m = aiSettingsMetrics(t);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    QWidget *host = m_cards->parentWidget();
    for (const VoiceProvider &entry : state.providers) {
        const QString provider = entry.provider;
        auto *card = new ai_view::Card({}, host);
        card->setObjectName(u"voiceKeyCard_"_s + provider);
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(SpacingTokens::all(t.spacing.lg));
        column->setSpacing(t.spacing.sm);
        auto *top = new QHBoxLayout;
        top->setSpacing(t.spacing.md);
        top->addWidget(
            new CommonSvg(entry.icon, QSize(m.activeIcon, m.activeIcon), std::nullopt, card));
        top->addWidget(ai_view::text(entry.name, t.text.titleMedium, card), 1);
        top->addWidget(ai_view::linkMark(entry.isSetup, m.statusIcon, card));
        column->addLayout(top);
        m_cards->addWidget(card);
        if (entry.isBuiltInVoice()) {
            column->addWidget(ai_view::hint(l10n.aiProvBuiltInVoice(), card));
            continue;
        }
        column->addWidget(ai_view::text(l10n.aiProvApiKey(), t.text.labelLarge, card));
        CommonTextField::Options look;
        look.hintText = l10n.aiProvKeyHint();
        look.obscure = true;
        auto *field = new CommonTextField(look, card);
        field->setObjectName(u"voiceKeyField_"_s + provider);
        connect(field, &CommonTextField::textChanged, this, [this] { refreshButtons(); });
        column->addWidget(field);
        CommonButton::Options buttonLook;
        buttonLook.label = entry.isSetup ? l10n.rolesUpdate() : l10n.aiProvTest();
        buttonLook.width = m.keyButtonWidth;
        buttonLook.height = m.keyButtonHeight;
        auto *button = new CommonButton(buttonLook, {}, card);
        button->setObjectName(u"voiceKeyButton_"_s + provider);
        column->addWidget(button, 0, Qt::AlignRight);
        m_fields.insert(provider, field);
        m_buttons.insert(provider, button);
    }
    m_cards->addStretch(1);
    refreshButtons();
}

void VoiceConnectSheet::refreshButtons()
{
    const std::optional<QString> testing = m_container.read(voiceProvidersProvider).testingProvider;
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const QString provider = it.key();
        const bool busy = testing == provider;
        const bool typed = !m_fields.value(provider)->text().trimmed().isEmpty();
        it.value()->setLoading(busy);
        it.value()->setAction(typed && !busy
                                  ? ButtonAction([this, provider] { return submit(provider); })
                                  : ButtonAction());
    }
}

QCoro::Task<> VoiceConnectSheet::submit(QString provider)
{
    const QPointer<VoiceConnectSheet> self(this);
    QPointer<CommonTextField> field = m_fields.value(provider);
    if (!field)
        co_return;
    auto test = m_container.read(voiceProvidersProvider.notifier())
                    .testAndSaveApiKey(provider, field->text().trimmed());
    const AiKeySaveOutcome outcome = co_await std::move(test);
    if (!self)
        co_return;
    const AppLocalizations &l10n = AppLocalizations::of(this);
    if (!outcome.saved) {
        ai_view::showKeyRefusal(this, outcome.message);
        co_return;
    }
    if (field)
        field->setText(QString());
    showSuccessToast(l10n.aiProvKeyConnected());
    closeRouteOf(this);
}

void VoiceConnectSheet::paintEvent(QPaintEvent *)
{
    ai_view::paintSheetSurface(this);
}

QCoro::Task<> VoiceConnectSheet::show(ProviderContainer &container, QWidget *context)
{
    if (!context)
        co_return;
    auto shown =
        ai_view::showAdaptiveSheet(ai_view::detachedSheet<VoiceConnectSheet>(container, context),
                                   context, aiSettingsMetrics(theme()).connectSheetFraction);
    co_await std::move(shown);
}

} // namespace tavrin

#include "moc_voice_ai_page.cpp"
