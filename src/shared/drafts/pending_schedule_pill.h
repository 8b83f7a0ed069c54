#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QWidget>

namespace tavrin {

/// When a pending item will be sent: "dd MMM yyyy hh:mm a" and an alarm
/// icon in a tinted pill, with a tooltip on hover.
class PendingSchedulePill final : public QWidget {
    Q_OBJECT
public:
    PendingSchedulePill(QDateTime scheduledAt, QString tooltip,
                        QTimeZone zone = QTimeZone::systemTimeZone(), QWidget *parent = nullptr);
    ~PendingSchedulePill() override;

    [[nodiscard]] QString timeText() const { return m_text; }
    [[nodiscard]] const QString &tooltip() const { return m_tooltip; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QString m_tooltip;
};

} // namespace tavrin
