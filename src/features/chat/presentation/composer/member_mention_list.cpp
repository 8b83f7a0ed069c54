/*
 * Connects one text field to the conversation's member picker and draws the result. The field
 * reports what is typed through follow(); the picker's new state comes back through the
 * subscription, is stored, and onChanged asks the field to call render(). The highlight is kept
 * here, not in the picker, so it is corrected whenever the list may have shrunk.
 */
#include "features/chat/presentation/composer/member_mention_list.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "shared/rich_text/mention_picker_overlay.h"

#include <algorithm>

namespace tavrin {

MemberMentionList::MemberMentionList(ProviderContainer &container, QWidget &owner, Options options)
    : m_container(container)
    , m_owner(owner)
    , m_options(std::move(options))
{
    m_view = new MentionPickerOverlay<MentionableUser>(&m_owner);
    m_view->setObjectName(m_options.objectName);
    m_view->hide();
}

MemberMentionList::~MemberMentionList() = default;

MentionInputNotifier &MemberMentionList::picker(const MentionInputKey &key)
{
    // Subscribes again for a new key or after reset(); otherwise the running subscription is kept.
    if (m_key != key || !m_sub.isActive()) {
        m_key = key;
        m_sub = m_container.listen(mentionInputNotifierProvider(key),
                                   [this](const MentionPickerState &state) {
                                       m_state = state;
                                       if (m_options.onChanged)
                                           m_options.onChanged();
                                   });
    }
    return m_container.read(mentionInputNotifierProvider(key).notifier());
}

void MemberMentionList::follow(const MentionInputKey &key, int trigger, QString query)
{
    // Another trigger or query means another list, so the highlight returns to the top. This is
    // compared before picker() can replace m_state and before the query is moved away.
    if (m_state.triggerIndex != trigger || m_state.query != query)
        m_highlight = 0;
    startDetached(picker(key).updateQuery(trigger, std::move(query)), &m_owner, [] {});
}

void MemberMentionList::close()
{
    if ((!m_state.isOpen && m_state.triggerIndex < 0) || !m_key)
        return;
    picker(*m_key).close();
}

void MemberMentionList::reset()
{
    // Ends the subscription before the state is cleared, so no callback refers to the old picker
    // afterwards.
    m_sub.close();
    m_key.reset();
    m_state = MentionPickerState{};
}

bool MemberMentionList::usable() const
{
    return m_state.isOpen && !m_state.filtered.isEmpty();
}

void MemberMentionList::moveHighlight(int delta)
{
    const int count = int(m_state.filtered.size());
    if (count == 0)
        return;
    // The second "+ count" is for negative remainders: with 3 rows, going up from 0 gives (-1 % 3
    // + 3) % 3 = 2.
    m_highlight = ((m_highlight + delta) % count + count) % count;
    if (m_options.onChanged)
        m_options.onChanged();
}

std::optional<MentionableUser> MemberMentionList::highlighted() const
{
    if (m_state.filtered.isEmpty())
        return std::nullopt;
    // The list can shrink between renders, so the index is clamped before use.
    return m_state.filtered.at(std::clamp(m_highlight, 0, int(m_state.filtered.size()) - 1));
}

void MemberMentionList::render(bool open)
{
    m_view->setVisible(open);
    if (!open)
        return;
    m_highlight = std::clamp(m_highlight, 0, std::max(0, int(m_state.filtered.size()) - 1));
    MentionPickerOverlay<MentionableUser>::Options options;
    options.items = m_state.filtered;
    options.loading = m_state.isLoading;
    options.errorText = m_state.error;
    options.highlightedIndex = m_state.filtered.isEmpty() ? -1 : m_highlight;
    options.onSelected = [this](const MentionableUser &member) {
        // A tap may land on a row other than the highlighted one; the highlight is moved first so
        // that onTapped can take the member from highlighted().
        for (int i = 0; i < m_state.filtered.size(); ++i) {
            if (m_state.filtered.at(i).id == member.id)
                m_highlight = i;
        }
        if (m_options.onTapped)
            m_options.onTapped();
    };
    options.rowBuilder = [](const MentionableUser &member) {
        return memberMentionRow(member.name, member.email);
    };
    m_view->setValue(std::move(options));
}

} // namespace tavrin
