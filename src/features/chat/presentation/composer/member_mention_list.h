#pragma once

#include "core/state/subscription.h"
#include "features/chat/domain/mention_picker_state.h"
#include "features/chat/domain/mentionable_user.h"
#include "features/chat/presentation/mention_input_notifier.h"

#include <QString>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;
template <class T>
class MentionPickerOverlay;

/// The "@" member list of one text field: follows the conversation's member
/// picker under its key, keeps the highlighted row, and draws the candidates
/// in the shared mention overlay. Where the list sits and what a chosen
/// member does to the text are the field's. UI thread.
class MemberMentionList final {
public:
    struct Options {
        /// Made a child of `owner`, hidden, with this object name.
        QString objectName;
        /// The picker's state changed: the field redraws (`render`).
        std::function<void()> onChanged;
        /// A row was tapped; it is the highlighted one by then.
        std::function<void()> onTapped;
    };

    /// `container` and `owner` must outlive the list.
    MemberMentionList(ProviderContainer &container, QWidget &owner, Options options);
    ~MemberMentionList();
    MemberMentionList(const MemberMentionList &) = delete;
    MemberMentionList &operator=(const MemberMentionList &) = delete;

    [[nodiscard]] MentionPickerOverlay<MentionableUser> *view() const { return m_view; }
    [[nodiscard]] const MentionPickerState &state() const { return m_state; }
    /// The picker under `key`, followed from now on.
    [[nodiscard]] MentionInputNotifier &picker(const MentionInputKey &key);

    /// The user typed `query` after the "@" at `trigger`: opens or filters.
    void follow(const MentionInputKey &key, int trigger, QString query);
    /// Closes an open picker; nothing when none was opened.
    void close();
    /// Forgets the picker and its state (another conversation, teardown).
    void reset();

    /// Open with someone to pick.
    [[nodiscard]] bool usable() const;
    /// Moves the highlight, wrapping at both ends.
    void moveHighlight(int delta);
    [[nodiscard]] std::optional<MentionableUser> highlighted() const;
    /// Shows the candidates while `open`, else hides the list.
    void render(bool open);

private:
    ProviderContainer &m_container;
    QWidget &m_owner;
    Options m_options;
    MentionPickerOverlay<MentionableUser> *m_view = nullptr;
    std::optional<MentionInputKey> m_key;
    MentionPickerState m_state;
    int m_highlight = 0;

    // Declared last: its callback touches everything above.
    Subscription m_sub;
};

} // namespace tavrin
