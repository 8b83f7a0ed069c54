/*
 * Keeps unsent composer texts by key, together with subscriptions that hold a composer's
 * attachments and recorder alive. Texts live in the published state as a list ordered by last
 * write, while the holds sit in private maps and change without a state update. clearAll() is the
 * one call that drops all three for a key.
 */
#include "features/chat/presentation/composer/chat_draft_notifier.h"

namespace tavrin {

ChatDraftNotifier::ChatDraftNotifier()
    : StateNotifier<ChatDraftState>(ChatDraftState{})
{
}

ChatDraftNotifier::~ChatDraftNotifier() = default;

QString ChatDraftNotifier::draftFor(const ComposerKey &key) const
{
    for (const ChatDraftEntry &entry : state().drafts) {
        if (entry.key == key)
            return entry.text;
    }
    return QString();
}

void ChatDraftNotifier::saveDraft(const ComposerKey &key, QString text)
{
    QList<ChatDraftEntry> drafts = state().drafts;
    // Removing before appending keeps one entry per key and moves a rewritten draft to the newest
    // end.
    drafts.removeIf([&key](const ChatDraftEntry &entry) { return entry.key == key; });
    if (!text.isEmpty())
        drafts.append(ChatDraftEntry{key, std::move(text)});
    // The 21st draft pushes out the one at the front; the holds of that key stay.
    while (drafts.size() > kMaxDrafts)
        drafts.removeFirst();
    setState(ChatDraftState{std::move(drafts)});
}

void ChatDraftNotifier::clearAll(const ComposerKey &key)
{
    saveDraft(key, QString());
    releaseAttachments(key);
    releaseAudio(key);
}

void ChatDraftNotifier::retainAttachments(const ComposerKey &key, Subscription hold)
{
    // Assigning over an existing hold ends the earlier subscription. The pair serves as map key
    // because ComposerKey defines no ordering.
    m_attachmentHolds.insert_or_assign({key.scope, key.slug}, std::move(hold));
}

void ChatDraftNotifier::releaseAttachments(const ComposerKey &key)
{
    m_attachmentHolds.erase({key.scope, key.slug});
}

bool ChatDraftNotifier::retainsAttachments(const ComposerKey &key) const
{
    return m_attachmentHolds.count({key.scope, key.slug}) > 0;
}

void ChatDraftNotifier::retainAudio(const ComposerKey &key, Subscription hold)
{
    m_audioHolds.insert_or_assign({key.scope, key.slug}, std::move(hold));
}

void ChatDraftNotifier::releaseAudio(const ComposerKey &key)
{
    m_audioHolds.erase({key.scope, key.slug});
}

bool ChatDraftNotifier::retainsAudio(const ComposerKey &key) const
{
    return m_audioHolds.count({key.scope, key.slug}) > 0;
}

const NotifierProvider<ChatDraftNotifier> chatDraftNotifierProvider{
    [](Ref &) { return std::make_unique<ChatDraftNotifier>(); },
    {.name = "chatDraftNotifierProvider"}};

} // namespace tavrin
