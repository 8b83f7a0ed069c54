#pragma once

#include "features/ai_assistant/domain/ask_message_state.h"
#include "features/ai_assistant/presentation/ask_composer_port.h"
#include "features/ai_assistant/presentation/ask_message_bubble.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QStackedWidget;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {
class ProviderContainer;
}

namespace tavrin::ai_assistant {

class AskErrorBanner;
class AskGreeting;
class AskMessageList;
class AskThinkingRow;

/// What a chat area shows, from the built-in assistant's or a provider
/// chat's state.
struct AskChatViewState {
    QList<AskBubbleInputs> rows;
    bool loadingOlder = false;
    bool hasLoadedOnce = false;
    std::optional<TypingIndicator> thinking;
    std::optional<QString> error;
    bool isSending = false;
    QString userName;
};

struct LlmMessageState;
struct MessageState;

/// Who speaks in a chat: the signed-in user and the assistant's persona.
struct AskSpeakers {
    QString userName;
    std::optional<QString> userAvatarUrl;
    QString aiName;
    std::optional<QString> aiAvatarUrl;
};

/// What the built-in assistant's conversation shows.
[[nodiscard]] AskChatViewState askChatViewState(const MessageState &state,
                                                const AskSpeakers &speakers);
/// What a provider chat shows; the answer being typed out is marked.
[[nodiscard]] AskChatViewState askChatViewState(const LlmMessageState &state,
                                                const AskSpeakers &speakers);

/// One chat area: the error banner, then the first-load indicator, the
/// greeting (with the composer under it on the desktop) or the message list,
/// the thinking row, and the composer at the bottom. Shared by the built-in
/// assistant and the provider chats; the owner turns its signals into calls.
class AskChatView final : public QWidget {
    Q_OBJECT
public:
    AskChatView(ProviderContainer &container, bool bannerOffersRetry, QWidget *parent = nullptr);
    ~AskChatView() override;

    void render(const AskChatViewState &state);
    /// The composer's settings (slug, policy, mentions); while an answer
    /// runs it offers stop in place of send.
    void setComposerSettings(AskComposerSettings settings);
    /// The host's control before the send button (the scan-area or model picker).
    void setComposerControl(QWidget *control);
    /// None when the composition made no composer.
    [[nodiscard]] AskComposerPort *composer() const { return m_composer; }
    [[nodiscard]] AskMessageList *list() const { return m_list; }
    [[nodiscard]] AskThinkingRow *thinkingRow() const { return m_thinking; }

signals:
    void sendRequested(const tavrin::ai_assistant::AskOutgoing &question);
    void stopRequested();
    void retryMessageRequested(const QString &messageId);
    void dismissErrorRequested();
    void retryLastSendRequested();
    void olderRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeComposer(bool inGreeting);

    AskErrorBanner *m_banner = nullptr;
    QStackedWidget *m_center = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_greetingPage = nullptr;
    QVBoxLayout *m_greetingColumn = nullptr;
    AskGreeting *m_greeting = nullptr;
    AskMessageList *m_list = nullptr;
    AskThinkingRow *m_thinking = nullptr;
    QWidget *m_bottom = nullptr;
    QVBoxLayout *m_bottomColumn = nullptr;
    AskComposerPort *m_composer = nullptr;
    AskComposerSettings m_settings;
    AskChatViewState m_state;
};

} // namespace tavrin::ai_assistant
