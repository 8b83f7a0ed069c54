/*
 * Shows the chatting and transparency policies and passes the user's choices to the notifier,
 * keeping no choice of its own. State reaches the page by two routes: onState() turns new errors
 * and successes into toasts and then has the flags cleared, while render() rebuilds the whole body
 * from the current state as a loading indicator, a failure panel or the choices. Taps go back
 * through the provider's notifier, whose new state leads to the next render. The transparency
 * switch, its preview drawing and the information sheet are built here as well.
 */
#include "features/company/presentation/chatting_policy_page.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/company/presentation/chatting_policy_notifier.h"
#include "features/company/presentation/company_metrics.h"
#include "features/company/presentation/company_view_parts.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/common_switch.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/common_app_bar.h"
#include "shared/layout/screen_size_util.h"
#include "shared/lists/policy_option_card.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Each mode's card reads as three leads: the logic, who may reach whom, and
// the kind of company it suits.
QList<PolicyBullet> nonRestrictBullets(const AppLocalizations &l10n)
{
    // Each bullet pairs a short lead with its explanation. These and the restrict bullets fill the
    // page's two cards; the transparency and privacy ones appear in the information sheet.
    return {{l10n.chattingPolicyLogic(), l10n.chattingPolicyEmployeesCanDirectlyChatWith()},
            {l10n.chattingPolicyAccess(), l10n.chattingPolicyAnyoneCanFreelyChatWith()},
            {l10n.chattingPolicyBestFor(), l10n.chattingPolicyBestForCompaniesThatWant()}};
}

QList<PolicyBullet> restrictBullets(const AppLocalizations &l10n)
{
    return {{l10n.chattingPolicyLogic(), l10n.chattingPolicyEmployeesAreRestrictedFromDirectly()},
            {l10n.chattingPolicyAccess(), l10n.chattingPolicyEmployeesCanOnlyChatWith()},
            {l10n.chattingPolicyBestFor(), l10n.chattingPolicyBestForCompaniesThatWantTo()}};
}

QList<PolicyBullet> transparencyBullets(const AppLocalizations &l10n)
{
    return {{l10n.chattingPolicyLogic(), l10n.chattingPolicyOpenCommunicationIsEssentialCompany()},
            {l10n.chattingPolicyAccessControl(), l10n.chattingPolicyTheOwnerCheckboxIsOff()},
            {l10n.chattingPolicyBestFor(),
             l10n.chattingPolicyCompaniesThatEncourageOpenCollaboration()}};
}

QList<PolicyBullet> privacyBullets(const AppLocalizations &l10n)
{
    return {{l10n.chattingPolicyLogic(), l10n.chattingPolicyAStrictPeerToPeer()},
            {l10n.chattingPolicyAccessControl(), l10n.chattingPolicyTheOptionToIncludeThe()},
            {l10n.chattingPolicyBestFor(),
             l10n.chattingPolicyOrganizationsThatPrioritizeChatPrivacy()}};
}

// The preview's coordinates are all given for this width and scaled from it. The aspect, 498 /
// 389, is about 1.28.
constexpr qreal kPreviewDesignWidth = 498;
constexpr qreal kPreviewAspect = 498.0 / 389.0;
constexpr int kInfoSheetDesktopWidth = 528;

// The icon is rendered once, at the parent's pixel ratio and in the theme's current text colour,
// so a later theme change needs a new button. `parent` must not be null, as its pixel ratio is
// read.
QToolButton *iconButton(const QString &name, const QString &icon, int side, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(QIcon(CommonSvg::pixmap(icon, QSize(side, side), parent->devicePixelRatioF(),
                                            theme().colors.primaryText)));
    button->setIconSize(QSize(side, side));
    return button;
}

// The information sheet: the mode explained as a card, then its preview.
class TransparencyModeInfoSheet final : public QWidget {
public:
    TransparencyModeInfoSheet(bool isTransparencyOn, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_isTransparencyOn(isTransparencyOn)
        , m_content(new QVBoxLayout)
    {
        // The close button sits in a bar outside m_content, so refilling the content leaves it in
        // place. m_content is created without a parent and gets its owner when it is added to the
        // outer layout.
        setObjectName(u"transparencyModeInfoSheet"_s);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(theme().spacing.xl, theme().spacing.lg, theme().spacing.xl,
                                   theme().spacing.xl);
        layout->setSpacing(theme().spacing.md);
        auto *bar = new QHBoxLayout;
        bar->addStretch(1);
        QToolButton *close =
            iconButton(u"transparencyInfoClose"_s, u"assets/svgs/cross_icon.svg"_s, 24, this);
        connect(close, &QToolButton::clicked, this, [this] { company_view::closeRouteOf(this); });
        bar->addWidget(close);
        layout->addLayout(bar);
        m_content->setSpacing(theme().spacing.md);
        layout->addLayout(m_content);
        layout->addStretch(1);
        // With a localization scope around the parent, filling is handed to the scope, bound to
        // this widget; otherwise the sheet is filled once with the parent's texts.
        if (LocalizationScope *scope = LocalizationScope::of(parent))
            scope->bind(this, [this](const AppLocalizations &l10n) { fill(l10n); });
        else
            fill(AppLocalizations::of(parent));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A plain QWidget subclass inside a parent paints no background by itself, so the sheet
        // fills its own area before its children are drawn over it.
        QPainter painter(this);
        painter.fillRect(rect(), theme().scheme.surface);
    }

private:
    void fill(const AppLocalizations &l10n)
    {
        // Clearing first lets fill() run again with other texts without stacking a second card and
        // preview under the first.
        company_view::clear(m_content);
        PolicyOptionCard::Options card;
        card.preview = true;
        card.title = m_isTransparencyOn ? l10n.chattingPolicyTransparencyMode()
                                        : l10n.chattingPolicyPrivacyMode();
        card.bullets = m_isTransparencyOn ? transparencyBullets(l10n) : privacyBullets(l10n);
        m_content->addWidget(new PolicyOptionCard(card, this));
        // Negated because PolicyPreview asks whether the mode is privacy, the opposite of the flag
        // kept here.
        m_content->addWidget(new PolicyPreview(!m_isTransparencyOn, this));
    }

    bool m_isTransparencyOn;
    QVBoxLayout *m_content;
};

} // namespace

// The title, description and switch position are fixed at construction; the page makes a new
// toggle on each render instead of updating this one. While a save runs the switch gets a null
// callback, so flipping it cannot reach onChanged. The information button stays connected during a
// save, since it changes nothing.
TransparencyModeToggle::TransparencyModeToggle(bool isTransparencyOn, bool isSaving,
                                               std::function<void(bool)> onChanged,
                                               std::function<void()> onInfo, QWidget *parent)
    : QWidget(parent)
    , m_switch(new CommonSwitch(isTransparencyOn, isSaving ? nullptr : std::move(onChanged), this))
{
    setObjectName(u"transparencyModeToggle"_s);
    m_switch->setObjectName(u"transparencyModeSwitch"_s);
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(parent);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->setSpacing(t.spacing.md);
    layout->addWidget(m_switch, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(t.spacing.xs);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(companyMetrics(t).itemGap);
    QLabel *title = company_view::label(isTransparencyOn ? l10n.chattingPolicyTransparencyMode()
                                                         : l10n.chattingPolicyPrivacyMode(),
                                        t.font(t.text.titleSmall), t.colors.primaryText, this);
    title->setObjectName(u"transparencyModeTitle"_s);
    titleRow->addWidget(title);
    QToolButton *info =
        iconButton(u"transparencyModeInfo"_s, u"assets/svgs/info_icon.svg"_s, 16, this);
    // The callback is moved into the lambda because the constructor's parameter ends long before a
    // click. It is checked there, as calling an empty std::function throws.
    connect(info, &QToolButton::clicked, this, [onInfo = std::move(onInfo)] {
        if (onInfo)
            onInfo();
    });
    titleRow->addWidget(info);
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    QLabel *description =
        company_view::label(isTransparencyOn ? l10n.chattingPolicyOwnersJoinChatsByInvitation()
                                             : l10n.chattingPolicyPeerToPeerChatEnsures(),
                            t.font(t.text.bodySmall), t.hintColor, this);
    description->setWordWrap(true);
    texts->addWidget(description);
    // The stretch gives the texts the width the switch leaves over, which is the width the
    // description wraps to.
    layout->addLayout(texts, 1);
}

TransparencyModeToggle::~TransparencyModeToggle() = default;

// The height follows from the width, so the size policy announces it and layouts ask
// heightForWidth(). The maximum width matches the limit used when painting.
PolicyPreview::PolicyPreview(bool isPrivacy, QWidget *parent)
    : QWidget(parent)
    , m_isPrivacy(isPrivacy)
{
    setObjectName(u"policyPreview"_s);
    setMaximumWidth(int(kPreviewDesignWidth));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

PolicyPreview::~PolicyPreview() = default;

int PolicyPreview::heightForWidth(int width) const
{
    // Dividing by the aspect keeps the frame's shape: a width of 320 gives 249.96, rounded to 250,
    // and the full 498 gives 389.
    return qRound(width / kPreviewAspect);
}

QSize PolicyPreview::sizeHint() const
{
    return {int(kPreviewDesignWidth), heightForWidth(int(kPreviewDesignWidth))};
}

// Draws in two layers: first the screenshot, clipped to rounded corners, then the frame
// illustration over the full area. The order matters, since the frame would otherwise be partly
// covered by the screenshot.
void PolicyPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Limits the drawing to the design width, so the scale never exceeds 1. The type is spelled
    // out because an int is compared with a qreal.
    const qreal width = std::min<qreal>(this->width(), kPreviewDesignWidth);
    const qreal scale = width / kPreviewDesignWidth;
    // The screenshot sits in its frame's window, laid out at 498 wide.
    const QRectF shot =
        m_isPrivacy ? QRectF(17.5, 65.5, 459.5, 297.625) : QRectF(14.5, 62.5, 465.5, 303.625);
    // The radius scales along with the box. At a width of 249 the scale is 0.5: the privacy
    // screenshot starts at (8.75, 32.75), is 229.75 wide and has corners of 5.25.
    const qreal radius = (m_isPrivacy ? 10.5 : 13.5) * scale;
    const QRectF box(shot.x() * scale, shot.y() * scale, shot.width() * scale,
                     shot.height() * scale);
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    // Saved so that the restore below removes the clip; otherwise the frame would be cut to the
    // screenshot's box as well.
    painter.save();
    painter.setClipPath(clip);
    // Both modes share this screenshot; the box, the radius and the frame drawn afterwards are
    // what differ.
    CommonSvg::paint(painter, box, u"assets/images/transparency_policy_preview.svg"_s,
                     std::nullopt);
    painter.restore();
    CommonSvg::paint(painter, QRectF(0, 0, width, width / kPreviewAspect),
                     m_isPrivacy ? u"assets/svgs/privacy_policy_illustration.svg"_s
                                 : u"assets/svgs/transparency_policy_illustration.svg"_s,
                     std::nullopt);
}

QCoro::Task<> showTransparencyModeInfoSheet(QWidget *context, bool isTransparencyOn)
{
    // Without a widget to show the sheet from, the task completes at once and nothing is created.
    if (!context)
        co_return;
    AppSideSheet::AdaptiveOptions options;
    options.desktopWidth = kInfoSheetDesktopWidth;
    auto shown = AppSideSheet::adaptive(new TransparencyModeInfoSheet(isTransparencyOn, context),
                                        context, options);
    // Nothing follows the await, so this coroutine does not touch `context` again if the widget
    // goes away while the sheet is open.
    co_await std::move(shown);
}

// m_body is built on m_bodyHost, which works because the header declares m_bodyHost first and
// members are initialised in that order. The frame around the body is built once here, while the
// body's content is left to render(). Subscribing comes last, when the widgets that the callbacks
// use exist.
ChattingPolicyPage::ChattingPolicyPage(ProviderContainer &container, bool embedded, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_bodyHost(new QWidget(this))
    , m_body(new QVBoxLayout(m_bodyHost))
{
    setObjectName(u"chattingPolicyPage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    outer->setSpacing(0);
    // Inside the settings pane the app bar is left out, and with it the title and the back action.
    if (!embedded) {
        CommonAppBar::Options bar;
        bar.title = AppLocalizations::of(parent).chattingPolicyTitle();
        bar.onBack = [this] { company_view::closeRouteOf(this); };
        outer->addWidget(new CommonAppBar(bar, this));
    }
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The viewport paints no background, so the surface colour filled in paintEvent() shows behind
    // the body.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(m_bodyHost);
    // Has to come after setWidget(), which turns the automatic background of the widget it
    // receives on.
    m_bodyHost->setAutoFillBackground(false);
    m_body->setContentsMargins(SpacingTokens::all(theme().spacing.xl));
    outer->addWidget(scroll, 1);

    // The toasts follow each change of the state; the page itself renders
    // once per turn.
    m_stateSub = m_container.listen(chattingPolicyProvider,
                                    [this](const ChattingPolicyState &state) { onState(state); });
    // render() receives no state; it reads the provider's current value when it runs, so several
    // changes before one render cost a single rebuild.
    m_binding = bindView(
        this, m_container, [this] { render(); }, chattingPolicyProvider);
    // A load that ended before the subscription is still reported once.
    onState(m_container.read(chattingPolicyProvider));
}

ChattingPolicyPage::~ChattingPolicyPage() = default;

// Compares the new state with the last one seen, so an error or a success gives one toast when it
// appears and none while it merely persists. A save that fails in part carries an error and no
// success flag, so it shows the error toast alone.
void ChattingPolicyPage::onState(const ChattingPolicyState &state)
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const bool showError = state.errorKey && state.errorKey != m_lastError;
    const bool showSuccess = state.justSucceeded && !m_lastSucceeded;
    // Remembered before anything is shown or cleared, so that a notification caused by the
    // clearing below compares with the present state and not with an older one.
    m_lastError = state.errorKey;
    m_lastSucceeded = state.justSucceeded;
    if (showError) {
        AppToast::Options toast = errorToast();
        toast.subtitle = AppLocalizationsExt::resolve_api_error(l10n, *state.errorKey);
        AppToast::show(l10n.rolesError(), toast);
    }
    if (showSuccess)
        AppToast::show(l10n.chattingPolicyUpdatedSuccessfully(), successToast());
    // Clearing brings a state without error or success, for which neither toast is due, so the
    // exchange ends there. That state also resets m_lastError to nullopt, and so the same error
    // after another attempt is shown again. This stays the last step, since `state` may be
    // outdated once the notifier has changed it.
    if (showError || showSuccess)
        m_container.read(chattingPolicyProvider.notifier()).clearTransientFlags();
}

// Throws away the body and builds it anew for one of three situations. Whatever has to outlast a
// change therefore belongs in the notifier's state and not in these widgets.
void ChattingPolicyPage::render()
{
    company_view::clear(m_body);
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const ChattingPolicyState &state = m_container.read(chattingPolicyProvider);
    // Covers the first load as well as a retry, which sets isFetching again while isLoaded is
    // still false; the failure panel then gives way to the indicator.
    if (state.isFetching) {
        m_body->addWidget(AppLoadingIndicator::centered(35, m_bodyHost), 1);
        return;
    }
    if (state.loadFailed()) {
        // The policy in force is unknown: nothing is offered that could
        // overwrite it.
        auto *panel = new QWidget(m_bodyHost);
        panel->setObjectName(u"chattingPolicyLoadFailed"_s);
        auto *panelLayout = new QVBoxLayout(panel);
        panelLayout->setSpacing(t.spacing.md);
        // This stretch and the one after the button share the spare height, which centres the text
        // and button vertically.
        panelLayout->addStretch(1);
        QLabel *text = company_view::label(l10n.chattingPolicyTheCompanyChattingPolicyCould(),
                                           t.font(t.text.bodyMedium), t.scheme.error, panel);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        panelLayout->addWidget(text);
        CommonButton::Options look;
        look.label = l10n.uiKitRetry();
        look.width = 162;
        look.height = 44;
        // retry() returns nothing, so syncAction adapts it to the action the button takes. The
        // notifier is looked up on the press and not held by the lambda.
        auto *retry = new CommonButton(
            look,
            syncAction([this] { m_container.read(chattingPolicyProvider.notifier()).retry(); }),
            panel);
        retry->setObjectName(u"chattingPolicyRetry"_s);
        panelLayout->addWidget(retry, 0, Qt::AlignHCenter);
        panelLayout->addStretch(1);
        m_body->addWidget(panel, 1);
        return;
    }

    auto *row = new QHBoxLayout;
    row->setSpacing(t.spacing.xl);
    auto *column = new QVBoxLayout;
    column->setSpacing(t.spacing.lg);
    QLabel *heading = company_view::label(l10n.chattingPolicyTitle(),
                                          t.font(t.text.titleLarge.withWeight(QFont::Bold)),
                                          t.colors.primaryText, m_bodyHost);
    column->addWidget(heading);
    QLabel *description = company_view::label(l10n.chattingPolicyDefineYourCompanyChatUsage(),
                                              t.font(t.text.bodyMedium), t.hintColor, m_bodyHost);
    description->setWordWrap(true);
    column->addWidget(description);
    // Captures by reference, which is fine because addCard is called only while render() runs.
    // Each card gets its own mode as `value` and the chosen one as `groupValue`, so the two cards
    // present a single selection.
    const auto addCard = [&](const QString &value, const QString &title,
                             QList<PolicyBullet> bullets) {
        PolicyOptionCard::Options card;
        card.value = value;
        card.groupValue = state.mode;
        card.title = title;
        card.bullets = std::move(bullets);
        // Matches the notifier, which ignores selectMode() during a save.
        card.disabled = state.isSaving;
        // Runs after render() has returned, so it captures `this` alone and none of the locals.
        card.onSelect = [this](const QString &chosen) {
            m_container.read(chattingPolicyProvider.notifier()).selectMode(chosen);
        };
        auto *shown = new PolicyOptionCard(card, m_bodyHost);
        shown->setObjectName(u"chattingPolicyCard_"_s + value);
        column->addWidget(shown);
    };
    addCard(kChattingNonRestrict, l10n.chattingPolicyNonRestrictTitle(), nonRestrictBullets(l10n));
    addCard(kChattingRestrict, l10n.chattingPolicyRestrictTitle(), restrictBullets(l10n));
    const bool on = state.isTransparencyOn();
    // `on` is copied into the information callback, so the sheet explains the mode this toggle was
    // showing. The sheet's task is started detached, as the click handler cannot wait for it.
    column->addWidget(new TransparencyModeToggle(
        on, state.isSaving,
        [this](bool value) {
            m_container.read(chattingPolicyProvider.notifier()).toggleTransparency(value);
        },
        [this, on] { startDetached(showTransparencyModeInfoSheet(this, on), this, [] {}); },
        m_bodyHost));
    column->addSpacing(t.spacing.xxl);
    CommonButton::Options look;
    look.label = l10n.chattingPolicySaveChange();
    look.width = 162;
    look.height = 44;
    look.loading = state.isSaving;
    ButtonAction save;
    // With nothing to save the action stays empty. Choosing "restrict" over a baseline of
    // "non_restrict" provides one; going back to "non_restrict" takes it away at the next render.
    // The lambda returns the save's task, handing the button the whole operation and not just its
    // start.
    if (state.hasChanges())
        save = [this] {
            return m_container.read(chattingPolicyProvider.notifier()).confirmUpdate();
        };
    auto *saveButton = new CommonButton(look, std::move(save), m_bodyHost);
    saveButton->setObjectName(u"chattingPolicySave"_s);
    column->addWidget(saveButton, 0, Qt::AlignRight);
    column->addStretch(1);
    // The factors 4 and 5 split the row with the illustration: of 900 spare pixels the column gets
    // roughly 400. Without the illustration the column has the row to itself.
    row->addLayout(column, 4);
    if (ScreenSizeUtil::isDesktopSize(this)) {
        // The picture follows the mode being chosen, not the saved baseline, so it changes with
        // the selection before anything is saved. The theme's brightness picks between the two
        // drawings of that mode.
        const bool restrict = state.mode == kChattingRestrict;
        const QString picture =
            restrict ? (t.isDark() ? u"assets/svgs/chatting_restrict_dark_icon.svg"_s
                                   : u"assets/svgs/chatting_restrict_icon.svg"_s)
                     : (t.isDark() ? u"assets/svgs/chatting_non_restrict_dark_icon.svg"_s
                                   : u"assets/svgs/chatting_non_restrict_icon.svg"_s);
        auto *illustration =
            new CommonSvg(picture, companyMetrics(t).policyIllustration, std::nullopt, m_bodyHost);
        illustration->setObjectName(u"chattingPolicyIllustration"_s);
        row->addWidget(illustration, 5, Qt::AlignTop | Qt::AlignHCenter);
    }
    m_body->addLayout(row);
}

void ChattingPolicyPage::paintEvent(QPaintEvent *)
{
    // Fills the page behind the transparent scroll area, whether or not the page is embedded.
    QPainter painter(this);
    painter.fillRect(rect(), theme().scheme.surface);
}

} // namespace tavrin

#include "moc_chatting_policy_page.cpp"
