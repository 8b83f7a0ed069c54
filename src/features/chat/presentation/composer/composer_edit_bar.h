#pragma once

#include "core/state/subscription.h"
#include "features/chat/domain/chat_message.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class ComposerIconButton;
class ComposerPartHost;
class ProviderContainer;

/// The message being edited and how far its loading got.
struct ComposerEditState {
    QString messageId;
    bool awaitingFullBody = false;
    std::optional<QString> baseline;
    bool dirty = false;
};

/// The bars above the composer's field: the reply quote its host hands over,
/// and edit mode with its bar (what is edited, a cancel button). It keeps the
/// edit's baseline to tell a changed text, and publishes the edit's guard to
/// the page (unsaved changes, and how to save them). UI thread.
class ComposerEditBar final {
public:
    /// Builds the reply slot and the edit bar as children of `owner`, hidden;
    /// `cancel` ends the edit, `save` sends it. `container`, `host` and
    /// `owner` must outlive the bar.
    ComposerEditBar(ProviderContainer &container, ComposerPartHost &host, QWidget &owner,
                    std::function<void()> cancel, std::function<void()> save);
    ~ComposerEditBar();
    ComposerEditBar(const ComposerEditBar &) = delete;
    ComposerEditBar &operator=(const ComposerEditBar &) = delete;

    [[nodiscard]] QWidget *replySlot() const { return m_replySlot; }
    [[nodiscard]] QWidget *bar() const { return m_bar; }
    /// The quote shown above the field, owned from now on; nullptr removes it.
    void setReplyQuote(QWidget *quote);

    [[nodiscard]] bool isEditing() const { return m_edit.has_value(); }
    [[nodiscard]] const std::optional<ComposerEditState> &edit() const { return m_edit; }
    [[nodiscard]] bool isDirty() const { return m_edit && m_edit->dirty; }
    /// Edit mode for `message`; its body waits for the full text when it was cut short.
    void begin(const ChatMessage &message);
    /// The full body of the edited message, once the room has it: `seed` takes it.
    void awaitFullBody(std::function<void(const QString &body)> seed);
    void stopAwaitingFullBody();
    void reset();
    /// What the edit starts from; a text that differs from it is a change.
    void setBaseline(QString body);
    void updateDirty(const QString &body);
    /// Tells the page whether an edit with unsaved changes is open, and how to save it.
    void publishGuard(bool editing);
    /// An edit is saved only with text, and with a change or a file.
    [[nodiscard]] bool allowsSubmit(bool hasText, bool hasFiles) const;

    void retranslate();
    void render(int width);

private:
    ProviderContainer &m_container;
    ComposerPartHost &m_host;
    QPointer<QWidget> m_owner;
    std::function<void()> m_save;
    QWidget *m_replySlot = nullptr;
    QPointer<QWidget> m_replyQuote;
    QWidget *m_bar = nullptr;
    QLabel *m_label = nullptr;
    QLabel *m_preview = nullptr;
    ComposerIconButton *m_cancel = nullptr;
    std::optional<ComposerEditState> m_edit;
    std::function<void(const QString &)> m_seed;

    // Declared last: its callback touches everything above.
    Subscription m_roomSub;
};

} // namespace tavrin
