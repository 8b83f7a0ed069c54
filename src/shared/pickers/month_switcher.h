#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QDate>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class AppTheme;

/// The fill of the pickers' cells, wheels and small buttons: pale blue in the
/// light theme, the highest surface container (else surface) in the dark one.
[[nodiscard]] QColor pickerCellFill(const AppTheme &theme);

/// The month title ("MMMM yyyy") with the previous / next chevron buttons.
class MonthSwitcher final : public QWidget {
    Q_OBJECT
public:
    explicit MonthSwitcher(QWidget *parent = nullptr);
    ~MonthSwitcher() override;

    void setMonth(QDate month);
    [[nodiscard]] QString title() const;
    [[nodiscard]] QAbstractButton *previousButton() const { return m_previous; }
    [[nodiscard]] QAbstractButton *nextButton() const { return m_next; }

signals:
    void previousRequested();
    void nextRequested();

private:
    QLabel *m_title;
    QAbstractButton *m_previous;
    QAbstractButton *m_next;
};

} // namespace tavrin
