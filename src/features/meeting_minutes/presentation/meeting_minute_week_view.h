#pragma once

#include <QStaticText>
#include <QString>
#include <QWidget>

namespace tavrin {

class MeetingMinuteTimezoneLabel;
class MeetingMinuteWeekGrid;

/// The week in its flat panel: "Week of Mar 2024" in bold over its subtitle,
/// the zone caption at the right, and below them the week grid once the
/// week's minutes are there.
class MeetingMinuteWeekView final : public QWidget {
    Q_OBJECT
public:
    explicit MeetingMinuteWeekView(QWidget *parent = nullptr);

    void setHeader(QString title, QString subtitle, QString zone);
    /// Until the week has loaded, and after it failed, there is no grid to
    /// show: empty columns would claim days without minutes.
    void setContentShown(bool shown);

    [[nodiscard]] MeetingMinuteWeekGrid *grid() const { return m_grid; }
    [[nodiscard]] MeetingMinuteTimezoneLabel *timezoneLabel() const { return m_zone; }
    [[nodiscard]] const QString &title() const { return m_title; }
    [[nodiscard]] const QString &subtitle() const { return m_subtitle; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] int headerHeight() const;
    void placeHeader();

    MeetingMinuteWeekGrid *m_grid;
    MeetingMinuteTimezoneLabel *m_zone;
    QString m_title;
    QString m_subtitle;
    QStaticText m_titleText;
    QStaticText m_subtitleText;
    QString m_shapedKey;
};

} // namespace tavrin
