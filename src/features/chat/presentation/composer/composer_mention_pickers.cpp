/*
 * Turns the text before the caret into an open "@" or "#" list, and a picked row into a mention in
 * the field. update() looks for both triggers; a hit passes its position and query on, and the
 * matches come back later as state that is then rendered. Both render methods set the field's
 * single picker flag from both lists, so closing one doesn't take the keys from the other.
 * Accepting reads the entry, trigger and query length before it closes the list, since closing can
 * replace that state. The keyword subscription is opened on demand for one scope and slug, so
 * reset() has to come before another conversation is used.
 */
#include "features/chat/presentation/composer/composer_mention_pickers.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/presentation/composer/composer_body.h"
#include "features/chat/presentation/composer/composer_part_host.h"
#include "features/chat/presentation/composer/keyword_mention_suggestion_overlay.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/chat/presentation/composer/message_input_host.h"
#include "shared/rich_text/mention_picker_overlay.h"
#include "utils/mention/mention_trigger.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

ComposerMentionPickers::ComposerMentionPickers(ProviderContainer &container, ComposerPartHost &host,
                                               QWidget &owner)
    : m_container(container)
    , m_host(host)
    , m_owner(owner)
    , m_members(container, owner,
                {u"composerMemberList"_s, [this] { renderMembers(); }, [this] { acceptMember(); }})
{
    // The view's lifetime follows its Qt parent; this class holds a plain pointer and doesn't
    // delete it.
    m_keywordList = new KeywordMentionSuggestionOverlay::View(&m_owner);
    m_keywordList->setObjectName(u"composerKeywordList"_s);
    m_keywordList->hide();
}

ComposerMentionPickers::~ComposerMentionPickers()
{
    m_alive.invalidate();
}

QWidget *ComposerMentionPickers::memberList() const
{
    return m_members.view();
}

QWidget *ComposerMentionPickers::keywordList() const
{
    return m_keywordList;
}

// Both run on each change, so a caret that leaves an "@" query for a "#" one closes the first list
// and opens the second.
void ComposerMentionPickers::update()
{
    updateMembers();
    updateKeywords();
}

bool ComposerMentionPickers::memberListUsable() const
{
    return m_members.usable() && !m_host.isExpanded();
}

void ComposerMentionPickers::moveHighlight(int delta)
{
    if (memberListUsable()) {
        m_members.moveHighlight(delta);
    } else if (keywordListUsable()) {
        // A usable list isn't empty, so the modulo can't divide by zero. With four keywords, +1
        // from 3 gives 0, and -1 from 0 gives 3.
        const int count = int(m_keywordState.filtered.size());
        m_keywordHighlight = ((m_keywordHighlight + delta) % count + count) % count;
        renderKeywords();
    }
}

// With neither list usable this ends in acceptKeyword(), which checks for itself and does nothing.
void ComposerMentionPickers::accept()
{
    if (memberListUsable())
        acceptMember();
    else
        acceptKeyword();
}

// Closes what is open but keeps the keyword subscription, so the next "#" in this conversation
// goes on using it.
void ComposerMentionPickers::dismiss()
{
    closeMembers();
    closeKeywords();
}

// The keyword side starts over too. Its subscription ends before the state is cleared, so no old
// callback can fill it again, and the next keywords() call subscribes with the new key.
void ComposerMentionPickers::reset()
{
    m_members.reset();
    m_keywordSub.close();
    m_keywordState = KeywordPickerState{};
}

void ComposerMentionPickers::close()
{
    m_members.reset();
    // The keyword subscription ends here as well, so no later state reaches renderKeywords()
    // during teardown.
    m_keywordSub.close();
}

// Members --------------------------------------------------------------------

std::optional<MentionInputKey> ComposerMentionPickers::memberKey() const
{
    const MessageInputConfig &config = m_host.config();
    if (!config.enableMemberMentions || config.slug.isEmpty())
        return std::nullopt;
    return MentionInputKey{config.scope, config.slug};
}

void ComposerMentionPickers::updateMembers()
{
    const MessageInputConfig &config = m_host.config();
    if (m_host.isExpanded() || m_host.isSeeding() || !config.enableMemberMentions ||
        config.slug.isEmpty())
        return;
    const MentionTextField &field = m_host.field();
    const QString text = field.toPlainText();
    const int caret = field.textCursor().position();
    const std::optional<MentionQuery> typed = mentionQueryAt(text, caret, u'@');
    // No trigger before the caret means the mention was left or deleted, so an open list closes.
    if (!typed) {
        closeMembers();
        return;
    }
    // The key is built from the present config on each update, not stored, so a changed scope or
    // slug is picked up with the next one.
    if (const std::optional<MentionInputKey> key = memberKey())
        m_members.follow(*key, typed->trigger, typed->query);
}

void ComposerMentionPickers::closeMembers()
{
    m_members.close();
}

void ComposerMentionPickers::renderMembers()
{
    // The list can be open with no candidates; it is shown then, but the flag below leaves the
    // keys to the field.
    const bool open = m_members.state().isOpen && !m_host.isExpanded();
    // The keys belong to the list only while it has someone to pick.
    m_host.field().setPickerOpen((open && !m_members.state().filtered.isEmpty()) ||
                                 keywordListUsable());
    m_members.render(open);
    m_host.placePickerLayer();
}

void ComposerMentionPickers::acceptMember()
{
    const std::optional<MentionableUser> member = m_members.highlighted();
    if (m_members.state().triggerIndex < 0 || !member)
        return;
    // Read before closeMembers(), after which the list's state may no longer hold this trigger and
    // query.
    const int trigger = m_members.state().triggerIndex;
    const int queryLength = int(m_members.state().query.size());
    closeMembers();
    m_host.field().insertMentionAt(trigger, queryLength,
                                   InputMention{member->id, member->name, member->profile, false});
}

// Keywords -------------------------------------------------------------------

KeywordMentionInputNotifier *ComposerMentionPickers::keywords()
{
    // Without keyword mentions or a slug there is no key to subscribe with, so the result is null
    // and callers must check it.
    const MessageInputConfig &config = m_host.config();
    if (!config.enableKeywordMentions || config.slug.isEmpty())
        return nullptr;
    const KeywordMentionInputKey key{config.scope, config.slug};
    // Only one subscription is held, and a live one isn't moved to a new key. The callback stores
    // the state first because renderKeywords() reads it from the member.
    if (!m_keywordSub.isActive())
        m_keywordSub = m_container.listen(keywordMentionInputNotifierProvider(key),
                                          [this](const KeywordPickerState &state) {
                                              m_keywordState = state;
                                              renderKeywords();
                                          });
    return &m_container.read(keywordMentionInputNotifierProvider(key).notifier());
}

void ComposerMentionPickers::updateKeywords()
{
    const MessageInputConfig &config = m_host.config();
    // Keywords depend on the member switch as well: with member mentions off, "#" opens nothing
    // even if keyword mentions are on.
    if (m_host.isExpanded() || m_host.isSeeding() || !config.enableMemberMentions ||
        !config.enableKeywordMentions || config.slug.isEmpty()) {
        closeKeywords();
        return;
    }
    const MentionTextField &field = m_host.field();
    const QString text = field.toPlainText();
    const int caret = field.textCursor().position();
    const std::optional<MentionQuery> typed = mentionQueryAt(text, caret, u'#');
    if (!typed) {
        closeKeywords();
        return;
    }
    KeywordMentionInputNotifier *picker = keywords();
    if (!picker)
        return;
    // Compares with the last state received, so it has to come before updateQuery(), which can
    // lead to a new one. Typing on resets the highlight; an unchanged query keeps it.
    if (m_keywordState.triggerIndex != typed->trigger || m_keywordState.query != typed->query)
        m_keywordHighlight = 0;
    startDetached(picker->updateQuery(typed->trigger, typed->query), &m_owner, [] {});
}

void ComposerMentionPickers::closeKeywords()
{
    // Stops here when nothing is open, as keywords() would otherwise subscribe just to close.
    if (!m_keywordState.isOpen && m_keywordState.triggerIndex < 0)
        return;
    if (KeywordMentionInputNotifier *picker = keywords())
        picker->close();
}

// Narrower than being shown: a list that only displays an error is visible but not usable, and
// then it takes neither keys nor picks.
bool ComposerMentionPickers::keywordListUsable() const
{
    return m_keywordState.isOpen && !m_keywordState.filtered.isEmpty() && !m_host.isExpanded();
}

void ComposerMentionPickers::renderKeywords()
{
    // A conversation without keywords shows nothing for "#" (a hash sign is
    // ordinary text too); a failed load shows its error.
    const bool open =
        !m_host.isExpanded() && KeywordMentionSuggestionOverlay::shows(m_keywordState);
    m_keywordList->setVisible(open);
    m_host.field().setPickerOpen(memberListUsable() || keywordListUsable());
    if (!open) {
        // The layer is placed on this path too, since hiding a list can change its height or leave
        // it empty.
        m_host.placePickerLayer();
        return;
    }
    KeywordMentionSuggestionOverlay::Value value =
        KeywordMentionSuggestionOverlay::valueOf(m_keywordState, m_keywordHighlight);
    value.onPicked = [this](const MentionableKeyword &keyword) {
        // A pick arrives as a keyword, so its index is found by id and acceptKeyword() can serve
        // mouse and keys alike.
        for (int i = 0; i < m_keywordState.filtered.size(); ++i) {
            if (m_keywordState.filtered.at(i).id == keyword.id)
                m_keywordHighlight = i;
        }
        acceptKeyword();
    };
    KeywordMentionSuggestionOverlay::show(*m_keywordList, std::move(value));
    m_host.placePickerLayer();
}

void ComposerMentionPickers::acceptKeyword()
{
    if (!keywordListUsable())
        return;
    // Copied, since closing can replace the list it comes from. The clamp covers a highlight left
    // over from a longer list: 5 with three matches becomes 2.
    const MentionableKeyword keyword = m_keywordState.filtered.at(
        std::clamp(m_keywordHighlight, 0, int(m_keywordState.filtered.size()) - 1));
    const int trigger = m_keywordState.triggerIndex;
    const int queryLength = int(m_keywordState.query.size());
    closeKeywords();
    // For "see #pla" the trigger is 4 and the query length 3; the "#" itself isn't counted in the
    // length.
    m_host.field().insertMentionAt(trigger, queryLength,
                                   InputMention{keyword.id, keyword.name, std::nullopt, true});
}

} // namespace tavrin
