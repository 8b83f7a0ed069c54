/*
 * Shows the paged tour of one conversation's confidential mode and lets the user switch that mode
 * on from the last page. The current step, the confidential flag and the activation state live in
 * providers keyed by the slug. The sheet listens to these three, and each change runs render(),
 * which rebuilds everything below the header from their values. The buttons therefore just write
 * the step or start an activation, and the new page comes back through a subscription.
 * confirmAndActivate() asks first and then calls the activation notifier, whose error reaches the
 * user as a toast from the state listener.
 */
#include "features/member/presentation/confidentiality_activation_side_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/member/domain/confidentiality_activation.h"
#include "features/member/presentation/member_metrics.h"
#include "features/member/presentation/member_view_parts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/common_switch.h"
#include "shared/controls/side_sheet_back_header.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kConfidentialityNavWidth = 80;
constexpr int kConfidentialityNavHeight = 33;

// The Next button's action has to return a task, but changing the step is done at once: this one
// has nothing left to wait for.
QCoro::Task<> confidentialityDone()
{
    co_return;
}

/// The page dots: the current page in the accent colour.
class ConfidentialityPageDots final : public QWidget {
public:
    ConfidentialityPageDots(int index, int count, QWidget *parent)
        : QWidget(parent)
        , m_index(index)
        , m_count(count)
    {
        setFixedSize(count * memberMetrics(theme()).stepDotPitch,
                     memberMetrics(theme()).stepDotsHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < m_count; ++i) {
            QColor dot = t.colors.brand;
            // The other pages keep the same colour and lose only opacity, so the dots follow the
            // theme's accent.
            if (i != m_index)
                dot.setAlphaF(0.25);
            painter.setPen(Qt::NoPen);
            painter.setBrush(dot);
            // Dots are 6 wide and start 12 apart: four pages give x = 3, 15, 27 and 39.
            painter.drawEllipse(QRectF(i * 12 + 3, 2, 6, 6));
        }
    }

private:
    int m_index;
    int m_count;
};

} // namespace

// The order is part of the contract: the step provider stores an index into this list, and the
// sheet puts the activation row on whichever page is last. `confidential` changes the titles
// alone; the body texts are the same before and after activation.
QList<ConfidentialityIntroPage> confidentialityIntroPages(const QWidget *context, bool confidential,
                                                          bool captureBlocked)
{
    const AppLocalizations &l10n = AppLocalizations::of(context);
    QList<ConfidentialityIntroPage> pages;
    // Each branch adds exactly one page, so the list keeps its length and a stored step means the
    // same page on every platform.
    if (captureBlocked) {
        pages.append({confidential ? l10n.memberScreenshotsArePermanentlyRestricted()
                                   : l10n.memberScreenshotsWillBePermanentlyRestricted(),
                      l10n.memberToKeepYourPrivateConversations(),
                      u"assets/svgs/confidentiality_screenshot_illustration.svg"_s, 0.555});
    } else {
        // This system cannot keep its windows out of captures: say what holds.
        pages.append({confidential ? l10n.memberEveryScreenCarriesTheViewer()
                                   : l10n.memberEveryScreenWillCarryThe(),
                      l10n.memberThisDeviceCannotBlockScreen(),
                      u"assets/svgs/confidentiality_screenshot_illustration.svg"_s, 0.555});
    }
    // Nothing here is end-to-end encrypted: the page says only what is enforced.
    pages.append(
        {confidential ? l10n.memberImagesAndFilesCanNo() : l10n.memberImagesAndFilesCannotBe(),
         l10n.memberToPreventLeaksImagesAnd(),
         u"assets/svgs/confidentiality_encryption_illustration.svg"_s, 0.508});
    pages.append({confidential ? l10n.memberWatermarksAreAlreadyAppliedThroughout()
                               : l10n.memberWatermarksAppearThroughoutTheChat(),
                  l10n.memberEveryImageFileAndMessage(),
                  u"assets/svgs/confidentiality_watermark_illustration.svg"_s, 0.422});
    pages.append(
        {confidential ? l10n.memberSecretChatModeIsConfirmed() : l10n.memberConfirmSecretChatMode(),
         l10n.memberOnceSecretChatModeIs(),
         u"assets/svgs/confidentiality_secret_mode_illustration.svg"_s, 0.405});
    return pages;
}

ConfidentialityActivationSideSheet::ConfidentialityActivationSideSheet(ProviderContainer &container,
                                                                       QString slug,
                                                                       QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_slug(std::move(slug))
    , m_body(nullptr)
{
    setObjectName(u"confidentialitySheet"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    // The header sits outside m_body, so render() can clear the page without touching it.
    column->addWidget(new SideSheetBackHeader(std::nullopt, {}, nullptr, this));
    auto *body = new QWidget(this);
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(theme().spacing.xxl, theme().spacing.lg, theme().spacing.xxl,
                               theme().spacing.xxl);
    m_body->setSpacing(memberMetrics(theme()).sectionGap);
    column->addWidget(body, 1);
    // The callbacks capture `this`, so the subscriptions are kept as members and belong to the
    // sheet's own lifetime.
    m_stepSub =
        m_container.listen(confidentialityIntroStepProvider(m_slug), [this](int) { render(); });
    m_confidentialSub = m_container.listen(memberConversationConfidentialProvider(m_slug),
                                           [this](bool) { render(); });
    m_stateSub = m_container.listen(
        confidentialityActivationProvider(m_slug),
        [this](const ConfidentialityActivationState &state) {
            // The listener also runs for changes that leave the error as it was. Comparing with
            // the last one seen gives one toast per error instead of one per state change.
            if (state.error && state.error != m_lastError) {
                AppToast::Options toast;
                toast.isError = true;
                toast.subtitle = *state.error;
                AppToast::show(AppLocalizations::of(this).memberFailedToActivateConfidentiality(),
                               toast);
            }
            // Stored even when empty: once a new attempt clears the error, the same message may
            // show a toast again.
            m_lastError = state.error;
            render();
        });
    render();
}

ConfidentialityActivationSideSheet::~ConfidentialityActivationSideSheet() = default;

// Keeps no state in the widgets: each call throws the page away and reads the step, the flag and
// the activation state afresh. Anything that must survive a redraw has to live in a provider or a
// member.
void ConfidentialityActivationSideSheet::render()
{
    member_view::clear(m_body);
    const AppTheme &t = theme();
    const bool confidential = m_container.read(memberConversationConfidentialProvider(m_slug));
    const QList<ConfidentialityIntroPage> pages = confidentialityIntroPages(
        this, confidential, m_container.read(screenCaptureBlockedProvider));
    const int last = int(pages.size()) - 1;
    // The stored step is not bound to this list, so it is clamped before it is used as an index:
    // with four pages 7 becomes 3 and -1 becomes 0. The list is never empty, so `last` is at least
    // 0.
    const int index =
        std::clamp(m_container.read(confidentialityIntroStepProvider(m_slug)), 0, last);
    const ConfidentialityIntroPage &page = pages.at(index);
    m_body->addStretch(1);
    // The picture is square. At a width of 420 and a fraction of 0.555 its side is (420 - 48) *
    // 0.555 = 206.46, cut to 206. The fallback 372 is that same difference for kDesktopWidth.
    const int side = int((width() > 0 ? width() - 48 : 372) * page.widthFraction);
    auto *picture = new CommonSvg(page.illustration, QSize(side, side), std::nullopt, this);
    m_body->addWidget(picture, 0, Qt::AlignHCenter);
    QFont titleFont = t.font(t.text.titleLarge.withWeight(QFont::Bold));
    QLabel *title = member_view::label(page.title, titleFont, t.colors.primaryText, this);
    title->setObjectName(u"confidentialityTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    m_body->addWidget(title);
    QLabel *text = member_view::label(page.body, t.font(t.text.bodyMedium), t.hintColor, this);
    text->setObjectName(u"confidentialityBody"_s);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    m_body->addWidget(text);
    m_body->addWidget(new ConfidentialityPageDots(index, int(pages.size()), this), 0,
                      Qt::AlignHCenter);
    m_body->addStretch(1);

    auto *nav = new QHBoxLayout;
    nav->setSpacing(t.spacing.md);
    nav->addStretch(1);
    ProviderContainer *container = &m_container;
    const QString slug = m_slug;
    // Captures the container and the slug, not the sheet: a new step leads to render(), which
    // clears the buttons that hold this callback. The container must outlive them.
    const auto setStep = [container, slug](int step) {
        container->read(confidentialityIntroStepProvider(slug).notifier()).setState(step);
    };
    const auto outlined = [this](const QString &label, const QString &name,
                                 std::function<void()> action) {
        CommonOutlinedButton::Options options;
        options.label = label;
        options.width = kConfidentialityNavWidth;
        options.height = kConfidentialityNavHeight;
        auto *button = new CommonOutlinedButton(options, std::move(action), this);
        button->setObjectName(name);
        return button;
    };
    // Before activation the first page offers Skip and Next, the middle ones Back and Next, the
    // last one Back alone.
    if (index > 0)
        nav->addWidget(outlined(AppLocalizations::of(this).uiKitBack(), u"confidentialityBack"_s,
                                [setStep, index] { setStep(index - 1); }));
    // Skip jumps to the activation row. Once the conversation is confidential that row is gone, so
    // there is nothing to skip to.
    if (index == 0 && !confidential)
        nav->addWidget(outlined(AppLocalizations::of(this).rolesSkip(), u"confidentialitySkip"_s,
                                [setStep, last] { setStep(last); }));
    if (index < last) {
        CommonButton::Options next;
        next.label = AppLocalizations::of(this).memberNext();
        next.width = kConfidentialityNavWidth;
        next.height = kConfidentialityNavHeight;
        auto *button = new CommonButton(
            next,
            [setStep, index] {
                // Cannot run past the end, because the button exists only while `index` is below
                // `last`.
                setStep(index + 1);
                return confidentialityDone();
            },
            this);
        button->setObjectName(u"confidentialityNext"_s);
        nav->addWidget(button);
    }
    nav->addStretch(1);
    m_body->addLayout(nav);

    // Once m_confidentialSub reports the conversation as confidential, the redraw leaves this row
    // out, so the mode cannot be asked for again from here.
    if (index == last && !confidential) {
        auto *row = new QWidget(this);
        row->setObjectName(u"confidentialityActivateRow"_s);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(memberMetrics(theme()).noticePadding);
        line->addWidget(new CommonSvg(u"assets/svgs/padlock_icon.svg"_s,
                                      QSize(t.iconSize.md, t.iconSize.md), t.colors.brand, row));
        line->addWidget(
            member_view::label(AppLocalizations::of(this).memberConfidentialityActivate(),
                               t.font(t.text.bodyMedium), t.colors.primaryText, row),
            1);
        // While an activation runs, the text takes the place of the switch, so a second one cannot
        // be started from the sheet.
        if (m_container.read(confidentialityActivationProvider(m_slug)).activating) {
            QLabel *busy = member_view::label(u"…"_s, t.font(t.text.bodyMedium), t.hintColor, row);
            busy->setObjectName(u"confidentialityActivating"_s);
            line->addWidget(busy);
        } else {
            QPointer<ConfidentialityActivationSideSheet> sheet(this);
            // The switch always stands off: turning it asks first.
            auto *toggle = new CommonSwitch(
                false,
                [sheet](bool) {
                    // The new switch position is ignored: either way it starts the question. The
                    // guard covers a sheet that is gone by the time the switch reports.
                    if (sheet)
                        startDetached(sheet->confirmAndActivate(), sheet.data(), [] {});
                },
                row);
            toggle->setObjectName(u"confidentialitySwitch"_s);
            line->addWidget(toggle);
        }
        m_body->addWidget(row);
    }
}

// Asks, then activates. The user can close the sheet while the question is open, which would leave
// `this` dangling, so after the first co_await everything goes through `sheet`.
QCoro::Task<> ConfidentialityActivationSideSheet::confirmAndActivate()
{
    QPointer<ConfidentialityActivationSideSheet> sheet(this);
    ConfirmDialogOptions options;
    options.showCancel = false;
    options.width = 355;
    auto asking = showCommonConfirmDialog(
        this, AppLocalizations::of(this).memberConfirmConfidentialityMessage(), QString(),
        AppLocalizations::of(this).uiKitConfirm(), options);
    const bool confirmed = co_await std::move(asking);
    // No activation without a yes, and none for a sheet that has gone in the meantime.
    if (!confirmed || !sheet)
        co_return;
    auto activating =
        sheet->m_container.read(confidentialityActivationProvider(sheet->m_slug).notifier())
            .activate();
    // The result is not looked at here: an error reaches the state listener, a success shows as
    // the changed confidential flag.
    co_await std::move(activating);
}

void ConfidentialityActivationSideSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), theme().colors.tintedSurface);
}

// Takes the slug by value, so it lives in the coroutine frame; the container is a reference and
// must outlive the task.
QCoro::Task<> showConfidentialityActivationSideSheet(ProviderContainer &container, QWidget *context,
                                                     QString slug)
{
    if (!context)
        co_return;
    // Fixed width on a desktop-sized window, the full window width otherwise.
    const qreal width = ScreenSizeUtil::isDesktopSize(context)
                            ? qreal(ConfidentialityActivationSideSheet::kDesktopWidth)
                            : qreal(ScreenSizeUtil::windowSize(context).width());
    auto shown = AppSideSheet::right(
        new ConfidentialityActivationSideSheet(container, std::move(slug)), context, width);
    co_await std::move(shown);
}

} // namespace tavrin

#include "moc_confidentiality_activation_side_sheet.cpp"
