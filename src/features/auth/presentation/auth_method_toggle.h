#pragma once

#include "features/auth/domain/auth_identifier.h"

#include <QWidget>

#include <functional>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class CommonSvg;

/// The e-mail / phone switch: the current method's icon and label on a
/// highlighted bar, and a narrow button at the right for the other method.
class AuthMethodToggle final : public QWidget {
    Q_OBJECT
public:
    using ChangeCallback = std::function<void(AuthIdentifierMethod)>;

    AuthMethodToggle(AuthMode mode, ChangeCallback onChanged, QWidget *parent = nullptr);

    void setMethod(AuthIdentifierMethod method);
    [[nodiscard]] AuthIdentifierMethod method() const { return m_method; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    AuthMode m_mode;
    AuthIdentifierMethod m_method = AuthIdentifierMethod::email;
    ChangeCallback m_onChanged;
    CommonSvg *m_icon;
    QLabel *m_label;
    CommonButton *m_other;
};

} // namespace tavrin
