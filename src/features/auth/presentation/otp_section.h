#pragma once

#include <QWidget>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class CommonOtpField;
class CommonSvg;

/// The code-entry block: the six-cell field, the resend countdown line and
/// the error line. A six-digit code on the clipboard is taken when the field
/// gains focus.
class OtpSection final : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString otp;
        bool canResendOtp = false;
        std::optional<QString> errorMessage; ///< text or an error key
        QString countdown;
    };

    OtpSection(Inputs inputs, std::function<void()> onSubmit,
               std::function<void(const QString &)> onChanged, QWidget *parent = nullptr);
    ~OtpSection() override;

    /// Shows new inputs; the field keeps what the user typed.
    void setInputs(Inputs inputs);
    [[nodiscard]] CommonOtpField *field() const { return m_field; }

    /// The clipboard text when it is exactly six digits once trimmed.
    [[nodiscard]] static std::optional<QString> codeFromClipboardText(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    Inputs m_inputs;
    std::function<void()> m_onSubmit;
    std::function<void(const QString &)> m_onChanged;
    CommonOtpField *m_field;
    QWidget *m_countdownRow;
    CommonSvg *m_timerIcon;
    QLabel *m_countdown;
    QLabel *m_error;
};

} // namespace tavrin
