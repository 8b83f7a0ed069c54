#pragma once

#include "core/async/alive_guard.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace tavrin {

class ModalRoute;

/// What an editing sheet does when the user tries to leave it: nothing while
/// it saves, close at once when empty or unchanged, ask "close anyway?" when
/// its changes cannot be saved yet, and otherwise ask whether to save first.
/// At most one prompt is open at a time. Every close request of the host goes
/// through `handleClose`: its close button, Escape, a tap on the sheet's
/// barrier and closing the main window while the sheet is open (`attach`).
class ComposerCloseGuard final : public QObject {
    Q_OBJECT
public:
    /// The four texts of a prompt; the host supplies all of them.
    struct ClosePrompt {
        QString title;
        QString message;
        QString confirmText;
        QString cancelText;
    };

    /// The host's hooks. `canSave`, `hasChanges`, `closePrompt` and `onSave`
    /// are required; the others have the defaults noted.
    struct Hooks {
        std::function<bool()> isMutating;                               ///< default false
        std::function<bool()> canSave;                                  ///< required
        std::function<bool()> hasChanges;                               ///< required
        std::function<bool()> canCommit;                                ///< default `canSave`
        std::function<ClosePrompt()> closePrompt;                       ///< required
        std::function<std::optional<ClosePrompt>()> blockedClosePrompt; ///< default none
        std::function<QCoro::Task<>()> onSave;                          ///< required
        std::function<void()> persistDraftBeforeClose;                  ///< default nothing
        std::function<void()> onCloseDeclined;    ///< default `persistDraftBeforeClose`
        std::function<void()> closeWithoutSaving; ///< default: pops the host's route
    };

    /// Shows a prompt and yields true (confirm), false (cancel) or none
    /// (closed or dismissed); default the kit's confirmation dialog.
    using PromptRunner = std::function<QCoro::Task<std::optional<bool>>(QWidget *, ClosePrompt)>;

    ComposerCloseGuard(QWidget *host, Hooks hooks);
    ~ComposerCloseGuard() override;

    /// The one entry point for every close request.
    QCoro::Task<> handleClose();

    /// Runs `prompt` unless another guarded prompt is open (then none at once,
    /// and `prompt` is not started). The flag is cleared however it ends; a
    /// failure passes on to the caller.
    template <class T>
    QCoro::Task<std::optional<T>>
    runGuardedPrompt(std::function<QCoro::Task<std::optional<T>>()> prompt);

    [[nodiscard]] bool isPromptOpen() const { return m_promptOpen; }

    /// Routes the sheet's barrier taps and Escape (its modal route's dismissals)
    /// and the closing of its window to `handleClose`. Call once the sheet is
    /// on screen (its route pushed). A close that began at the window and ends
    /// without saving (nothing to save, "close without saving", "close
    /// anyway") closes the window too, as does a save that closes the sheet;
    /// a dismissed prompt leaves both open.
    void attach();

    void setPromptRunner(PromptRunner runner) { m_runPrompt = std::move(runner); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> handleCloseFrom(bool fromWindow);
    QCoro::Task<> runClose();
    QCoro::Task<> handleBlockedClose();
    QCoro::Task<std::optional<bool>> showPrompt(ClosePrompt prompt);
    [[nodiscard]] ModalRoute *route() const;
    void persistDraft();
    void declined();
    void closeWithoutSaving();
    void closeWindowAfterSave();
    static void closeWindowLater(QWidget *window);
    void startClose(bool fromWindow);

    QPointer<QWidget> m_host;
    Hooks m_hooks;
    PromptRunner m_runPrompt;
    QPointer<QWidget> m_watchedWindow;
    bool m_promptOpen = false;
    bool m_closing = false;
    /// The request being handled came from closing the window.
    bool m_windowCloseAsked = false;
    AliveGuard m_alive;
};

template <class T>
QCoro::Task<std::optional<T>>
ComposerCloseGuard::runGuardedPrompt(std::function<QCoro::Task<std::optional<T>>()> prompt)
{
    if (m_promptOpen)
        co_return std::nullopt;
    const AliveToken alive = m_alive.token();
    m_promptOpen = true;
    std::optional<T> answer;
    std::exception_ptr failure;
    try {
        auto shown = prompt();
        answer = co_await std::move(shown);
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive)
        m_promptOpen = false;
    if (failure)
        std::rethrow_exception(failure);
    co_return answer;
}

} // namespace tavrin
