/*
 * Builds the side sheet that collects e-mail addresses and sends company or external invitations.
 * The addresses, role, error and loading flag live in the session's form notifier; the sheet
 * itself keeps the step, the text being typed and the m_adding flag. renderStep() drops the
 * widgets of the former step and builds new ones, then renderState() fills them from the
 * notifier's state and runs again when that state or the typed text changes. The sheet's
 * coroutines hold a QPointer to it and test it after each co_await, since the sheet can be closed
 * while they wait.
 */
#include "features/member/presentation/invite_member_stepper_side_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/member/presentation/member_metrics.h"
#include "features/member/presentation/member_view_parts.h"
#include "features/roles/domain/role_providers.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_text_field.h"
#include "shared/layout/screen_size_util.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Three numbered markers joined by short lines; markers up to the step are filled.
class InviteStepIndicator final : public QWidget {
public:
    explicit InviteStepIndicator(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"inviteStepIndicator"_s);
        setFixedHeight(memberMetrics(theme()).stepIndicator);
    }
    // The step number doubles as the accessible name, because the filled markers exist only as
    // paint.
    void setStep(int step)
    {
        m_step = step;
        setAccessibleName(QString::number(step));
        update();
    }
    [[nodiscard]] int step() const { return m_step; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Three markers of 30 and two gaps of 40 make 170, centred in the width: a width of 360
        // gives x = 95, with the markers starting at 95, 165 and 235.
        const qreal side = 30;
        const qreal gap = 40;
        const qreal total = 3 * side + 2 * gap;
        qreal x = (width() - total) / 2.0;
        const qreal y = (height() - side) / 2.0;
        painter.setFont(t.font(t.text.labelLarge));
        for (int n = 1; n <= 3; ++n) {
            const QRectF marker(x, y, side, side);
            // Filling is cumulative: at step 2 markers 1 and 2 are filled and 3 is an outline.
            const bool filled = m_step >= n;
            painter.setPen(QPen(t.brandAccent(), 1.5));
            painter.setBrush(filled ? QBrush(t.brandAccent()) : QBrush(Qt::NoBrush));
            // Half of the 1.5 pen lies outside the shape it follows, so the inset of 0.75 keeps
            // the ring within the marker's square.
            painter.drawEllipse(marker.adjusted(0.75, 0.75, -0.75, -0.75));
            painter.setPen(filled ? t.scheme.onPrimary : t.brandAccent());
            painter.drawText(marker, Qt::AlignCenter, QString::number(n));
            if (n < 3) {
                // The pen was last set for the number, so it is set again here. The line stops 6
                // short of both markers, which leaves 28 of the 40 gap.
                painter.setPen(QPen(t.brandAccent(), 1.5));
                painter.drawLine(QPointF(x + side + 6, y + side / 2),
                                 QPointF(x + side + gap - 6, y + side / 2));
            }
            x += side + gap;
        }
    }

private:
    int m_step = 1;
};

// The dashed "Create Role Name" box.
class InviteCreateRoleBox final : public QWidget {
public:
    InviteCreateRoleBox(const QString &text, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
        , m_onTap(std::move(onTap))
    {
        setObjectName(u"inviteCreateRole"_s);
        setCursor(Qt::PointingHandCursor);
        // Keyboard activation needs focus, and StrongFocus lets the box get it by Tab as well as
        // by click.
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(text);
        setFixedHeight(memberMetrics(theme()).stepTab);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (m_onTap)
            m_onTap();
    }
    // Other keys go to the base class, which leaves them unaccepted so that a parent widget can
    // react to them.
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Space) && m_onTap)
            m_onTap();
        else
            QWidget::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(t.brandAccent(), 1.2, Qt::DashLine);
        painter.setPen(pen);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.drawPath(path);
        painter.setFont(t.font(t.text.labelLarge));
        // The plus sign is drawn here and is not part of m_text, so the accessible name stays the
        // plain label.
        painter.drawText(rect(), Qt::AlignCenter, u"+  "_s + m_text);
    }

private:
    QString m_text;
    std::function<void()> m_onTap;
};

QLabel *inviteHeading(const QString &text, QWidget *parent)
{
    const AppTheme &t = theme();
    QFont font = t.font(t.text.bodyMedium);
    font.setBold(true);
    return member_view::label(text, font, t.colors.primaryText, parent);
}

QWidget *inviteHintRow(QWidget *parent)
{
    const AppTheme &t = theme();
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(QMargins());
    line->setSpacing(memberMetrics(theme()).itemGap);
    line->addWidget(new CommonSvg(u"assets/svgs/info_icon.svg"_s,
                                  QSize(t.iconSize.sm, t.iconSize.sm), t.hintColor, row));
    line->addWidget(member_view::label(AppLocalizations::of(parent).memberLearnAboutEachRoleIt(),
                                       t.font(t.text.bodySmall), t.hintColor, row),
                    1);
    return row;
}

} // namespace

// An external invitation has no role step: it opens at step 3, and that layout holds nothing that
// changes the step. The indicator and m_stepColumn are created before renderStep() runs, because
// it casts the first and clears the second without a null test.
InviteMemberStepperSideSheet::InviteMemberStepperSideSheet(ProviderContainer &container,
                                                           std::optional<QString> slug,
                                                           bool isExternal, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_slug(std::move(slug))
    , m_external(isExternal)
    , m_step(isExternal ? 3 : 1)
    , m_indicator(nullptr)
    , m_stepColumn(nullptr)
{
    setObjectName(u"inviteMemberStepper"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(SpacingTokens::symmetric(theme().spacing.xl, theme().spacing.lg));
    outer->setSpacing(theme().spacing.md);
    outer->addLayout(member_view::sheetHeader(
        this, AppLocalizations::of(parent).memberInviteMember(), u"inviteClose"_s));

    QScrollArea *scroll = member_view::sheetScrollArea(this);
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(QMargins());
    column->setSpacing(memberMetrics(theme()).sectionGap);
    column->addWidget(new CommonSvg(u"assets/svgs/invite_member.svg"_s,
                                    memberMetrics(theme()).inviteIllustration, std::nullopt, body),
                      0, Qt::AlignHCenter);
    auto *indicator = new InviteStepIndicator(body);
    m_indicator = indicator;
    column->addWidget(indicator);
    // This inner column is the part that changes with the step. The illustration and the indicator
    // sit outside it, so renderStep() can clear it without touching them.
    m_stepColumn = new QVBoxLayout;
    m_stepColumn->setSpacing(theme().spacing.md);
    column->addLayout(m_stepColumn);
    column->addStretch(1);
    scroll->setWidget(body);
    body->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);

    m_stateSub = m_container.listen(inviteMemberProvider,
                                    [this](const InviteMemberState &state) { renderState(state); });
    renderStep();
    // Every opening starts from an empty form.
    QPointer<InviteMemberStepperSideSheet> sheet(this);
    // Runs on a later turn of the event loop, so until then the sheet may show addresses left in
    // the shared form by an earlier opening. With the sheet as context object, Qt drops the call
    // if the sheet is destroyed first.
    QTimer::singleShot(0, this, [sheet] {
        if (sheet)
            sheet->form().resetForm();
    });
}

InviteMemberStepperSideSheet::~InviteMemberStepperSideSheet() = default;

InviteMemberNotifier &InviteMemberStepperSideSheet::form()
{
    return m_container.read(inviteMemberProvider.notifier());
}

// Rebuilds the step's widgets, so text typed but not yet added is lost, while added addresses stay
// in the notifier and come back as chips.
void InviteMemberStepperSideSheet::setStep(int step)
{
    m_step = step;
    renderStep();
}

// Steps 2 and 3 share the e-mail part: step 2 puts the position picker above it, step 3 just the
// external heading. Step 1 returns early with the role choices. New widgets get the indicator's
// parent, the scrolled body, as their own parent.
void InviteMemberStepperSideSheet::renderStep()
{
    static_cast<InviteStepIndicator *>(m_indicator)->setStep(m_step);
    member_view::clear(m_stepColumn);
    const AppTheme &t = theme();
    QWidget *host = m_indicator->parentWidget();
    if (m_step == 1) {
        m_stepColumn->addWidget(
            inviteHeading(AppLocalizations::of(this).rolesPermissionAccessFor(), host));
        QPointer<InviteMemberStepperSideSheet> sheet(this);
        m_stepColumn->addWidget(new InviteCreateRoleBox(
            AppLocalizations::of(this).memberCreateRoleName(),
            [sheet] {
                if (sheet)
                    startDetached(sheet->createRole(), sheet.data(), [] {});
            },
            host));
        m_stepColumn->addWidget(inviteHintRow(host));
        CommonOutlinedButton::Options skip;
        skip.label = AppLocalizations::of(this).rolesSkip();
        auto *skipButton = new CommonOutlinedButton(
            skip, [this] { setStep(2); }, host);
        skipButton->setObjectName(u"inviteSkip"_s);
        m_stepColumn->addWidget(skipButton);
        // A sheet that opened at step 1 has no e-mail widgets yet, so this call ends at the null
        // test in renderState().
        renderState(form().state());
        return;
    }
    if (m_step == 2) {
        m_stepColumn->addWidget(
            inviteHeading(AppLocalizations::of(this).rolesPermissionAccessFor(), host));
        MemberPositionPickerOptions position;
        position.showLabel = true;
        position.onSelected = [this](const QString &id, const QString &) {
            form().setSelectedRoleId(id);
        };
        position.onCleared = [this] { form().setSelectedRoleId(std::nullopt); };
        // The provider yields a function that builds the picker. The two callbacks above write the
        // choice straight into the notifier, and the sheet keeps no copy of the role id.
        QWidget *picker =
            m_container.read(memberPositionPickerProvider)(m_container, std::move(position), host);
        picker->setObjectName(u"invitePosition"_s);
        m_stepColumn->addWidget(picker);
        m_stepColumn->addWidget(inviteHintRow(host));
        m_stepColumn->addWidget(
            inviteHeading(AppLocalizations::of(this).memberAddEmailToAccessMembers(), host));
    } else {
        m_stepColumn->addWidget(
            inviteHeading(AppLocalizations::of(this).memberAddEmailToInviteExternal(), host));
    }
    // The e-mail row, the chips, the error and "Invite Sent".
    auto *row = new QHBoxLayout;
    row->setSpacing(t.spacing.sm);
    CommonTextField::Options email;
    email.hintText = AppLocalizations::of(this).memberAddEmailAddress();
    email.fixedHeight = 46;
    m_email = new CommonTextField(email, host);
    m_email->setObjectName(u"inviteEmail"_s);
    connect(m_email, &CommonTextField::submitted, this,
            [this] { startDetached(addTypedEmail(), this, [] {}); });
    // An edit makes the format error out of date, so it is hidden. renderState() then decides anew
    // whether the plus and send buttons get an action, as both depend on the text.
    connect(m_email, &CommonTextField::textChanged, this, [this](const QString &) {
        if (m_fieldError)
            m_fieldError->hide();
        renderState(form().state());
    });
    row->addWidget(m_email, 1);
    // Made without an action; renderState() at the end of this method sets the one that fits the
    // text.
    m_add = CommonButton::square(u"assets/svgs/plus_icon.svg"_s, ButtonAction(), 46);
    m_add->setObjectName(u"inviteAddEmail"_s);
    m_add->setParent(host);
    row->addWidget(m_add);
    m_stepColumn->addLayout(row);
    // Two error labels with separate sources: this one is filled by send() for a badly formed
    // address, while m_error below mirrors the notifier's error.
    m_fieldError = member_view::label(QString(), t.font(t.text.bodySmall), t.scheme.error, host);
    m_fieldError->setObjectName(u"inviteFieldError"_s);
    m_fieldError->hide();
    m_stepColumn->addWidget(m_fieldError);
    m_chips = new QVBoxLayout;
    m_chips->setSpacing(t.spacing.sm);
    m_stepColumn->addLayout(m_chips);
    m_error = member_view::label(QString(), t.font(t.text.bodySmall), t.scheme.error, host);
    m_error->setObjectName(u"inviteError"_s);
    m_error->setWordWrap(true);
    m_stepColumn->addWidget(m_error);
    CommonButton::Options sendOptions;
    sendOptions.label = AppLocalizations::of(this).memberInviteSent();
    sendOptions.height = 46;
    m_send = new CommonButton(sendOptions, ButtonAction(), host);
    m_send->setObjectName(u"inviteSend"_s);
    m_stepColumn->addWidget(m_send);
    renderState(form().state());
}

// Brings chips, error and buttons in line with the state. It changes nothing in the notifier, so
// it can run from the notifier's own callback without starting a loop.
void InviteMemberStepperSideSheet::renderState(const InviteMemberState &state)
{
    // These QPointers are null before the e-mail part is built and once its widgets are deleted,
    // so a state change during the role step has nothing to update.
    if (!m_send || !m_chips || !m_error || !m_email)
        return;
    const AppTheme &t = theme();
    member_view::clear(m_chips);
    QWidget *host = m_indicator->parentWidget();
    for (const QString &address : state.emails) {
        auto *chip = new QWidget(host);
        chip->setObjectName(u"inviteChip"_s);
        chip->setAccessibleName(address);
        auto *line = new QHBoxLayout(chip);
        line->setContentsMargins(memberMetrics(theme()).chipPadding);
        line->addWidget(
            member_view::label(address, t.font(t.text.bodySmall), t.colors.primaryText, chip), 1);
        // The action holds its own copy of the address, because removing it changes the state and
        // rebuilds these chips while the loop's reference is long gone.
        QPointer<InviteMemberStepperSideSheet> sheet(this);
        CommonButton *remove =
            CommonButton::square(u"assets/svgs/cross_icon.svg"_s, syncAction([sheet, address] {
                                     if (sheet)
                                         sheet->form().removeEmail(address);
                                 }),
                                 24, t.colors.tintedSurface);
        remove->setObjectName(u"inviteChipRemove"_s);
        line->addWidget(remove);
        // A plain QWidget paints no background by default, so the tint needs both the palette
        // colour and autoFillBackground.
        QPalette palette = chip->palette();
        palette.setColor(QPalette::Window, t.colors.tintedSurface);
        chip->setPalette(palette);
        chip->setAutoFillBackground(true);
        m_chips->addWidget(chip);
    }
    // A role error belongs to the role step; the toast tells it.
    const bool showError =
        state.error && (m_step == 3 || !state.error->contains(u"role"_s, Qt::CaseSensitive));
    // The test looks for lower-case "role" anywhere in the stored text. At step 2 such an error
    // leaves the label empty and hidden; at step 3 it is shown.
    m_error->setText(showError ? member_view::resolvedError(this, *state.error) : QString());
    m_error->setVisible(showError);
    const bool typed = !m_email->text().trimmed().isEmpty();
    m_add->setAction(typed ? ButtonAction([this]() -> QCoro::Task<> { return addTypedEmail(); })
                           : ButtonAction());
    m_send->setLoading(state.isLoading);
    // Typed text is enough to send, since send() adds it first. While a send is loading the button
    // has no action, so a second tap starts nothing.
    m_send->setAction(!state.isLoading && (!state.emails.isEmpty() || typed)
                          ? ButtonAction([this]() -> QCoro::Task<> { return send(); })
                          : ButtonAction());
}

// Moves to step 2 once the role form closes, whether or not a role was made, as no result is
// looked at. The role reads are invalidated before the step is built, so that the new picker does
// not rely on a list read earlier.
QCoro::Task<> InviteMemberStepperSideSheet::createRole()
{
    QPointer<InviteMemberStepperSideSheet> sheet(this);
    auto opened = m_container.read(memberRoleFormOpenerProvider)(m_container, this);
    co_await std::move(opened);
    if (!sheet)
        co_return;
    invalidateRoleReads(m_container);
    setStep(2);
}

// Checks the typed address and adds it, or leaves the text in place with an error in the notifier.
// m_adding is set during the check, so a second submit in that time returns at once. Each return
// after it is set clears it, except when the sheet is gone.
QCoro::Task<> InviteMemberStepperSideSheet::addTypedEmail()
{
    if (m_adding || !m_email)
        co_return;
    m_adding = true;
    QPointer<InviteMemberStepperSideSheet> sheet(this);
    // Copied before the wait, so the address that is checked is also the one added, even if the
    // field changes meanwhile.
    const QString address = m_email->text().trimmed();
    if (address.isEmpty()) {
        m_adding = false;
        co_return;
    }
    if (!isValidInviteEmail(address)) {
        form().setError(AppLocalizations::of(this).memberPleaseEnterAValidEmail());
        m_adding = false;
        co_return;
    }
    auto checking = form().checkInvite(address, m_slug);
    const bool invited = co_await std::move(checking);
    // Tested ahead of m_adding, which belongs to the sheet and must not be written once the sheet
    // is destroyed.
    if (!sheet)
        co_return;
    m_adding = false;
    if (invited) {
        // The field keeps its text here, and send() takes that as the sign of a refusal.
        form().setError(AppLocalizations::of(this).memberSorryThisEmailIsAlready());
        co_return;
    }
    form().addEmail(address);
    if (m_email)
        m_email->setText(QString());
}

// Works in three stages: add what is still typed, call the notifier, report. With one chip and a
// second valid address typed, the second is checked and listed first, so both are in the form when
// the notifier is called.
QCoro::Task<> InviteMemberStepperSideSheet::send()
{
    QPointer<InviteMemberStepperSideSheet> sheet(this);
    // A typed address is added first; an invalid one stops the send.
    const QString typed = m_email ? m_email->text().trimmed() : QString();
    if (!typed.isEmpty()) {
        // Tested before addTypedEmail() so that the message appears in m_fieldError and no check
        // is requested for a malformed address.
        if (!isValidInviteEmail(typed)) {
            m_fieldError->setText(AppLocalizations::of(this).memberEnterValidEmail());
            m_fieldError->show();
            co_return;
        }
        auto adding = addTypedEmail();
        co_await std::move(adding);
        if (!sheet)
            co_return;
        // addTypedEmail() returns no result, so the field tells how it went: emptied after adding,
        // still filled after a refusal or when another check was already running.
        if (m_email && !m_email->text().trimmed().isEmpty())
            co_return; // refused (already invited): nothing is sent
    }
    InviteMemberNotifier &notifier = form();
    bool sent = false;
    if (m_external) {
        auto sending = notifier.inviteExternalMembers(m_slug.value_or(QString()));
        sent = co_await std::move(sending);
    } else {
        auto sending = notifier.inviteMembers(m_slug, true);
        sent = co_await std::move(sending);
    }
    if (!sheet)
        co_return;
    if (!sent) {
        // The bool only says that the send failed; the reason is in the notifier's state. A
        // missing or empty reason gives the general text.
        const std::optional<QString> error = notifier.state().error;
        AppToast::show(error && !error->isEmpty()
                           ? member_view::resolvedError(this, *error)
                           : AppLocalizations::of(this).memberFailedToSendInvitations(),
                       member_view::errorToast());
        co_return;
    }
    auto dialog = member_view::showInfoDialog(
        this, AppLocalizations::of(this).memberInviteSentSuccessfully(),
        AppLocalizations::of(this).memberTeamMembersHaveBeenInvited(), true);
    // The sheet stays open until the message is dismissed and may itself be gone by then, hence
    // the test before closing it.
    co_await std::move(dialog);
    if (sheet)
        member_view::closeRouteOf(sheet);
}

// The scrolled body does not fill its own background, so this surface colour is what shows behind
// the steps.
void InviteMemberStepperSideSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme().scheme.surface);
}

QCoro::Task<> showInviteMemberStepper(ProviderContainer &container, QWidget *context,
                                      std::optional<QString> slug, bool isExternal)
{
    if (!context)
        co_return;
    const qreal width = ScreenSizeUtil::isDesktopSize(context)
                            ? qreal(InviteMemberStepperSideSheet::kDesktopWidth)
                            : qreal(ScreenSizeUtil::windowSize(context).width());
    auto shown = AppSideSheet::right(
        new InviteMemberStepperSideSheet(container, std::move(slug), isExternal), context, width);
    co_await std::move(shown);
}

} // namespace tavrin

#include "moc_invite_member_stepper_side_sheet.cpp"
