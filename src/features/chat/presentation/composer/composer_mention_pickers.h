#pragma once

#include "core/async/alive_guard.h"
#include "core/state/subscription.h"
#include "features/ai_settings/domain/keyword_mention_input_notifier.h"
#include "features/chat/domain/mentionable_user.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/chat/presentation/composer/member_mention_list.h"
#include "features/chat/presentation/mention_input_notifier.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class ComposerPartHost;
class ProviderContainer;
template <class T>
class MentionPickerOverlay;

/// The compact field's mention pickers: "@" members of the conversation and
/// "#" AI keywords (the conversation's cached keywords, kept fresh by their
/// picker's check). The
/// member list has the keys while it has candidates, else the keyword list;
/// a chosen entry becomes a chip in place of the trigger and its query. UI
/// thread.
class ComposerMentionPickers final {
public:
    /// Builds both lists as children of `owner`, hidden. `container`, `host`
    /// and `owner` must outlive the pickers.
    ComposerMentionPickers(ProviderContainer &container, ComposerPartHost &host, QWidget &owner);
    ~ComposerMentionPickers();
    ComposerMentionPickers(const ComposerMentionPickers &) = delete;
    ComposerMentionPickers &operator=(const ComposerMentionPickers &) = delete;

    [[nodiscard]] QWidget *memberList() const;
    [[nodiscard]] QWidget *keywordList() const;

    /// The caret moved or the text changed: each list follows its trigger.
    void update();
    /// Moves the highlight of the list that has the keys (wrapping).
    void moveHighlight(int delta);
    /// Takes the highlighted entry of the list that has the keys.
    void accept();
    void dismiss();
    /// Another conversation: the member list starts over.
    void reset();
    /// Ends the member subscription (the composer's teardown).
    void close();

private:
    [[nodiscard]] std::optional<MentionInputKey> memberKey() const;
    void updateMembers();
    void renderMembers();
    void acceptMember();
    void closeMembers();
    [[nodiscard]] bool memberListUsable() const;

    [[nodiscard]] KeywordMentionInputNotifier *keywords();
    void updateKeywords();
    void renderKeywords();
    void acceptKeyword();
    void closeKeywords();
    [[nodiscard]] bool keywordListUsable() const;

    ProviderContainer &m_container;
    ComposerPartHost &m_host;
    QWidget &m_owner;
    MentionPickerOverlay<MentionableKeyword> *m_keywordList = nullptr;
    KeywordPickerState m_keywordState;
    int m_keywordHighlight = 0;
    AliveGuard m_alive;

    // Declared last: their callbacks touch everything above.
    MemberMentionList m_members;
    Subscription m_keywordSub;
};

} // namespace tavrin
