#pragma once

#include "core/time/instant.h"

#include <QString>
#include <QTimeZone>
#include <QWidget>

namespace tavrin {

class AppLocalizations;

/// "All times GMT+6:30": the offset `zone` has at `now`.
[[nodiscard]] QString
meetingMinuteAllTimesText(const AppLocalizations &l10n, Instant now,
                          const QTimeZone &zone = QTimeZone::systemTimeZone());

/// The zone every time of a calendar header is shown in ("All times
/// GMT+6:30"), in the muted colour at a given size, after a globe when asked.
class MeetingMinuteTimezoneLabel final : public QWidget {
    Q_OBJECT
public:
    MeetingMinuteTimezoneLabel(int pixelSize, bool withIcon, QWidget *parent = nullptr);

    void setText(QString text);
    [[nodiscard]] const QString &text() const { return m_text; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QFont labelFont() const;

    int m_pixelSize;
    bool m_withIcon;
    QString m_text;
};

} // namespace tavrin
