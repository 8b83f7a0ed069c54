/*
 * Shows the AI providers as a page of cards, split into those with a connected key and those still
 * available, with a link to the terms and a connect button below. Nothing is patched in place:
 * render() builds a fresh body from the current provider state whenever a bound provider changes
 * or the window crosses the wide limit. Clicks on the cards and buttons open sheets for
 * connecting, disconnecting or reading the terms, while onState() separately turns reload errors
 * into toasts.
 */
#include "features/ai_settings/presentation/ai_api_page.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/ai_settings/domain/ai_settings_providers.h"
#include "features/ai_settings/presentation/ai_disconnect_sheet.h"
#include "features/ai_settings/presentation/ai_provider_sheet.h"
#include "features/ai_settings/presentation/ai_settings_metrics.h"
#include "features/ai_settings/presentation/ai_terms.h"
#include "features/ai_settings/presentation/ai_view_parts.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/elided_label.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/common_app_bar.h"
#include "shared/layout/flow_layout.h"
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
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QPushButton *linkButton(const QString &text, const QColor &color, const QString &name,
                        QWidget *parent)
{
    auto *link = new QPushButton(text, parent);
    link->setObjectName(name);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    // Works on copies of the theme font and the button's palette, so the underline and the colour
    // stay with this one link.
    QFont font = theme().font(theme().text.bodySmall);
    font.setUnderline(true);
    link->setFont(font);
    QPalette palette = link->palette();
    palette.setColor(QPalette::ButtonText, color);
    link->setPalette(palette);
    return link;
}

} // namespace

AiApiPage::AiApiPage(ProviderContainer &container, bool embedded, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(u"aiApiPage"_s);
    // Must come before the binding, because render() builds its body into m_content.
    m_content = ai_view::pageFrame(this, embedded, AppLocalizations::of(parent).aiProvAiApi());
    // Two subscriptions with separate jobs: this one sees each state change so an error can be
    // announced once, the binding below redraws the page and also follows the switch between
    // individual and company keys.
    m_stateSub = m_container.listen(aiProvidersProvider,
                                    [this](const AiProvidersState &state) { onState(state); });
    m_binding = bindView(
        this, m_container, [this] { render(); }, aiProvidersProvider, aiKeysAreIndividualProvider);
}

AiApiPage::~AiApiPage() = default;

void AiApiPage::paintEvent(QPaintEvent *)
{
    ai_view::paintPageGround(this);
}

void AiApiPage::resizeEvent(QResizeEvent *event)
{
    // m_renderedWide is empty until render() has run, so an earlier resize builds nothing; later
    // ones rebuild only when the form differs, not on every pixel of a drag.
    QWidget::resizeEvent(event);
    // Crossing the desktop size changes the cards' and buttons' form.
    if (m_renderedWide && *m_renderedWide != ai_view::isWide(this))
        render();
}

void AiApiPage::onState(const AiProvidersState &state)
{
    // A failed reload keeps the list and says so once; a failed first load
    // is the page's own retry panel.
    if (state.error && state.error != m_shownError && state.hasData)
        AppToast::show(
            AppLocalizationsExt::resolve_api_error(AppLocalizations::of(this), *state.error),
            errorToast());
    // Recorded even when empty. If a reload fails with the same text as before, the error reset at
    // its start has cleared this field, so the message shows again.
    m_shownError = state.error;
}

void AiApiPage::render()
{
    // Set before the early return below, so that the loading and retry views also leave a form for
    // resizeEvent() to compare with.
    m_renderedWide = ai_view::isWide(this);
    QVBoxLayout *layout = ai_view::freshBody(m_body, m_content, this);
    m_body->setObjectName(u"aiApiBody"_s);
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const AiProvidersState &state = m_container.read(aiProvidersProvider);
    // A true result means the first-load view fills the body and no cards are built; its retry
    // action starts loadConfigs() again.
    if (ai_view::showFirstLoad(layout, m_body, state.hasData, state.isLoading, [this] {
            startDetached(m_container.read(aiProvidersProvider.notifier()).loadConfigs());
        }))
        return;
    const bool wide = ai_view::isWide(this);
    auto *scrolled = new QWidget;
    auto *column = new QVBoxLayout(scrolled);
    column->setContentsMargins(QMargins());
    column->setSpacing(t.spacing.lg);
    QList<AiProvider> active;
    QList<AiProvider> available;
    // Keeps the state's order within each group: with A and C connected and B not, active holds A,
    // C and available holds B.
    for (const AiProvider &entry : state.providers)
        (entry.keyConnected ? active : available).append(entry);
    if (!active.isEmpty()) {
        column->addWidget(ai_view::heading(l10n.aiProvActiveApi(), scrolled));
        for (const AiProvider &entry : active)
            column->addWidget(activeCard(entry, scrolled));
    }
    if (!available.isEmpty()) {
        column->addWidget(ai_view::hint(l10n.aiProvOfficialPages(), scrolled));
        auto *cards = new QWidget(scrolled);
        cards->setObjectName(u"aiAvailableCards"_s);
        // Wide windows let the fixed-width cards wrap into rows, narrow ones stack them. The cast
        // gives both arms of the conditional the common type QLayout.
        QLayout *cardsLayout = wide ? static_cast<QLayout *>(new FlowLayout(
                                          Qt::AlignLeft | Qt::AlignTop, t.spacing.md, cards))
                                    : new QVBoxLayout(cards);
        cardsLayout->setContentsMargins(QMargins());
        for (const AiProvider &entry : available)
            cardsLayout->addWidget(availableCard(entry, wide, cards));
        column->addWidget(cards);
    }
    // Added outside both conditions, so the terms stay reachable even when there are no providers
    // to list.
    column->addWidget(aiTermsLink([this] { openTermsSheet(); }, scrolled), 0, Qt::AlignLeft);
    column->addStretch(1);
    // The scroll area takes the spare height, and the connect button goes into the outer layout,
    // so it stays in view while the cards scroll.
    layout->addWidget(themedScrollArea(scrolled, m_body), 1);
    ai_view::addConnectButton(layout, this, aiSettingsMetrics(t).connectButtonFraction,
                              u"aiApiConnect"_s, [this] { openConnectSheet(); });
}

QWidget *AiApiPage::activeCard(const AiProvider &entry, QWidget *parent)
{
    const AppTheme &t = theme();
    const AiSettingsMetrics m = aiSettingsMetrics(t);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    // The empty callback leaves the card itself without a click action; only its disconnect button
    // acts.
    auto *card = new ai_view::Card({}, parent);
    card->setObjectName(u"aiActiveCard_"_s + entry.provider);
    QHBoxLayout *keyRow =
        ai_view::keyCard(card, entry.icon, AiProviderLabels::localizedName(entry.provider),
                         entry.maskedApiKey, u"aiMaskedKey_"_s + entry.provider);
    keyRow->addWidget(new CommonSvg(u"assets/svgs/ai_key_connect_icon.svg"_s,
                                    QSize(m.keyIcon, m.keyIcon), std::nullopt, card));
    keyRow->addStretch(1);
    QPushButton *disconnect = linkButton(l10n.aiProvApiDisconnect(), AppColors::dangerRed(),
                                         u"aiDisconnect_"_s + entry.provider, card);
    disconnect->setIcon(QIcon(CommonSvg::pixmap(u"assets/svgs/configuration_icon.svg"_s,
                                                QSize(m.actionIcon, m.actionIcon),
                                                devicePixelRatioF(), AppColors::dangerRed())));
    // Copied because entry refers to a list local to render(), which is gone by the time of a
    // click.
    const QString id = entry.disconnectId();
    connect(disconnect, &QPushButton::clicked, this, [this, id] {
        // The owner is read at the click, so the sheet gets the setting in force then and not the
        // one from when the card was built.
        const AiKeyOwner owner = m_container.read(aiKeysAreIndividualProvider)
                                     ? AiKeyOwner::member
                                     : AiKeyOwner::company;
        startDetached(AiDisconnectSideSheet::show(m_container, this, owner, id), this, [](bool) {});
    });
    // On a narrow window the action takes a line of its own below the key.
    if (ai_view::isWide(this))
        keyRow->addWidget(disconnect);
    else
        static_cast<QVBoxLayout *>(card->layout())->addWidget(disconnect, 0, Qt::AlignLeft);
    return card;
}

QWidget *AiApiPage::availableCard(const AiProvider &entry, bool wide, QWidget *parent)
{
    const AppTheme &t = theme();
    const AiSettingsMetrics m = aiSettingsMetrics(t);
    const QString provider = entry.provider;
    auto *card = new ai_view::Card([this, provider] { openConnectSheet(provider); }, parent);
    card->setObjectName(u"aiAvailableCard_"_s + provider);
    const int icon = wide ? m.desktopCardIcon : m.phoneCardIcon;
    // A wide card is a centred column with the icon on top, a narrow one a row with the icon
    // beside the texts. Both box layouts share the margins, spacing and stretch calls below.
    QBoxLayout *layout =
        wide ? static_cast<QBoxLayout *>(new QVBoxLayout(card)) : new QHBoxLayout(card);
    layout->setContentsMargins(SpacingTokens::all(t.spacing.lg));
    layout->setSpacing(t.spacing.sm);
    if (wide)
        card->setFixedWidth(m.desktopCardWidth);
    layout->addWidget(new CommonSvg(entry.icon, QSize(icon, icon), std::nullopt, card), 0,
                      wide ? Qt::AlignHCenter : Qt::Alignment());
    auto *texts = new QVBoxLayout;
    texts->setSpacing(t.spacing.xs);
    QLabel *name = ai_view::text(AiProviderLabels::localizedName(provider),
                                 t.text.titleSmall.withWeight(QFont::DemiBold), card);
    if (wide)
        name->setAlignment(Qt::AlignHCenter);
    texts->addWidget(name);
    if (!entry.url.isEmpty()) {
        // The site's name reads whole on a card; the link opens the page itself.
        QPushButton *link = linkButton(QUrl(entry.url).host(), t.brandAccent(),
                                       u"aiConsoleLink_"_s + provider, card);
        // The handler holds its own copy of the address and has the link as its context, so it
        // depends on neither the page nor entry.
        const QString url = entry.url;
        connect(link, &QPushButton::clicked, link, [url] { ai_view::openLink(url); });
        texts->addWidget(link, 0, wide ? Qt::AlignHCenter : Qt::AlignLeft);
    }
    layout->addLayout(texts, 1);
    return card;
}

// A card passes its provider's key; the connect button and the terms sheet pass none, which opens
// the sheet without a provider chosen in advance.
void AiApiPage::openConnectSheet(std::optional<QString> providerId)
{
    startDetached(AiProviderConnectSheet::show(m_container, this, std::move(providerId)), this,
                  [] {});
}

void AiApiPage::openTermsSheet()
{
    // The terms sheet gets a callback that leads on to the connect sheet, so a reader can go from
    // the terms straight to adding a key.
    openAiTermsSheet(this, [this] { openConnectSheet(); });
}

} // namespace tavrin

#include "moc_ai_api_page.cpp"
