/*
 * Decides whether an editing sheet may close, asks the user where needed, and carries the close
 * out. Requests reach `runClose` from `handleClose`, from the route's pop guard or from the
 * watched window's close event; it consults the host's hooks in a fixed order and ends in a save,
 * a close without saving, or nothing. `m_windowCloseAsked` remembers that the window has to follow
 * the sheet, and `m_closing` lets that later window close past the event filter. The prompts and
 * the save suspend, so an alive token is checked before members are touched again. `attach` has to
 * run once the sheet sits in its route and window.
 */
#include "shared/rich_text/composer_close_guard.h"

#include "core/async/detached_task.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/navigation/modal_route.h"
#include "shared/navigation/navigator.h"

#include <QCloseEvent>
#include <QCoroCore>

namespace tavrin {

namespace {

// The prompt is taken by value, so its texts live in the coroutine's frame while the dialog is
// open.
QCoro::Task<std::optional<bool>> showCloseDialog(QWidget *context,
                                                 ComposerCloseGuard::ClosePrompt prompt)
{
    ConfirmDialogOptions options;
    options.cancelText = prompt.cancelText;
    auto dialog = showCommonConfirmDialogOrNull(context, prompt.title, prompt.message,
                                                prompt.confirmText, options);
    co_return co_await std::move(dialog);
}

} // namespace

ComposerCloseGuard::ComposerCloseGuard(QWidget *host, Hooks hooks)
    : QObject(host)
    , m_host(host)
    , m_hooks(std::move(hooks))
    , m_runPrompt(&showCloseDialog)
{
    // `runClose` calls these four without testing them, unlike the optional hooks.
    Q_ASSERT(m_hooks.canSave && m_hooks.hasChanges && m_hooks.closePrompt && m_hooks.onSave);
}

ComposerCloseGuard::~ComposerCloseGuard()
{
    // The guard function set in `attach` captures `this`, so it is taken off a route that can
    // still be reached from the host.
    if (ModalRoute *modal = route())
        modal->setPopGuard(nullptr);
}

QCoro::Task<> ComposerCloseGuard::handleClose()
{
    return handleCloseFrom(false);
}

QCoro::Task<> ComposerCloseGuard::handleCloseFrom(bool fromWindow)
{
    // A request while a prompt is open changes nothing, also not its origin.
    if (!m_promptOpen)
        m_windowCloseAsked = fromWindow;
    return runClose();
}

QCoro::Task<> ComposerCloseGuard::runClose()
{
    if (m_promptOpen)
        co_return;
    if (m_hooks.isMutating && m_hooks.isMutating())
        co_return;
    // Either condition is enough: with `canSave` true and `hasChanges` false the sheet closes
    // without a prompt, and so does one with changes while `canSave` is false. The draft is
    // persisted first, as closing may delete this guard.
    if (!m_hooks.canSave() || !m_hooks.hasChanges()) {
        persistDraft();
        closeWithoutSaving();
        co_return;
    }
    // `canSave` has just returned true, so the blocked branch is normally reached only when the
    // host supplies `canCommit`.
    const bool canCommit = m_hooks.canCommit ? m_hooks.canCommit() : m_hooks.canSave();
    if (!canCommit) {
        auto blocked = handleBlockedClose();
        co_await std::move(blocked);
        co_return;
    }
    // The sheet, and this guard as its child, can be deleted while the prompt is open; the token
    // tells so without touching `this`.
    const AliveToken alive = m_alive.token();
    std::function<QCoro::Task<std::optional<bool>>()> prompt =
        [this, texts = m_hooks.closePrompt()] { return showPrompt(texts); };
    auto guarded = runGuardedPrompt<bool>(std::move(prompt));
    const std::optional<bool> answer = co_await std::move(guarded);
    if (!alive || !m_host)
        co_return;
    if (!answer) {
        m_windowCloseAsked = false; // kept editing: the window stays
        co_return;
    }
    // True saves, and closing the sheet is left to `onSave`; false goes on below and closes
    // without saving.
    if (*answer) {
        auto save = m_hooks.onSave();
        co_await std::move(save);
        if (alive)
            closeWindowAfterSave();
        co_return;
    }
    declined();
    closeWithoutSaving();
}

QCoro::Task<> ComposerCloseGuard::handleBlockedClose()
{
    const std::optional<ClosePrompt> texts =
        m_hooks.blockedClosePrompt ? m_hooks.blockedClosePrompt() : std::nullopt;
    if (!texts) {
        persistDraft();
        closeWithoutSaving();
        co_return;
    }
    const AliveToken alive = m_alive.token();
    std::function<QCoro::Task<std::optional<bool>>()> prompt = [this, texts = *texts] {
        return showPrompt(texts);
    };
    auto guarded = runGuardedPrompt<bool>(std::move(prompt));
    const std::optional<bool> answer = co_await std::move(guarded);
    if (!alive || !m_host)
        co_return;
    // Here a cancel counts like a dismissal and keeps the sheet open, whereas in `runClose` an
    // answer of false closes it.
    if (answer != true) {
        m_windowCloseAsked = false;
        co_return;
    }
    persistDraft();
    closeWithoutSaving();
}

QCoro::Task<std::optional<bool>> ComposerCloseGuard::showPrompt(ClosePrompt prompt)
{
    auto shown = m_runPrompt(m_host.data(), std::move(prompt));
    co_return co_await std::move(shown);
}

void ComposerCloseGuard::persistDraft()
{
    if (m_hooks.persistDraftBeforeClose)
        m_hooks.persistDraftBeforeClose();
}

// `onCloseDeclined` replaces the persisting of the draft; it does not run in addition to it.
void ComposerCloseGuard::declined()
{
    if (m_hooks.onCloseDeclined)
        m_hooks.onCloseDeclined();
    else
        persistDraft();
}

void ComposerCloseGuard::closeWithoutSaving()
{
    // The sheet's close may delete the sheet and this guard with it.
    const QPointer<QWidget> window = m_windowCloseAsked ? m_watchedWindow : QPointer<QWidget>();
    const AliveToken alive = m_alive.token();
    // Set before anything closes, so that a window close event arriving from now on is not turned
    // into another request.
    m_closing = true;
    if (m_hooks.closeWithoutSaving) {
        m_hooks.closeWithoutSaving();
    } else if (ModalRoute *modal = route()) {
        modal->close(std::nullopt);
    } else if (Navigator *navigator = m_host ? Navigator::of(m_host) : nullptr) {
        navigator->pop();
    }
    if (alive)
        m_windowCloseAsked = false;
    // The user closed the window and chose not to keep the changes: the
    // window closes, not only the sheet.
    if (window)
        closeWindowLater(window);
}

void ComposerCloseGuard::closeWindowLater(QWidget *window)
{
    // A close decided at once runs inside the window's own close event, where
    // a nested close() is refused: the window closes on the next turn.
    QMetaObject::invokeMethod(
        window,
        [window = QPointer<QWidget>(window)] {
            if (window)
                window->close();
        },
        Qt::QueuedConnection);
}

void ComposerCloseGuard::closeWindowAfterSave()
{
    // A save that closed the sheet finishes the window's close too; a failed
    // one leaves the sheet, and the window, open.
    if (!m_windowCloseAsked)
        return;
    m_windowCloseAsked = false;
    const QPointer<QWidget> window = m_watchedWindow;
    // The save reports no result, so the sheet's state stands for it: a host that is gone or
    // hidden means the save closed it.
    if (window && (!m_host || !m_host->isVisible())) {
        m_closing = true;
        closeWindowLater(window);
    }
}

ModalRoute *ComposerCloseGuard::route() const
{
    for (QWidget *widget = m_host; widget; widget = widget->parentWidget()) {
        if (auto *modal = qobject_cast<ModalRoute *>(widget))
            return modal;
    }
    return nullptr;
}

void ComposerCloseGuard::startClose(bool fromWindow)
{
    startDetached(handleCloseFrom(fromWindow), this, [] {});
}

void ComposerCloseGuard::attach()
{
    if (ModalRoute *modal = route())
        modal->setPopGuard([this] { startClose(false); });
    // A second call with the same window changes nothing; after a move to another window the
    // filter moves along.
    if (m_host && m_host->window() != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = m_host->window();
        m_watchedWindow->installEventFilter(this);
    }
}

bool ComposerCloseGuard::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the window while the sheet is open asks as the close button does.
    if (watched == m_watchedWindow && event->type() == QEvent::Close && m_host &&
        m_host->isVisible() && !m_closing) {
        // Ignoring the event keeps the window open, also when `runClose` then drops the request
        // because of a running save or an open prompt. The close that `closeWindowLater` queues
        // passes, as `m_closing` is true by then.
        event->ignore();
        startClose(true);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tavrin

#include "moc_composer_close_guard.cpp"
