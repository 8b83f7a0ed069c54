#pragma once

#include "shared/pickers/calendar_util.h"

#include <QTime>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QLineEdit;
QT_END_NAMESPACE

namespace tavrin {

class TimeDial;

/// The panel of the time picker: the title, the hour and minute boxes, AM/PM
/// on a 12-hour display, and "Cancel" / "OK". In dial mode a clock face below
/// the boxes takes the hour, then the minute (a box chooses which); in input
/// mode the boxes are typed into. Its texts are English whatever the app
/// language.
class TimePickerDialog final : public QWidget {
    Q_OBJECT
public:
    TimePickerDialog(QTime initial, TimePickerEntryMode mode, std::optional<QString> helpText,
                     bool use24HourFormat, QWidget *parent = nullptr);
    ~TimePickerDialog() override;

    [[nodiscard]] TimePickerEntryMode entryMode() const { return m_mode; }
    [[nodiscard]] bool uses24HourFormat() const { return m_use24; }
    /// The time the current entries make; none while a typed entry is invalid.
    [[nodiscard]] std::optional<QTime> currentTime() const;
    void setIsAm(bool isAm);
    [[nodiscard]] bool isAm() const { return m_isAm; }
    /// The clock face in dial mode, else nullptr.
    [[nodiscard]] TimeDial *dial() const { return m_dial; }

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void finished(std::optional<QTime> result);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshBoxes();
    void accept();

    TimePickerEntryMode m_mode;
    bool m_use24;
    bool m_isAm = true;
    TimeDial *m_dial = nullptr;
    QWidget *m_hourBox = nullptr;
    QWidget *m_minuteBox = nullptr;
    QLineEdit *m_hourEdit = nullptr;
    QLineEdit *m_minuteEdit = nullptr;
    QWidget *m_am = nullptr;
    QWidget *m_pm = nullptr;
};

} // namespace tavrin
