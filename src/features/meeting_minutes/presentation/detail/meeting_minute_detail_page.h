#pragma once

#include <QWidget>

namespace tavrin {

class MeetingMinuteDetailPanel;
class ProviderContainer;

/// A narrow window's page of the selected minute: the "Meeting Minutes" bar
/// with the way back over the minute's detail panel.
class MeetingMinuteDetailPage final : public QWidget {
    Q_OBJECT
public:
    explicit MeetingMinuteDetailPage(ProviderContainer &container, QWidget *parent = nullptr);
    ~MeetingMinuteDetailPage() override;

    [[nodiscard]] MeetingMinuteDetailPanel *panel() const { return m_panel; }

private:
    MeetingMinuteDetailPanel *m_panel;
};

} // namespace tavrin
