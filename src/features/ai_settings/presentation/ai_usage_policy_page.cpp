/*
 * Shows the AI usage policy as two selectable cards and saves a changed choice after a
 * confirmation. The state in aiUsagePolicyProvider drives two paths: onState() turns its error and
 * success flags into toasts, and render() rebuilds the whole body from it. User input goes the
 * other way, through the provider's notifier, so the page holds no choice of its own. What it does
 * keep are the last error, the last success and the window form last drawn, each used to tell a
 * real change from a repeat.
 */
#include "features/ai_settings/presentation/ai_usage_policy_page.h"

#include "core/state/provider_container.h"
#include "features/ai_settings/domain/ai_usage_policy_notifier.h"
#include "features/ai_settings/presentation/ai_settings_metrics.h"
#include "features/ai_settings/presentation/ai_view_parts.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/common_app_bar.h"
#include "shared/lists/policy_option_card.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// These strings are the values that go to selectMode() and are compared with the mode in the
// state. They also end the cards' object names, as in "aiUsagePolicyCard_company", so changing one
// changes both.
const QString kCompanyMode = u"company"_s;
const QString kIndividualMode = u"individual"_s;

// The individual mode is the one tested for; any other value, an empty one included, gets the
// global picture.
QString illustrationOf(const QString &mode, bool dark)
{
    if (mode == kIndividualMode)
        return dark ? u"assets/svgs/ai_usage_individual_icon_dark.svg"_s
                    : u"assets/svgs/ai_usage_individual_icon.svg"_s;
    return dark ? u"assets/svgs/ai_usage_global_icon_dark.svg"_s
                : u"assets/svgs/ai_usage_global_icon.svg"_s;
}

} // namespace

AiUsagePolicyPage::AiUsagePolicyPage(ProviderContainer &container, bool embedded, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(u"aiUsagePolicyPage"_s);
    // The frame comes before the bindings below, because render() adds its body to m_content.
    m_content =
        ai_view::pageFrame(this, embedded, AppLocalizations::of(parent).aiProvPolicyTitle());
    // Toasts hang on this listener and not on render(), which also runs for a resize and must not
    // announce anything.
    m_stateSub = m_container.listen(aiUsagePolicyProvider,
                                    [this](const AiUsagePolicyState &state) { onState(state); });
    m_binding = bindView(
        this, m_container, [this] { render(); }, aiUsagePolicyProvider);
}

AiUsagePolicyPage::~AiUsagePolicyPage() = default;

void AiUsagePolicyPage::paintEvent(QPaintEvent *)
{
    ai_view::paintPageGround(this);
}

// m_renderedWide is empty until the first render(), so a resize before that builds nothing. Later
// a rebuild happens when the window passes from one form to the other, not for each step of a
// drag.
void AiUsagePolicyPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Crossing the desktop size changes the cards' and buttons' form.
    if (m_renderedWide && *m_renderedWide != ai_view::isWide(this))
        render();
}

// Reports a change and not a condition: an error counts when it differs from the last one seen,
// and a success when the flag goes from false to true. If the same error key arrives twice in a
// row, the second is silent; if a state without an error came between them, it is shown again.
void AiUsagePolicyPage::onState(const AiUsagePolicyState &state)
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const bool showError = state.errorKey && state.errorKey != m_lastError;
    const bool showSuccess = state.justSucceeded && !m_lastSucceeded;
    // Both values are stored before clearTransientFlags() is called, so a state change set off by
    // that call is compared with the current values and not with the old ones.
    m_lastError = state.errorKey;
    m_lastSucceeded = state.justSucceeded;
    if (showError) {
        AppToast::Options toast = errorToast();
        toast.subtitle = AppLocalizationsExt::resolve_api_error(l10n, *state.errorKey);
        AppToast::show(l10n.rolesError(), toast);
    }
    if (showSuccess)
        showSuccessToast(l10n.aiProvPolicyUpdated());
    if (showError || showSuccess)
        m_container.read(aiUsagePolicyProvider.notifier()).clearTransientFlags();
}

// Throws the old body away and builds a new one from the current state. It can be reached from a
// click on a card or button inside the old body, so that body is hidden at once but deleted later,
// when the click has been handled.
void AiUsagePolicyPage::render()
{
    m_renderedWide = ai_view::isWide(this);
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const AiUsagePolicyState &state = m_container.read(aiUsagePolicyProvider);
    auto *scrolled = new QWidget;
    auto *row = new QHBoxLayout(scrolled);
    row->setContentsMargins(SpacingTokens::all(t.spacing.xl));
    row->setSpacing(t.spacing.xl);
    auto *column = new QVBoxLayout;
    column->setSpacing(t.spacing.lg);
    QLabel *heading = ai_view::text(l10n.aiProvPolicyTitle(),
                                    t.text.titleLarge.withWeight(QFont::Bold), scrolled);
    heading->setObjectName(u"aiUsagePolicyHeading"_s);
    column->addWidget(heading);
    column->addWidget(ai_view::hint(l10n.aiProvPolicyIntro(), scrolled));
    // Both cards get the mode held in the state as groupValue, so the one whose value equals it is
    // the chosen one. A tap merely tells the notifier; the page redraws through m_binding. While a
    // call is loading both cards are disabled.
    const auto addCard = [&](const QString &mode, const QString &title,
                             QList<PolicyBullet> bullets) {
        PolicyOptionCard::Options card;
        card.value = mode;
        card.groupValue = state.mode;
        card.title = title;
        card.bullets = std::move(bullets);
        card.disabled = state.isLoading;
        card.onSelect = [this](const QString &chosen) {
            m_container.read(aiUsagePolicyProvider.notifier()).selectMode(chosen);
        };
        auto *shown = new PolicyOptionCard(card, scrolled);
        shown->setObjectName(u"aiUsagePolicyCard_"_s + mode);
        column->addWidget(shown);
    };
    addCard(kCompanyMode, l10n.aiProvPolicyGlobalTitle(),
            {{l10n.aiProvPolicyLogic(), l10n.aiProvPolicyGlobalLogic()},
             {l10n.aiProvPolicyAccess(), l10n.aiProvPolicyGlobalAccess()},
             {l10n.aiProvPolicyBestFor(), l10n.aiProvPolicyGlobalBestFor()}});
    addCard(kIndividualMode, l10n.aiProvPolicyIndividualTitle(),
            {{l10n.aiProvPolicyLogic(), l10n.aiProvPolicyIndividualLogic()},
             {l10n.aiProvPolicyAccess(), l10n.aiProvPolicyIndividualAccess()},
             {l10n.aiProvPolicyBestFor(), l10n.aiProvPolicyIndividualBestFor()}});
    // The button exists just while the choice differs from the saved one, so there is no disabled
    // form of it to care for.
    if (state.hasChanges()) {
        const AiSettingsMetrics m = aiSettingsMetrics(t);
        CommonButton::Options look;
        look.label = l10n.rolesUpdate();
        look.height = m.keyButtonHeight;
        look.width = m.retryWidth;
        look.loading = state.isLoading;
        auto *update = new CommonButton(
            look, [this] { return handleUpdate(); }, scrolled);
        update->setObjectName(u"aiUsagePolicyUpdate"_s);
        column->addWidget(update, 0, Qt::AlignRight);
    }
    column->addStretch(1);
    // The stretches 4 and 5 share the width of a wide window: of 900 pixels left after margins and
    // spacing, the column gets about 400 and the picture's cell 500. In the narrow form the column
    // is the sole item and takes the full width.
    row->addLayout(column, 4);
    if (ai_view::isWide(this)) {
        const int side = aiSettingsMetrics(t).policyIllustration;
        auto *illustration = new CommonSvg(illustrationOf(state.mode, t.isDark()),
                                           QSize(side, side), std::nullopt, scrolled);
        illustration->setObjectName(u"aiUsagePolicyIllustration"_s);
        row->addWidget(illustration, 5, Qt::AlignTop | Qt::AlignHCenter);
    }
    // The scroll area, not the inner widget, is kept as m_body, so the next render() removes both
    // together.
    m_body = themedScrollArea(scrolled, this);
    m_content->addWidget(m_body, 1);
}

// The page may be destroyed while the dialog is open, so self is checked before m_container is
// touched again. After the save nothing of the page is used: its outcome arrives as provider state
// and is announced by onState().
QCoro::Task<> AiUsagePolicyPage::handleUpdate()
{
    const QPointer<AiUsagePolicyPage> self(this);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    auto asked = showCommonConfirmDialog(this, l10n.docViewerAreYouSure(),
                                         l10n.aiProvPolicySureToChange(), l10n.uiKitConfirm());
    const bool confirmed = co_await std::move(asked);
    if (!confirmed || !self)
        co_return;
    auto save = m_container.read(aiUsagePolicyProvider.notifier()).confirmUpdate();
    co_await std::move(save);
}

} // namespace tavrin

#include "moc_ai_usage_policy_page.cpp"
