// The AI chat page's provider history: the sidebar beside a provider's chat
// on wide windows and the history page of narrow ones, opening, deleting and
// clearing sessions, and the cleanup button's provider branch.

#include "features/ai_assistant/presentation/ask_page.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/ai_assistant/domain/llm_chat_providers.h"
#include "features/ai_assistant/presentation/ask_chat_metrics.h"
#include "features/ai_assistant/presentation/ask_chat_view.h"
#include "features/ai_assistant/presentation/ask_message_list.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/dialogs/blocking_progress_route.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

namespace {

// Connects the page to a provider's stored sessions. The sidebar and the narrow page share the
// callbacks from historyActions, which lead back into the page's coroutines. deleteLlmSession and
// clearLlmSessions make the request and reset the open chat, while confirmDeleteSession,
// handleClearSession and runLlmCleanup ask first, call one of the two and toast the outcome. The
// selected session id is the shared state: it picks what the cleanup button deletes and must be
// cleared once that session is gone. confirmThenBlock also serves the built-in assistant's
// cleanup.
Q_LOGGING_CATEGORY(lcAskHistoryFlow, "tavrin.ai_assistant.ask_page")

ConfirmDialogOptions deleteDialog(const AppLocalizations &texts)
{
    ConfirmDialogOptions options;
    options.cancelText = texts.askCancel();
    options.icon = u"assets/svgs/ai_assistance_chat_delete.svg"_s;
    options.titleColor = askDangerColour();
    options.confirmBgColor = askDangerColour();
    return options;
}

// Logged outside the coroutine: the category's helper type has internal linkage.
void logClearWithoutProvider()
{
    qCInfo(lcAskHistoryFlow) << "Clear Chat tapped but no provider selected";
}

QString failureText(const VoidResult &result, const QString &fallback)
{
    // The fallback covers a failure with an empty message as well as a result without a failure,
    // so the toast always has the text the caller chose for the operation.
    const Failure *failure = result.failure();
    return failure && !failure->message.isEmpty() ? failure->message : fallback;
}

} // namespace

AskHistoryActions AskPage::historyActions()
{
    // The narrow history page is a route of its own and may outlive the page.
    QPointer<AskPage> self(this);
    AskHistoryActions actions;
    actions.openSession = [self](const ChatHistorySession &session) {
        if (self)
            startDetached(self->openSession(session), self.data(), [] {});
    };
    actions.newChat = [self] {
        if (self)
            self->startNewChat();
    };
    actions.deleteSession = [self](const QString &sessionId) {
        // The coroutine takes the id by value; the reference received here need not outlive this
        // call, while the dialog is answered much later.
        if (self)
            startDetached(self->confirmDeleteSession(sessionId), self.data(), [] {});
    };
    actions.clearSessions = [self] {
        if (self)
            startDetached(self->handleClearSession(), self.data(), [] {});
    };
    return actions;
}

// Can be called repeatedly: visibility and icons are set afresh from the window size and provider,
// while a sidebar that already belongs to the same provider is kept.
void AskPage::renderHistory(const std::optional<QString> &providerKey)
{
    const bool wide = ScreenSizeUtil::isDesktopSize(this);
    // With a provider, a narrow window gets the history button and a wide one the sidebar; without
    // a provider neither is shown.
    m_historyButton->setVisible(providerKey.has_value() && !wide);
    // Wide windows clean up from their own button; narrow ones from the overflow sheet.
    m_cleanupButton->setVisible(wide);
    m_behaviorButton->setVisible(wide);
    const QSize behaviorIconSize(theme().iconSize.md, theme().iconSize.md);
    // The icon is tinted only in the dark theme; in the light one no colour is passed. Pixmaps are
    // drawn for the current pixel ratio, so they have to be made again when it changes.
    m_behaviorButton->setIcon(QIcon(CommonSvg::pixmap(
        u"assets/svgs/ai_head.svg"_s, behaviorIconSize, devicePixelRatioF(),
        theme().isDark() ? std::optional<QColor>(theme().scheme.onSurface) : std::nullopt)));
    m_behaviorButton->setIconSize(behaviorIconSize);
    const QSize iconSize(askChatMetrics().appBarIcon, askChatMetrics().appBarIcon);
    m_overflowButton->setVisible(!wide);
    m_overflowButton->setIcon(
        QIcon(CommonSvg::pixmap(u"assets/svgs/three_dots_icon.svg"_s, iconSize, devicePixelRatioF(),
                                theme().colors.primaryText)));
    m_historyButton->setIcon(
        QIcon(CommonSvg::pixmap(u"assets/svgs/llm_history_icon.svg"_s, iconSize,
                                devicePixelRatioF(), theme().colors.primaryText)));
    m_historyButton->setIconSize(iconSize);
    const bool showSidebar = providerKey.has_value() && wide;
    // A sidebar is bound to one provider: going from "a" to "b" drops it here and builds another
    // below. The key is dereferenced only after showSidebar has shown that it holds a value.
    if (m_sidebar && (!showSidebar || m_sidebar->providerKey() != *providerKey)) {
        // deleteLater waits for the event loop, so the old sidebar is hidden at once, and the
        // pointer is cleared by hand to let the creation below run in this same call.
        m_sidebar->hide();
        m_sidebar->deleteLater();
        m_sidebar = nullptr;
    }
    m_sidebarSlot->setVisible(showSidebar);
    if (showSidebar && !m_sidebar) {
        m_sidebar =
            new AskHistorySidebar(m_container, *providerKey, historyActions(), m_sidebarSlot);
        m_sidebarSlot->layout()->addWidget(m_sidebar);
        m_sidebar->show();
    }
}

void AskPage::openHistoryPage()
{
    Navigator *navigator = Navigator::of(this) ? Navigator::of(this) : Navigator::root();
    if (!navigator)
        return;
    startDetached(navigator->push(new AskHistoryPage(m_container, historyActions())), navigator,
                  [](const std::optional<QVariant> &) {});
}

QCoro::Task<> AskPage::openSession(ChatHistorySession session)
{
    // The session is marked as open before its messages are loaded, and stays marked when no
    // config id is found and the method returns early.
    m_container.read(selectedLlmSessionProvider.notifier()).setState(session.id);
    const std::optional<QString> configId =
        resolveConfigId(m_container.read(selectedAiProviderProvider).value_or(QString()));
    if (!configId)
        co_return;
    QPointer<AskPage> self(this);
    auto loading = m_container.read(llmMessageListProvider(*configId).notifier())
                       .loadSession(session.id, session.title);
    co_await std::move(loading);
    if (!self)
        co_return;
    // The newest end, once the opened session has been laid out.
    QTimer::singleShot(0, this, [this] {
        // The page is the timer's context, so the call is dropped if the page is destroyed first.
        // The chat can still have gone in the meantime, hence the test.
        if (m_chat && m_chat->list())
            m_chat->list()->scrollToNewest();
    });
}

// Returns the request's result even if the page has gone; only the reset of the chat needs the
// page alive.
QCoro::Task<VoidResult> AskPage::deleteLlmSession(QString providerKey, QString sessionId)
{
    QPointer<AskPage> self(this);
    auto deleting =
        m_container.read(llmChatHistoriesProvider(providerKey).notifier()).deleteSession(sessionId);
    VoidResult result = co_await std::move(deleting);
    // Only the open session affects the chat: with "s2" open, deleting "s1" leaves selection and
    // messages alone, while deleting "s2" clears both. The selection is read after the request, so
    // a session opened meanwhile is respected.
    if (self && result.isSuccess() &&
        m_container.read(selectedLlmSessionProvider) == std::optional<QString>(sessionId)) {
        m_container.read(selectedLlmSessionProvider.notifier()).setState(std::nullopt);
        if (const std::optional<QString> configId = resolveConfigId(providerKey))
            m_container.read(llmMessageListProvider(*configId).notifier()).startNewChat();
    }
    co_return result;
}

QCoro::Task<VoidResult> AskPage::clearLlmSessions(QString providerKey)
{
    QPointer<AskPage> self(this);
    auto clearing =
        m_container.read(llmChatHistoriesProvider(providerKey).notifier()).clearAllSessions();
    VoidResult result = co_await std::move(clearing);
    // No id is compared here as in deleteLlmSession, because an open session is among those just
    // cleared. After a failure the selection and the chat stay as they are.
    if (self && result.isSuccess()) {
        m_container.read(selectedLlmSessionProvider.notifier()).setState(std::nullopt);
        if (const std::optional<QString> configId = resolveConfigId(providerKey))
            m_container.read(llmMessageListProvider(*configId).notifier()).startNewChat();
    }
    co_return result;
}

QCoro::Task<> AskPage::confirmDeleteSession(QString sessionId)
{
    QPointer<AskPage> self(this);
    const AppLocalizations &texts = AppLocalizations::of(this);
    auto asking = showCommonConfirmDialog(this, texts.askDeleteSessionTitle(),
                                          texts.askDeleteSessionMessage(), texts.askChatDelete(),
                                          deleteDialog(texts));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self)
        co_return;
    // Read after the dialog has closed, so the provider selected at that moment is used; if none
    // is left, the method ends without a toast.
    const std::optional<QString> key = m_container.read(selectedAiProviderProvider);
    if (!key)
        co_return;
    auto deleting = deleteLlmSession(*key, sessionId);
    const VoidResult result = co_await std::move(deleting);
    if (!self)
        co_return;
    // Looked up again instead of reusing the reference from before the awaits, so the toast
    // follows a language changed in between.
    const AppLocalizations &now = AppLocalizations::of(this);
    AppToast::show(result.isSuccess() ? now.askSessionDeleted()
                                      : failureText(result, now.askSessionDeleteFailed()));
}

QCoro::Task<> AskPage::handleClearSession()
{
    // Read before the dialog, unlike in confirmDeleteSession: the sessions cleared belong to the
    // provider that was selected when the question was put.
    const std::optional<QString> key = m_container.read(selectedAiProviderProvider);
    if (!key) {
        logClearWithoutProvider();
        co_return;
    }
    QPointer<AskPage> self(this);
    const AppLocalizations &texts = AppLocalizations::of(this);
    auto asking =
        showCommonConfirmDialog(this, texts.askClearAllTitle(), texts.askClearAllMessage(),
                                texts.askChatDelete(), deleteDialog(texts));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self)
        co_return;
    auto clearing = clearLlmSessions(*key);
    const VoidResult result = co_await std::move(clearing);
    if (!self)
        co_return;
    const AppLocalizations &now = AppLocalizations::of(this);
    AppToast::show(result.isSuccess() ? now.askAllSessionsCleared()
                                      : failureText(result, now.askSessionsClearFailed()));
}

// The caller must have set m_cleanupRunning. On true the page is alive, and the caller has to call
// hideCleanupOverlay and clear the flag once its request has answered; on false it has nothing
// left to undo.
QCoro::Task<bool> AskPage::confirmThenBlock(QString title, QString message, QString confirmText,
                                            ConfirmDialogOptions options)
{
    QPointer<AskPage> self(this);
    auto asking = showCommonConfirmDialog(this, std::move(title), std::move(message),
                                          std::move(confirmText), std::move(options));
    const bool confirmed = co_await std::move(asking);
    // Tested before the answer, because the decline branch writes to a member of the page.
    if (!self)
        co_return false;
    if (!confirmed) {
        m_cleanupRunning = false;
        co_return false;
    }
    // Without a navigator the cleanup still goes ahead, only with no overlay. m_overlay is kept so
    // that hideCleanupOverlay can close it later.
    if (Navigator *nav = Navigator::of(this) ? Navigator::of(this) : Navigator::root()) {
        m_overlay = new BlockingProgressRoute(u"askCleanupProgress"_s);
        startDetached(nav->pushModal(m_overlay), nav, [](const std::optional<QVariant> &) {});
    }
    co_return true;
}

QCoro::Task<> AskPage::runLlmCleanup(QString providerKey)
{
    if (m_cleanupRunning)
        co_return;
    // Taken before the question is asked, so a second tap is ignored while the dialog is still
    // open.
    m_cleanupRunning = true;
    QPointer<AskPage> self(this);
    // Copied before the dialog so that question, deletion and toast agree, even if another session
    // is opened meanwhile. An empty id counts as no open session: "s1" deletes that one, while an
    // empty or missing id clears them all.
    const std::optional<QString> open = m_container.read(selectedLlmSessionProvider);
    const bool sessionOpen = open && !open->isEmpty();
    const AppLocalizations &texts = AppLocalizations::of(this);
    auto asking =
        confirmThenBlock(sessionOpen ? texts.askDeleteSessionTitle() : texts.askClearAllTitle(),
                         sessionOpen ? texts.askDeleteSessionMessage() : texts.askClearAllMessage(),
                         texts.askChatDelete(), deleteDialog(texts));
    if (!co_await std::move(asking) || !self)
        co_return;
    // Only a starting value; one of the two branches below replaces it.
    VoidResult result = VoidResult::success();
    if (sessionOpen) {
        auto deleting = deleteLlmSession(providerKey, *open);
        result = co_await std::move(deleting);
    } else {
        auto clearing = clearLlmSessions(providerKey);
        result = co_await std::move(clearing);
    }
    if (!self)
        co_return; // the page's destructor closed the overlay
    // Released ahead of the result check, so that failure and success both unblock the window and
    // allow another cleanup.
    hideCleanupOverlay();
    m_cleanupRunning = false;
    const AppLocalizations &now = AppLocalizations::of(this);
    AppToast::Options style;
    if (const Failure *failure = result.failure()) {
        style.isError = true;
        AppToast::show(failure->message, style);
        co_return;
    }
    style.isSuccess = true;
    // Uses the flag saved at the start: deleteLlmSession may have cleared the selection by now, so
    // reading it again could pick the wrong text.
    AppToast::show(sessionOpen ? now.askSessionDeleted() : now.askAllSessionsCleared(), style);
}

} // namespace tavrin::ai_assistant
