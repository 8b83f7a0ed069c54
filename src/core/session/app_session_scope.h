#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tavrin {

class ProviderContainer;
class SharedPrefUtils;

/// The root view: owns the live session container, builds the window content
/// over it and swaps both for fresh ones on a reset. The old container is
/// disposed one event-loop turn after the new content was built, so views torn
/// down meanwhile can still read it. Follows the application's state
/// (foreground or not). UI thread only.
class AppSessionScope final : public QWidget {
    Q_OBJECT

public:
    struct Options {
        /// A fresh container with the session restored from the preferences.
        std::function<std::unique_ptr<ProviderContainer>()> createContainer;
        /// The content over a container; the scope owns the widget.
        std::function<QWidget *(ProviderContainer &, QWidget *parent)> buildContent;
        /// Pops the root navigator to its first route before a reset.
        std::function<void()> popToFirstRoute;
        /// Runs once, on a later turn once the program's first screen has been
        /// painted (FirstFrameGate), while the scope still lives.
        std::function<void(ProviderContainer &)> afterFirstFrame;
        /// Where "app_foreground" is saved; not owned, may be null.
        SharedPrefUtils *prefs = nullptr;
    };

    /// Becomes the process's session scope (the one currentSessionContainer() reads).
    explicit AppSessionScope(Options options, QWidget *parent = nullptr);
    ~AppSessionScope() override;

    [[nodiscard]] ProviderContainer &container() const { return *m_container; }
    /// Null while one session's container is replaced by the next.
    [[nodiscard]] ProviderContainer *containerIfAny() const { return m_container.get(); }
    [[nodiscard]] QWidget *content() const { return m_content; }

    /// Pops the root navigator, swaps in a fresh container and content, and
    /// disposes the old ones on the next event-loop turn.
    void resetSession();
    /// The application's state changed (foreground, background...).
    void applyApplicationState(Qt::ApplicationState state);

    /// The mounted scope, or nullptr.
    [[nodiscard]] static AppSessionScope *mounted();

private:
    void saveForeground(bool foreground);

    Options m_options;
    std::unique_ptr<ProviderContainer> m_container;
    QPointer<QWidget> m_content;
};

/// The live container of the mounted session scope, or nullptr when none is mounted.
[[nodiscard]] ProviderContainer *currentSessionContainer();

/// The name of an application state as the wake diagnostic prints it
/// ("resumed", "inactive", "hidden", "paused").
[[nodiscard]] QString applicationStateName(Qt::ApplicationState state);

} // namespace tavrin
