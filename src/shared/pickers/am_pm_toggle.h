#pragma once

#include <QWidget>

namespace tavrin {

/// "AM" above "PM" in a rounded box; the active one is filled in the brand
/// blue. A tap, or Space/Enter on a focused half, reports the choice; the
/// owner sets it.
class AmPmToggle final : public QWidget {
    Q_OBJECT
public:
    explicit AmPmToggle(QWidget *parent = nullptr);
    ~AmPmToggle() override;

    void setIsAm(bool isAm);
    [[nodiscard]] bool isAm() const { return m_isAm; }
    [[nodiscard]] QWidget *amButton() const { return m_am; }
    [[nodiscard]] QWidget *pmButton() const { return m_pm; }

signals:
    void chosen(bool isAm);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isAm = true;
    QWidget *m_am;
    QWidget *m_pm;
};

} // namespace tavrin
