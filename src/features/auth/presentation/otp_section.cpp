/*
 * Shows the code field with the countdown and error lines under it, and reports to its owner
 * through two callbacks. An edit goes out through onChanged and a completed code through onSubmit;
 * the owner answers with new Inputs, which setInputs stores and refresh() turns into the two
 * lines. The code travels inwards just once, in the constructor. After that the field's text comes
 * from the user or the clipboard, and the otp in later Inputs does not reach it.
 */
#include "features/auth/presentation/otp_section.h"

#include "features/auth/domain/auth_error_text.h"
#include "features/auth/presentation/auth_metrics.h"
#include "features/auth/presentation/auth_view_texts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/fields/common_otp_field.h"
#include "shared/theme/theme_controller.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {
CommonOtpField::Options otpFieldOptions()
{
    CommonOtpField::Options options;
    options.autofocus = true;
    return options;
}

} // namespace

// Members are initialised in the order the class declares them. m_countdownRow has to stay ahead
// of the timer icon and the countdown label, which take it as their parent.
OtpSection::OtpSection(Inputs inputs, std::function<void()> onSubmit,
                       std::function<void(const QString &)> onChanged, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_onSubmit(std::move(onSubmit))
    , m_onChanged(std::move(onChanged))
    , m_field(new CommonOtpField(otpFieldOptions(), this))
    , m_countdownRow(new QWidget(this))
    , m_timerIcon(new CommonSvg(u":/assets/svgs/timer_icon.svg"_s,
                                QSize(theme().iconSize.sm, theme().iconSize.sm), std::nullopt,
                                m_countdownRow))
    , m_countdown(new QLabel(m_countdownRow))
    , m_error(new QLabel(this))
{
    setObjectName(u"otpSection"_s);
    m_field->setObjectName(u"otpField"_s);
    m_countdown->setObjectName(u"otpCountdown"_s);
    m_error->setObjectName(u"otpError"_s);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    // Seeded once: later inputs must not overwrite what the user is typing.
    m_field->setText(m_inputs.otp);
    m_field->installEventFilter(this);

    auto *row = new QHBoxLayout(m_countdownRow);
    row->setContentsMargins(QMargins());
    row->setSpacing(authMetrics(theme()).countdownGap);
    row->addStretch();
    row->addWidget(m_timerIcon);
    row->addWidget(m_countdown);
    row->addStretch();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(authMetrics(theme()).formGap);
    column->addWidget(m_field);
    column->addWidget(m_countdownRow);
    column->addWidget(m_error);

    // Connected after the field was seeded, so a code passed in at construction does not trigger
    // either callback while the owner is still building this widget.
    connect(m_field, &CommonOtpField::changed, this, [this](const QString &code) {
        if (m_onChanged)
            m_onChanged(code);
    });
    connect(m_field, &CommonOtpField::completed, this, [this] {
        if (m_onSubmit)
            m_onSubmit();
    });
    themeController().bind(this, [this](const AppTheme &t) {
        tintAuthLabel(m_countdown, t.colors.primaryText);
        tintAuthLabel(m_error, t.scheme.error);
        m_countdown->setFont(t.font(t.text.caption));
        m_error->setFont(t.font(t.text.bodySmall));
    });
    // refresh() works from the stored inputs, so the lines can be rebuilt in another language
    // without the owner sending anything.
    bindKitTexts(this, [this](const AppLocalizations &) { refresh(); });
}

OtpSection::~OtpSection() = default;

void OtpSection::setInputs(Inputs inputs)
{
    // Must be worked out before m_inputs is overwritten. An error counts as new only if it is not
    // empty and differs from the last one, so countdown updates that carry the same error do not
    // move the focus each time.
    const bool newError = inputs.errorMessage && !inputs.errorMessage->isEmpty() &&
                          inputs.errorMessage != m_inputs.errorMessage;
    m_inputs = std::move(inputs);
    refresh();
    // The field lets go of the keyboard when the sixth digit completes it; a
    // refused code hands it back so that the user can correct it at once,
    // unless the user has already moved on to another control.
    if (newError && isVisible()) {
        const QWidget *focused = QApplication::focusWidget();
        // Focus is taken when no widget has it, when it is in another window, or when it is
        // already inside this section. A control elsewhere in this window keeps it.
        if (!focused || focused->window() != window() || isAncestorOf(focused))
            m_field->setFocus(Qt::OtherFocusReason);
    }
}

std::optional<QString> OtpSection::codeFromClipboardText(const QString &text)
{
    // Without Unicode properties \d is 0-9 only, the digits the field takes.
    static const QRegularExpression sixDigits(u"^\\d{6}$"_s);
    // Trimming comes first, so " 123456" followed by a line break gives "123456", while "123 456"
    // and "1234567" are refused.
    const QString trimmed = text.trimmed();
    if (!sixDigits.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed;
}

bool OtpSection::eventFilter(QObject *watched, QEvent *event)
{
    // The code replaces whatever the field holds, on every focus gain and not just the first. The
    // event is then passed on, so the field still handles its own focus change.
    if (watched == m_field && event->type() == QEvent::FocusIn) {
        if (const QClipboard *clipboard = QGuiApplication::clipboard()) {
            if (const auto code = codeFromClipboardText(clipboard->text()))
                m_field->setText(*code);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OtpSection::refresh()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    // The countdown row is visible only while resending is not yet allowed; a hidden row takes no
    // space in the column.
    m_countdownRow->setVisible(!m_inputs.canResendOtp);
    m_countdown->setText(l10n.authResendOtpIn(m_inputs.countdown));
    // An empty message is treated like a missing one, so the error line never shows up blank.
    const bool hasError = m_inputs.errorMessage.has_value() && !m_inputs.errorMessage->isEmpty();
    m_error->setVisible(hasError);
    m_error->setText(hasError ? displayAuthError(l10n, *m_inputs.errorMessage) : QString());
}

} // namespace tavrin

#include "moc_otp_section.cpp"
