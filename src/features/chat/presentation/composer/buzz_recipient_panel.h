#pragma once

#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class CompanyMemberTypeAhead;
class ProviderContainer;

/// Where the anchored panel goes in an area: centred on the anchor and kept
/// 8 from the sides, above the anchor when it fits, else below; never larger
/// than the area less 16.
[[nodiscard]] QRect buzzPanelPlacement(QSize area, QPoint anchor, QSize panel);

/// "Buzz to": a member picker over the conversation's buzz candidates and the
/// Buzz button, which sends the buzz of one message and then reports whether
/// it went out.
class BuzzRecipientPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoredWidth = 208;

    BuzzRecipientPanel(ProviderContainer &container, QString slug, QString messageId,
                       std::optional<int> width, std::function<void(bool)> onSent,
                       QWidget *parent = nullptr);
    ~BuzzRecipientPanel() override;

    [[nodiscard]] CompanyMemberTypeAhead *picker() const { return m_picker; }
    [[nodiscard]] CommonButton *buzzButton() const { return m_button; }
    /// True while this message's buzz is out: the panel may not be closed.
    [[nodiscard]] bool isSending() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void renderButton();
    [[nodiscard]] static QCoro::Task<> send(QPointer<BuzzRecipientPanel> panel);

    ProviderContainer &m_container;
    QString m_slug;
    QString m_messageId;
    std::function<void(bool)> m_onSent;
    CompanyMemberTypeAhead *m_picker = nullptr;
    CommonButton *m_button = nullptr;
    QLabel *m_title = nullptr;
    Subscription m_candidates;
    ViewBinding m_binding;
};

/// Opens the panel: with an anchor (window coordinates) floating next to it,
/// 208 wide, over a clear barrier; without one in a bottom sheet. `onClosed`
/// gets true when the buzz was sent, false when sending failed and none when
/// the panel was dismissed.
void showBuzzRecipientPicker(ProviderContainer &container, std::optional<QPoint> anchor,
                             QWidget *context, QString slug, QString messageId,
                             std::function<void(std::optional<bool>)> onClosed);

} // namespace tavrin
