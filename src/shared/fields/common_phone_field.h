#pragma once

#include "shared/fields/dial_country.h"

#include <QWidget>

namespace tavrin {

class CommonTextField;

/// The phone-number input of the sign-in form: the dial code and flag of the
/// country around a digits-only field limited to the country's maximum.
class CommonPhoneField final : public QWidget {
    Q_OBJECT
public:
    CommonPhoneField(DialCountry country, QString hintText, QWidget *parent = nullptr);
    ~CommonPhoneField() override;

    [[nodiscard]] CommonTextField *field() const { return m_field; }
    [[nodiscard]] QString text() const;
    [[nodiscard]] const DialCountry &country() const { return m_country; }

signals:
    void textChanged(const QString &digits);
    void submitted(const QString &digits);

private:
    DialCountry m_country;
    CommonTextField *m_field;
};

} // namespace tavrin
