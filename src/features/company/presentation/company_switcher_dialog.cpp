/*
 * Shows the user's companies in a sheet, from the right on desktop sizes and from the bottom
 * otherwise, and lets them switch company, cancel a registration or sign out. CompanySwitcherBody
 * listens to the company list, the current company and the cancel state, and render() builds the
 * rows anew from what those providers hold. A tap on a row runs switchTo() and a tap on its pill
 * runs cancel(); both ask for confirmation first and check afterwards that the body still exists.
 * The result of a cancellation does not come back through cancel() but through the provider, where
 * onCancelState() turns it into toasts and render() into pill states.
 */
#include "features/company/presentation/company_switcher_dialog.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/company/domain/company_providers.h"
#include "features/company/presentation/cancel_registration_notifier.h"
#include "features/company/presentation/company_metrics.h"
#include "features/company/presentation/company_sign_out.h"
#include "features/company/presentation/company_view_parts.h"
#include "features/company/presentation/switch_company_feedback.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_divider.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_tap_target.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/theme_controller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kSwitcherSheetWidth = 400;
constexpr int kSwitcherAvatar = 24;
// Equal to the side of the cross that paintEvent() draws, so the spinner takes exactly its place.
constexpr int kCancelPillSpinner = 10;
constexpr qreal kCancelPillDimmed = 0.5;

// A company row: a tap anywhere switches; the pill, when there, cancels.
class SwitcherCompanyRow final : public QAbstractButton {
public:
    SwitcherCompanyRow(ProviderContainer &container, const Company &company, bool isCurrent,
                       QWidget *parent)
        : QAbstractButton(parent)
        , m_isCurrent(isCurrent)
    {
        setObjectName(u"switcherCompanyRow"_s);
        setCursor(Qt::PointingHandCursor);
        const AppTheme &t = theme();
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(SpacingTokens::all(t.spacing.md));
        layout->setSpacing(companyMetrics(t).blockGap);
        auto *avatar = new QWidget(this);
        // The logo is 24 wide and the overhang 4, so the box is 28 square. The other rows' switch
        // mark needs that room, and the current row keeps it too so that the names line up.
        avatar->setFixedSize(kSwitcherAvatar + companyMetrics(t).switchMarkOverhang,
                             kSwitcherAvatar + companyMetrics(t).switchMarkOverhang);
        QWidget *logo = company_view::logo(container, company, kSwitcherAvatar / 2,
                                           isCurrent ? t.brandAccent() : t.hintColor, avatar);
        logo->setObjectName(u"switcherRowLogo"_s);
        logo->move(0, 0);
        if (!isCurrent) {
            auto *loop = new CommonSvg(u"assets/svgs/loop_icon.svg"_s, companyMetrics(t).switchMark,
                                       t.hintColor, avatar);
            loop->setObjectName(u"switcherRowSwitchMark"_s);
            // Puts the 12 pixel mark at 16, so it ends at 28: it covers the logo's lower right
            // corner and uses up the overhang exactly.
            loop->move(kSwitcherAvatar - 8, kSwitcherAvatar - 8);
        }
        layout->addWidget(avatar);
        QFont font = t.font(t.text.bodyMedium);
        if (isCurrent)
            font.setBold(true);
        // A missing name and an empty one are treated alike. With the name "" and the id "42" the
        // row reads "42"; with neither, the label stays empty.
        const bool named = company.name && !company.name->isEmpty();
        QLabel *name =
            company_view::label(named ? *company.name : company.id.value_or(QString()), font,
                                isCurrent ? t.brandAccent() : t.colors.primaryText, this);
        name->setObjectName(u"switcherRowName"_s);
        layout->addWidget(name, 1);
        m_trailing = layout;
    }

    void addTrailing(QWidget *widget) { m_trailing->addWidget(widget); }
    [[nodiscard]] bool isCurrent() const { return m_isCurrent; }

    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // Paints only the ink under a hovered or pressed row. The logo, name and trailing widget are
    // child widgets that paint themselves on top.
    void paintEvent(QPaintEvent *) override
    {
        if (!underMouse())
            return;
        QPainter painter(this);
        painter.fillRect(rect(), KitTapTarget::inkColor(true, isDown(), false));
    }

private:
    bool m_isCurrent;
    QHBoxLayout *m_trailing = nullptr;
};

// The one rounded box around the rows.
class SwitcherListBox final : public QWidget {
public:
    explicit SwitcherListBox(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"companySwitcherBox"_s);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half pixel inset centres the 1 pixel pen on whole pixels and keeps it inside the
        // widget: in a box 200 wide the line's centre runs from 0.5 to 199.5.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.setPen(QPen(theme().colors.border, 1));
        painter.drawPath(path);
    }
};

} // namespace

// Returns at once without a context. Otherwise it makes a body for the chosen kind of sheet and
// waits on that sheet's task, so a caller that awaits show() waits as long as that task does.
QCoro::Task<> CompanySwitcherDialog::show(ProviderContainer &container, QWidget *context)
{
    if (!context)
        co_return;
    if (ScreenSizeUtil::isDesktopSize(context)) {
        auto *body = new CompanySwitcherBody(container, false);
        auto shown = AppSideSheet::right(body, context, kSwitcherSheetWidth);
        co_await std::move(shown);
        co_return;
    }
    auto *body = new CompanySwitcherBody(container, true);
    auto shown = AppSideSheet::bottom(body, context);
    co_await std::move(shown);
}

CancelRegistrationPill::CancelRegistrationPill(QWidget *parent)
    : QAbstractButton(parent)
    , m_spinner(new AppLoadingIndicator(kCancelPillSpinner, std::nullopt, 1.5, this))
{
    setObjectName(u"cancelRegistrationPill"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_spinner->hide();
    setText(AppLocalizations::of(this).companyCancelRegistration());
}

CancelRegistrationPill::~CancelRegistrationPill() = default;

// The two flags are separate because a pill can be idle and yet not respond, namely while another
// company's cancellation runs. `responds` drives the enabled state and the cursor, `running` the
// spinner.
void CancelRegistrationPill::setMode(bool responds, bool running)
{
    m_responds = responds;
    m_running = running;
    setEnabled(responds);
    setCursor(responds ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_spinner->setVisible(running);
    update();
}

QSize CancelRegistrationPill::sizeHint() const
{
    const QFontMetrics metrics(theme().font(theme().text.labelSmall.withWeight(QFont::Medium)));
    // The 20 is 10 of padding at each end; the 14 is the 10 pixel mark and a gap of 4 before it.
    // paintEvent() lays the pill out with the same numbers, so change them together.
    return {metrics.horizontalAdvance(text()) + 20 + 14, metrics.height() + 10};
}

// The width depends on the text and the font, and layouts remember size hints. updateGeometry()
// makes the layout ask sizeHint() again after these events.
void CancelRegistrationPill::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

void CancelRegistrationPill::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDimmed())
        painter.setOpacity(kCancelPillDimmed);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath pill;
    // Half the height as radius makes the ends full half circles. A pill 24 high has a box 23 high
    // and corners of 11.5.
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    QColor fill = t.scheme.error;
    fill.setAlphaF(0.08);
    painter.fillPath(pill, fill);
    painter.setPen(QPen(t.scheme.error, 1));
    painter.drawPath(pill);
    painter.setFont(t.font(t.text.labelSmall.withWeight(QFont::Medium)));
    // In a pill 100 wide the box runs from 0.5 to 99.5, the text from 10.5 to 75.5 and the mark
    // from 79.5 to 89.5, which leaves the gap of 4 between them.
    const QRectF textBox = box.adjusted(10, 0, -10 - 14, 0);
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text());
    const QRectF mark(box.right() - 10 - 10, box.center().y() - 5, 10, 10);
    // The spinner is a child widget and paints itself, so it is only moved to the mark's place
    // here, and the cross is left out.
    if (m_running) {
        m_spinner->move(mark.topLeft().toPoint());
        return;
    }
    CommonSvg::paint(painter, mark, u"assets/svgs/cross_icon.svg"_s, t.scheme.error);
}

// Builds the fixed frame: title, subtitle, scrolling list and sign-out button. The rows themselves
// come from render(), which fills m_list; the stretch below that layout keeps a short list at the
// top.
CompanySwitcherBody::CompanySwitcherBody(ProviderContainer &container, bool isBottomSheet,
                                         QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_isBottomSheet(isBottomSheet)
    , m_title(new QLabel(this))
    , m_subtitle(new QLabel(this))
    , m_list(new QVBoxLayout)
    , m_signOut(nullptr)
{
    setObjectName(u"companySwitcher"_s);
    const AppTheme &t = theme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(t.spacing.xl, isBottomSheet ? t.spacing.sm : t.spacing.lg,
                               t.spacing.xl, t.spacing.xl);
    layout->setSpacing(t.spacing.sm);
    if (!isBottomSheet) {
        auto *bar = new QHBoxLayout;
        bar->addStretch(1);
        auto *close = new QToolButton(this);
        close->setObjectName(u"companySwitcherClose"_s);
        close->setAutoRaise(true);
        close->setCursor(Qt::PointingHandCursor);
        close->setIconSize(companyMetrics(t).actionIcon);
        // `this->` is needed: a plain `close` here would name the local button, not the method
        // that closes the route.
        connect(close, &QToolButton::clicked, this, [this] { this->close(); });
        bar->addWidget(close);
        layout->addLayout(bar);
    }
    m_title->setObjectName(u"companySwitcherTitle"_s);
    layout->addWidget(m_title);
    layout->addWidget(m_subtitle);
    layout->addSpacing(t.spacing.sm);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto *listBody = new QWidget(scroll);
    auto *listLayout = new QVBoxLayout(listBody);
    listLayout->setContentsMargins(QMargins());
    m_list->setSpacing(0);
    listLayout->addLayout(m_list);
    listLayout->addStretch(1);
    scroll->setWidget(listBody);
    listBody->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);

    CommonOutlinedButton::Options look;
    look.foreground = t.scheme.error;
    look.height = 44;
    m_signOut = new CommonOutlinedButton(
        look, [this] { signOut(); }, this);
    m_signOut->setObjectName(u"companySwitcherSignOut"_s);
    layout->addWidget(m_signOut);

    // The toasts follow each change of the cancel state; the body renders
    // once per turn.
    m_cancelSub =
        m_container.listen(cancelRegistrationProvider,
                           [this](const CancelRegistrationState &state) { onCancelState(state); });
    // The toasts compare each state with the one before it. Starting from the state at opening
    // keeps an error or success that was already there from being announced again with a later,
    // unrelated change.
    const CancelRegistrationState &initial = m_container.read(cancelRegistrationProvider);
    m_lastError = initial.error;
    m_lastSuccess = initial.isSuccess;
    // A change in any of these three providers calls for a new render. The cancel state is among
    // them because it decides which pills respond and which one spins.
    m_binding = bindView(
        this, m_container, [this] { render(); }, companyListProvider, currentCompanyProvider,
        cancelRegistrationProvider);
}

CompanySwitcherBody::~CompanySwitcherBody() = default;

// Reports only what is new. An error is shown when its text differs from the last one, so the same
// text in two states running gives one toast. Success is shown on the step from false to true, so
// it has to go back to false before it can be announced again.
void CompanySwitcherBody::onCancelState(const CancelRegistrationState &state)
{
    if (state.error && state.error != m_lastError)
        AppToast::show(*state.error, errorToast());
    if (state.isSuccess && !m_lastSuccess)
        AppToast::show(AppLocalizations::of(this).companyRegistrationCancelledSuccessfully(),
                       successToast());
    m_lastError = state.error;
    m_lastSuccess = state.isSuccess;
}

void CompanySwitcherBody::applyLook(const AppTheme &t)
{
    // Only the side sheet has this button. In a bottom sheet the search finds nothing and the step
    // is left out.
    if (auto *close = findChild<QToolButton *>(u"companySwitcherClose"_s))
        close->setIcon(
            QIcon(CommonSvg::pixmap(u"assets/svgs/cross_icon.svg"_s, companyMetrics(t).actionIcon,
                                    devicePixelRatioF(), t.colors.primaryText)));
    m_title->setFont(t.font(t.text.titleLarge.withWeight(QFont::Bold)));
    company_view::tint(m_title, QPalette::WindowText, t.colors.primaryText);
    m_subtitle->setFont(t.font(t.text.bodyMedium));
    company_view::tint(m_subtitle, QPalette::WindowText, t.hintColor);
}

void CompanySwitcherBody::applyTexts(const AppLocalizations &l10n)
{
    m_title->setText(l10n.companyList());
    m_subtitle->setText(l10n.companyChooseACompanyToContinue());
    m_signOut->setLabel(l10n.authLogoutAction());
}

// Shows one of four contents: the failure's message, a loading mark, the empty text or the rows.
// Each run starts with an emptied list, so the rows hold no state of their own between renders,
// and whatever must last has to live in a provider or in the body.
void CompanySwitcherBody::render()
{
    const AppTheme &t = theme();
    applyLook(t);
    applyTexts(AppLocalizations::of(this));
    company_view::clear(m_list);
    const AsyncValue<QList<Company>> &list = m_container.read(companyListProvider);
    // The value is asked for first, so a list that has data is shown as rows and its failure is
    // not looked at. Without data, no failure means that it is still loading.
    const QList<Company> *companies = list.value();
    if (!companies) {
        if (const Failure *failure = list.failure()) {
            QLabel *failed = company_view::label(failure->message, t.font(t.text.bodyMedium),
                                                 t.scheme.error, this);
            failed->setObjectName(u"companySwitcherFailed"_s);
            failed->setAlignment(Qt::AlignCenter);
            failed->setWordWrap(true);
            m_list->addWidget(failed);
        } else {
            m_list->addWidget(AppLoadingIndicator::centered(35, this));
        }
        return;
    }
    if (companies->isEmpty()) {
        // The switcher's "No data" is English in both languages.
        QLabel *empty =
            company_view::label(u"No data"_s, t.font(t.text.bodyMedium), t.hintColor, this);
        empty->setObjectName(u"companySwitcherEmpty"_s);
        empty->setAlignment(Qt::AlignCenter);
        m_list->addWidget(empty);
        return;
    }
    const std::optional<Company> current = m_container.read(currentCompanyProvider);
    const CancelRegistrationState &cancelling = m_container.read(cancelRegistrationProvider);
    auto *box = new SwitcherListBox(this);
    auto *rows = new QVBoxLayout(box);
    // Child widgets paint over their parent, so the rows are inset by the outline's width;
    // otherwise their hover ink would cover the box's border at the sides.
    rows->setContentsMargins(SpacingTokens::all(companyMetrics(t).listOutline));
    rows->setSpacing(0);
    bool first = true;
    for (const Company &company : *companies) {
        if (!first)
            rows->addWidget(new CommonDivider(std::nullopt, box));
        first = false;
        // The id must be present as well as equal. Two missing ids would compare equal, and
        // companies without an id would then be marked as current.
        const bool isCurrent = current && current->id && current->id == company.id;
        auto *row = new SwitcherCompanyRow(m_container, company, isCurrent, box);
        // The company is captured by copy, because the tap comes after this loop has ended and its
        // reference into the provider's list may no longer hold.
        connect(row, &QAbstractButton::clicked, this,
                [this, company] { startDetached(switchTo(company), this, [] {}); });
        // The pill goes before the check mark: a current company whose registration can be
        // cancelled shows the pill, and only its bold, coloured name tells that it is current.
        if (company.canCancelRegistration) {
            auto *pill = new CancelRegistrationPill(row);
            const bool running =
                cancelling.cancellingId && company.id && *cancelling.cancellingId == *company.id;
            // One cancellation at a time. While company "7" is being cancelled, its pill gets
            // (false, true) and spins, and the others get (false, false); with none running, each
            // gets (true, false).
            pill->setMode(!cancelling.cancellingId, running);
            connect(pill, &QAbstractButton::clicked, this,
                    [this, company] { startDetached(cancel(company), this, [] {}); });
            row->addTrailing(pill);
        } else if (isCurrent) {
            auto *check = new CommonSvg(u"assets/svgs/check_circle_icon.svg"_s,
                                        companyMetrics(t).checkIcon, t.brandAccent(), row);
            check->setObjectName(u"switcherRowCurrent"_s);
            row->addTrailing(check);
        }
        rows->addWidget(row);
    }
    m_list->addWidget(box);
}

// Takes the company by value so that the coroutine keeps its own copy across the await, when the
// row that started it may already have been rebuilt.
QCoro::Task<> CompanySwitcherBody::switchTo(Company company)
{
    QPointer<CompanySwitcherBody> body(this);
    const std::optional<Company> current = m_container.read(currentCompanyProvider);
    // A tap on the company already in use asks nothing and just closes the sheet.
    if (current && current->id == company.id) {
        close();
        co_return;
    }
    // The switch confirmation is English in both languages.
    ConfirmDialogOptions options;
    options.cancelText = u"Cancel"_s;
    options.icon = u"assets/svgs/confirm_ai.svg"_s;
    options.iconSize = 116;
    auto asking = showCommonConfirmDialog(
        this, u"Switch Company"_s, u"Switch to \"%1\"?"_s.arg(company.name.value_or(QString())),
        u"Switch"_s, options);
    const bool confirmed = co_await std::move(asking);
    // The sheet can go away while the question is open, so even a "yes" counts only if the body
    // still exists.
    if (!confirmed || !body)
        co_return;
    // Closing can destroy this body, so the container and the window are fetched first, and
    // nothing after close() uses a member.
    ProviderContainer *container = &m_container;
    QWidget *context = window();
    close();
    // The switch outlives the closed sheet: it has its own progress and toast.
    startDetached(switchCompanyWithFeedback(*container, std::move(company), context),
                  QCoreApplication::instance(), [](bool) {});
}

QCoro::Task<> CompanySwitcherBody::cancel(Company company)
{
    // Without an id there is nothing to send to the notifier, so the user is not asked either.
    if (!company.id || company.id->isEmpty())
        co_return;
    QPointer<CompanySwitcherBody> body(this);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const ConfirmDialogOptions options = destructiveConfirmOptions(l10n.cancel());
    auto asking = showCommonConfirmDialog(
        this, l10n.companyCancelRegistration(),
        l10n.companyConfirmCancelRegistrationMessage(company.name.value_or(QString())),
        l10n.uiKitConfirm(), options);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !body)
        co_return;
    // The notifier keeps itself alive to the end: closing the switcher
    // meanwhile must not strand a user in a company they just left.
    auto cancelling =
        m_container.read(cancelRegistrationProvider.notifier()).cancelRegistration(*company.id);
    // Nothing follows the await, so it does not matter if the body is gone by then.
    co_await std::move(cancelling);
}

void CompanySwitcherBody::signOut()
{
    // This local copy hides the method of the same name: the calls below run the provider's
    // function, not this method again. Being a copy, it can also still be called after close().
    const CompanySignOut signOut = m_container.read(companySignOutProvider);
    if (!m_isBottomSheet) {
        signOut(this);
        return;
    }
    // The window is taken as context before closing, since a bottom sheet's body cannot serve as
    // one once its route is closed. The side sheet stays open and passes itself.
    QWidget *context = window();
    close();
    signOut(context);
}

// Hides QWidget::close(). It closes the route that holds the body, where the widget's own method
// would only close the widget.
void CompanySwitcherBody::close()
{
    company_view::closeRouteOf(this);
}

void CompanySwitcherBody::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme().scheme.surface);
}

} // namespace tavrin

#include "moc_company_switcher_dialog.cpp"
