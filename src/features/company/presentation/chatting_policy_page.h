#pragma once

#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class CommonSwitch;
class ProviderContainer;
struct ChattingPolicyState;

/// The transparency switch with its title, an information mark and the
/// mode's description.
class TransparencyModeToggle final : public QWidget {
    Q_OBJECT
public:
    TransparencyModeToggle(bool isTransparencyOn, bool isSaving,
                           std::function<void(bool)> onChanged, std::function<void()> onInfo,
                           QWidget *parent = nullptr);
    ~TransparencyModeToggle() override;

    [[nodiscard]] CommonSwitch *toggle() const { return m_switch; }

private:
    CommonSwitch *m_switch;
};

/// A mode's preview: the chat screenshot in its frame, 498 : 389, at most
/// 498 wide.
class PolicyPreview final : public QWidget {
    Q_OBJECT
public:
    explicit PolicyPreview(bool isPrivacy, QWidget *parent = nullptr);
    ~PolicyPreview() override;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isPrivacy;
};

/// Explains the transparency mode: 528 wide from the right on a
/// desktop-size window, a bottom sheet otherwise.
[[nodiscard]] QCoro::Task<> showTransparencyModeInfoSheet(QWidget *context, bool isTransparencyOn);

/// The company's chatting and transparency policies, chosen here and saved
/// together. `embedded`: inside the settings pane, without a frame.
class ChattingPolicyPage final : public QWidget {
    Q_OBJECT
public:
    ChattingPolicyPage(ProviderContainer &container, bool embedded, QWidget *parent = nullptr);
    ~ChattingPolicyPage() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onState(const ChattingPolicyState &state);
    void render();

    ProviderContainer &m_container;
    QWidget *m_bodyHost;
    QVBoxLayout *m_body;
    std::optional<QString> m_lastError;
    bool m_lastSucceeded = false;
    Subscription m_stateSub;
    ViewBinding m_binding;
};

} // namespace tavrin
