// The "@" member picker of the compact field.

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/presentation/composer/composer_body.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/chat/presentation/composer/message_input_widget_impl.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Builds one row with the name and, if the member has one, the email under it. The row has no
// parent, so the receiver has to adopt it.
QWidget *composerMemberRow(const MentionableUser &member)
{
    auto *row = new QWidget;
    row->setObjectName(u"composerMemberRow"_s);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(SpacingTokens::symmetric(theme().spacing.md, theme().spacing.xs));
    column->setSpacing(0);
    auto *name = new QLabel(member.name, row);
    column->addWidget(name);
    if (!member.email.isEmpty()) {
        auto *email = new QLabel(member.email, row);
        column->addWidget(email);
    }
    return row;
}

} // namespace

// Gives the notifier for the current scope and slug, subscribing on the first call. The result is
// null when mentions are off or there is no slug, so callers check it.
MentionInputNotifier *MessageInputWidget::Impl::memberPicker()
{
    if (!config.enableMemberMentions || config.slug.isEmpty())
        return nullptr;
    const MentionInputKey key{config.scope, config.slug};
    // An active subscription is kept whatever the key is now, so it has to end before the scope or
    // slug changes. Its callback stores the state before rendering, because the render reads
    // memberState.
    if (!memberPickerSub.isActive())
        memberPickerSub = container.listen(mentionInputNotifierProvider(key),
                                           [this](const MentionPickerState &state) {
                                               memberState = state;
                                               renderMemberPicker();
                                           });
    return &container.read(mentionInputNotifierProvider(key).notifier());
}

void MessageInputWidget::Impl::updateMemberPicker()
{
    if (expanded || seeding || !config.enableMemberMentions || config.slug.isEmpty())
        return;
    const QString text = field->toPlainText();
    const int caret = field->textCursor().position();
    const std::optional<int> trigger = findMentionTrigger(text, caret, u'@');
    if (!trigger) {
        closeMemberPicker();
        return;
    }
    MentionInputNotifier *picker = memberPicker();
    if (!picker)
        return;
    // For "ask @an" with the caret at 7 and the trigger at 4, mid(5, 2) gives "an".
    const QString query = text.mid(*trigger + 1, caret - *trigger - 1);
    // Compared with the last state received, and so done before the notifier is given the new
    // query; a changed query starts at the first member again.
    if (memberState.triggerIndex != *trigger || memberState.query != query)
        memberHighlight = 0;
    // Nothing is rendered here: the matches arrive as a new state through the subscription.
    startDetached(picker->updateQuery(*trigger, query), q, [] {});
}

void MessageInputWidget::Impl::closeMemberPicker()
{
    // With nothing open there is nothing to close, and going on would make memberPicker()
    // subscribe for no reason.
    if (!memberState.isOpen && memberState.triggerIndex < 0)
        return;
    if (MentionInputNotifier *picker = memberPicker())
        picker->close();
}

void MessageInputWidget::Impl::renderMemberPicker()
{
    // An open list may still be loading, hold an error or have no matches, so being shown and
    // having the keys are decided separately.
    const bool open = memberState.isOpen && !expanded;
    // The keys belong to the list only while it has someone to pick.
    field->setPickerOpen((open && !memberState.filtered.isEmpty()) || keywordListUsable());
    memberList->setVisible(open);
    if (!open) {
        placePickerLayer();
        return;
    }
    // Unlike the keyword list this one can be open and empty. The inner max turns an upper bound
    // of -1 into 0, as std::clamp needs ordered bounds.
    memberHighlight =
        std::clamp(memberHighlight, 0, std::max(0, int(memberState.filtered.size()) - 1));
    MentionPickerOverlay<MentionableUser>::Options options;
    options.items = memberState.filtered;
    options.loading = memberState.isLoading;
    options.errorText = memberState.error;
    // With no members, -1 stands for no highlighted row.
    options.highlightedIndex = memberState.filtered.isEmpty() ? -1 : memberHighlight;
    options.onSelected = [this](const MentionableUser &member) {
        // Finds the picked member's index by id, since acceptMember() works from the highlight.
        for (int i = 0; i < memberState.filtered.size(); ++i) {
            if (memberState.filtered.at(i).id == member.id)
                memberHighlight = i;
        }
        acceptMember();
    };
    options.rowBuilder = [](const MentionableUser &member) { return composerMemberRow(member); };
    memberList->setValue(std::move(options));
    placePickerLayer();
}

void MessageInputWidget::Impl::moveMemberHighlight(int delta)
{
    const int count = int(memberState.filtered.size());
    // An empty list would make the modulo below divide by zero. With three members, moving -1 from
    // 0 gives (-1 % 3 + 3) % 3 = 2, the last one.
    if (count == 0)
        return;
    // Wraps at both ends.
    memberHighlight = ((memberHighlight + delta) % count + count) % count;
    renderMemberPicker();
}

void MessageInputWidget::Impl::acceptMember()
{
    if (memberState.triggerIndex < 0 || memberState.filtered.isEmpty())
        return;
    // The member is copied, and the trigger and query length are read, before closing, because
    // closing can bring in a new memberState through the subscription.
    const MentionableUser member = memberState.filtered.at(
        std::clamp(memberHighlight, 0, int(memberState.filtered.size()) - 1));
    const int trigger = memberState.triggerIndex;
    const int queryLength = int(memberState.query.size());
    closeMemberPicker();
    field->insertMentionAt(trigger, queryLength,
                           InputMention{member.id, member.name, member.profile, false});
}

} // namespace tavrin
