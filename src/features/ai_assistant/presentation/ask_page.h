#pragma once

#include "core/state/subscription.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/ai_assistant/domain/ask_message_notifier.h"
#include "features/ai_assistant/domain/chat_history_session.h"
#include "features/ai_assistant/presentation/ask_composer_port.h"
#include "features/ai_assistant/presentation/ask_history.h"
#include "features/ai_assistant/presentation/cleanup_pickers.h"
#include "shared/states/view_binding.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QLabel;
class QPushButton;
class QStackedWidget;
QT_END_NAMESPACE

namespace tavrin {
struct ConfirmDialogOptions;
class BlockingProgressRoute;
class ProviderContainer;
} // namespace tavrin

namespace tavrin::ai_assistant {

class AskChatView;
struct AskSpeakers;

/// The AI chat tab. Waits for the personal assistant conversation to be set
/// up ("No company selected" without a company; a failure offers "Retry"),
/// then shows the built-in assistant's chat, or the chat of the provider the
/// model menu chose. It holds the live-event subscription of the shown
/// conversation (dropped when it goes) and toasts each new stream failure
/// of every conversation and provider chat shown since it opened.
class AskPage final : public QWidget {
    Q_OBJECT
public:
    explicit AskPage(ProviderContainer &container, QWidget *parent = nullptr);
    ~AskPage() override;

    /// The chat area shown now, none in the set-up states.
    [[nodiscard]] AskChatView *chatView() const;
    [[nodiscard]] const std::optional<QString> &subscribedSlug() const { return m_subscribedSlug; }
    [[nodiscard]] QPushButton *modelMenuButton() const { return m_modelButton; }
    [[nodiscard]] QPushButton *cleanupButton() const { return m_cleanupButton; }

    using CleanupChoice = ai_assistant::CleanupChoice;
    /// What follows a cleanup picked from the menu or the narrow page: the
    /// sheet that says what it will do, then the provider's or the built-in
    /// assistant's cleanup.
    [[nodiscard]] QCoro::Task<> continueCleanupFlow(CleanupChoice choice);
    /// The built-in assistant's cleanup after its sheet: confirmation, the
    /// blocking overlay, the request; after "now", the first page is read again.
    [[nodiscard]] QCoro::Task<> runCleanup(CleanupChoice choice);
    /// The wide app bar's button to the persona and its behaviour.
    [[nodiscard]] QPushButton *behaviorButton() const { return m_behaviorButton; }
    /// The narrow app bar's overflow button.
    [[nodiscard]] QPushButton *overflowButton() const { return m_overflowButton; }
    /// The cleanup button's icon for the option the service keeps.
    [[nodiscard]] static QString cleanupIcon(CleanupOption option);
    /// With a provider chosen, the cleanup button's "Clean Now": asks, then
    /// deletes the open session, or every session of the provider when none
    /// is open, behind the blocking overlay.
    [[nodiscard]] QCoro::Task<> runLlmCleanup(QString providerKey);

    /// The history column beside a provider's chat on wide windows.
    [[nodiscard]] AskHistorySidebar *historySidebar() const { return m_sidebar; }
    /// The app bar's history button of narrow windows.
    [[nodiscard]] QPushButton *historyButton() const { return m_historyButton; }
    /// Opens a session of the history in the provider's chat.
    [[nodiscard]] QCoro::Task<> openSession(ChatHistorySession session);
    /// Asks, then deletes one session of the chosen provider.
    [[nodiscard]] QCoro::Task<> confirmDeleteSession(QString sessionId);
    /// "Clear Session": asks, then deletes every session of the chosen provider.
    [[nodiscard]] QCoro::Task<> handleClearSession();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] QCoro::Task<VoidResult> deleteLlmSession(QString providerKey, QString sessionId);
    [[nodiscard]] QCoro::Task<VoidResult> clearLlmSessions(QString providerKey);
    [[nodiscard]] AskHistoryActions historyActions();
    void renderHistory(const std::optional<QString> &providerKey);
    void openHistoryPage();
    void openOverflowSheet();
    void openBehaviorSelector();
    [[nodiscard]] static QWidget *overflowRow(const QString &icon, const QString &label,
                                              bool destructive, std::function<void()> action,
                                              const QString &name, QWidget *parent);
    void openMobileCleanupPage();
    /// Asks; once confirmed, blocks the window for the cleanup. False when
    /// declined (the cleanup is over) or when the page went meanwhile.
    [[nodiscard]] QCoro::Task<bool> confirmThenBlock(QString title, QString message,
                                                     QString confirmText,
                                                     ConfirmDialogOptions options);

    void render();
    void showBuiltIn(const QString &slug);
    void showProvider(const QString &providerKey);
    void clearChat();
    void subscribeSlug(const QString &slug);
    void unsubscribe();
    void onSelectedChat(const std::optional<QString> &next);
    void listenForStreamErrors(const QString &slug);
    void listenForLlmStreamErrors(const QString &configId);
    void toastStreamError(std::optional<QString> &last, const std::optional<QString> &next);
    void openModelMenu();
    [[nodiscard]] std::optional<QString> resolveConfigId(const QString &providerKey);
    void renderBuiltIn();
    [[nodiscard]] AskComposerSettings builtInComposerSettings(const QString &slug);
    [[nodiscard]] AskComposerSettings providerComposerSettings(const QString &configId);
    void renderProvider();
    /// The user and the active behaviour's persona, as the bubbles show them.
    [[nodiscard]] AskSpeakers speakers();
    [[nodiscard]] bool isIndividualMode();
    void openCleanupMenu();
    void hideCleanupOverlay();
    void startNewChat();

    ProviderContainer &m_container;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_noCompany = nullptr;
    QWidget *m_initializing = nullptr;
    QWidget *m_initError = nullptr;
    QWidget *m_resolved = nullptr;
    QPushButton *m_modelButton = nullptr;
    QPushButton *m_newChat = nullptr;
    QPushButton *m_cleanupButton = nullptr;
    QPushButton *m_historyButton = nullptr;
    QPushButton *m_overflowButton = nullptr;
    QPushButton *m_behaviorButton = nullptr;
    QWidget *m_sidebarSlot = nullptr;
    QPointer<AskHistorySidebar> m_sidebar;
    bool m_cleanupRunning = false;
    /// The built-in chat's vision flag last logged.
    std::optional<bool> m_resolvedVision;
    QPointer<BlockingProgressRoute> m_overlay;
    QWidget *m_chatSlot = nullptr;
    QPointer<AskChatView> m_chat;
    /// What the chat area shows: "ask:" + slug or "llm:" + config id.
    QString m_shownKey;
    std::optional<QString> m_shownSlug;
    std::optional<QString> m_shownConfigId;

    std::optional<QString> m_subscribedSlug;
    QSet<QString> m_shownSlugs;
    QSet<QString> m_shownConfigIds;
    QHash<QString, std::optional<QString>> m_lastStreamErrors;
    std::vector<Subscription> m_streamErrorSubs;
    Subscription m_chatState;
    Subscription m_initListener;
    Subscription m_selectionListener;
    ViewBinding m_binding;
};

} // namespace tavrin::ai_assistant
