#pragma once

#include <QWidget>

#include <functional>

namespace tavrin {

struct Failure;

/// The lost-connection view: the picture, "Ooops! Disconnected" and, with a
/// retry action, a Retry button.
class DisconnectedView final : public QWidget {
    Q_OBJECT
public:
    explicit DisconnectedView(std::function<void()> onRetry = {}, QWidget *parent = nullptr);
    ~DisconnectedView() override;

    /// True when the failure means the service cannot be reached: a transport
    /// connection fault that is not a certificate failure, or the handler's
    /// no-connection text (as an ApiMessageException or as the plain message).
    [[nodiscard]] static bool matches(const Failure &failure);
};

/// The error view of lists: the resolved error text with a Retry button,
/// compact (the footer of a paged list) or centred with an icon; a lost
/// connection shows DisconnectedView unless compact.
class ListErrorView final : public QWidget {
    Q_OBJECT
public:
    ListErrorView(const Failure &error, std::function<void()> onRetry, bool compact = false,
                  QWidget *parent = nullptr);
    ~ListErrorView() override;

    [[nodiscard]] bool showsDisconnectedView() const { return m_disconnected; }

private:
    bool m_disconnected = false;
};

} // namespace tavrin
