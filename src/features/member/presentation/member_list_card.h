#pragma once

#include "shared/member_picker/company_member.h"

#include <QWidget>

namespace tavrin {

class ProviderContainer;

/// The member's status with its first letter upper-cased ("-" for none), in
/// the warning colours unless the member is active.
class MemberStatusPill final : public QWidget {
    Q_OBJECT
public:
    explicit MemberStatusPill(const CompanyMember &member, QWidget *parent = nullptr);
    ~MemberStatusPill() override;

    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_active;
};

/// One member in the narrow layout: photo, name, e-mail and status, the
/// "Role" and "Device" rows, and the member's actions (when given) at the end.
class MemberListCard final : public QWidget {
    Q_OBJECT
public:
    MemberListCard(ProviderContainer &container, const CompanyMember &member, QWidget *actions,
                   QWidget *parent = nullptr);
    ~MemberListCard() override;

    /// The device and IP address of the last login joined by " · ", or "-".
    [[nodiscard]] static QString deviceText(const CompanyMember &member);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrin
