#include "features/chat/presentation/composer/composer_mention_pickers.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/presentation/composer/composer_body.h"
#include "features/chat/presentation/composer/composer_part_host.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/chat/presentation/composer/message_input_host.h"
#include "shared/rich_text/mention_picker_overlay.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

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

QWidget *composerKeywordRow(const ComposerKeyword &keyword)
{
    auto *row = new QWidget;
    row->setObjectName(u"composerKeywordRow"_s);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(SpacingTokens::symmetric(theme().spacing.md, theme().spacing.xs));
    auto *name = new QLabel(u"#"_s + keyword.name, row);
    name->setTextFormat(Qt::PlainText);
    column->addWidget(name);
    return row;
}

} // namespace

ComposerMentionPickers::ComposerMentionPickers(ProviderContainer &container, ComposerPartHost &host,
                                               QWidget &owner)
    : m_container(container)
    , m_host(host)
    , m_owner(owner)
{
    m_memberList = new MentionPickerOverlay<MentionableUser>(&m_owner);
    m_memberList->setObjectName(u"composerMemberList"_s);
    m_memberList->hide();
    m_keywordList = new MentionPickerOverlay<ComposerKeyword>(&m_owner);
    m_keywordList->setObjectName(u"composerKeywordList"_s);
    m_keywordList->hide();
}

ComposerMentionPickers::~ComposerMentionPickers()
{
    m_alive.invalidate();
}

QWidget *ComposerMentionPickers::memberList() const
{
    return m_memberList;
}

QWidget *ComposerMentionPickers::keywordList() const
{
    return m_keywordList;
}

void ComposerMentionPickers::update()
{
    updateMembers();
    updateKeywords();
}

bool ComposerMentionPickers::memberListUsable() const
{
    return m_memberState.isOpen && !m_memberState.filtered.isEmpty() && !m_host.isExpanded();
}

void ComposerMentionPickers::moveHighlight(int delta)
{
    if (memberListUsable()) {
        moveMemberHighlight(delta);
    } else if (keywordListUsable()) {
        const int count = int(m_keywordMatches.size());
        m_keywordHighlight = ((m_keywordHighlight + delta) % count + count) % count;
        renderKeywords();
    }
}

void ComposerMentionPickers::accept()
{
    if (memberListUsable())
        acceptMember();
    else
        acceptKeyword();
}

void ComposerMentionPickers::dismiss()
{
    closeMembers();
    closeKeywords();
}

void ComposerMentionPickers::reset()
{
    m_memberSub.close();
    m_memberState = MentionPickerState{};
}

void ComposerMentionPickers::close()
{
    m_memberSub.close();
}

// Members --------------------------------------------------------------------

MentionInputNotifier *ComposerMentionPickers::members()
{
    const MessageInputConfig &config = m_host.config();
    if (!config.enableMemberMentions || config.slug.isEmpty())
        return nullptr;
    const MentionInputKey key{config.scope, config.slug};
    if (!m_memberSub.isActive())
        m_memberSub = m_container.listen(mentionInputNotifierProvider(key),
                                         [this](const MentionPickerState &state) {
                                             m_memberState = state;
                                             renderMembers();
                                         });
    return &m_container.read(mentionInputNotifierProvider(key).notifier());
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
    const std::optional<int> trigger = findMentionTrigger(text, caret, u'@');
    if (!trigger) {
        closeMembers();
        return;
    }
    MentionInputNotifier *picker = members();
    if (!picker)
        return;
    const QString query = text.mid(*trigger + 1, caret - *trigger - 1);
    if (m_memberState.triggerIndex != *trigger || m_memberState.query != query)
        m_memberHighlight = 0;
    startDetached(picker->updateQuery(*trigger, query), &m_owner, [] {});
}

void ComposerMentionPickers::closeMembers()
{
    if (!m_memberState.isOpen && m_memberState.triggerIndex < 0)
        return;
    if (MentionInputNotifier *picker = members())
        picker->close();
}

void ComposerMentionPickers::renderMembers()
{
    const bool open = m_memberState.isOpen && !m_host.isExpanded();
    // The keys belong to the list only while it has someone to pick.
    m_host.field().setPickerOpen((open && !m_memberState.filtered.isEmpty()) ||
                                 keywordListUsable());
    m_memberList->setVisible(open);
    if (!open) {
        m_host.placePickerLayer();
        return;
    }
    m_memberHighlight =
        std::clamp(m_memberHighlight, 0, std::max(0, int(m_memberState.filtered.size()) - 1));
    MentionPickerOverlay<MentionableUser>::Options options;
    options.items = m_memberState.filtered;
    options.loading = m_memberState.isLoading;
    options.errorText = m_memberState.error;
    options.highlightedIndex = m_memberState.filtered.isEmpty() ? -1 : m_memberHighlight;
    options.onSelected = [this](const MentionableUser &member) {
        for (int i = 0; i < m_memberState.filtered.size(); ++i) {
            if (m_memberState.filtered.at(i).id == member.id)
                m_memberHighlight = i;
        }
        acceptMember();
    };
    options.rowBuilder = [](const MentionableUser &member) { return composerMemberRow(member); };
    m_memberList->setValue(std::move(options));
    m_host.placePickerLayer();
}

void ComposerMentionPickers::moveMemberHighlight(int delta)
{
    const int count = int(m_memberState.filtered.size());
    if (count == 0)
        return;
    // Wraps at both ends.
    m_memberHighlight = ((m_memberHighlight + delta) % count + count) % count;
    renderMembers();
}

void ComposerMentionPickers::acceptMember()
{
    if (m_memberState.triggerIndex < 0 || m_memberState.filtered.isEmpty())
        return;
    const MentionableUser member = m_memberState.filtered.at(
        std::clamp(m_memberHighlight, 0, int(m_memberState.filtered.size()) - 1));
    const int trigger = m_memberState.triggerIndex;
    const int queryLength = int(m_memberState.query.size());
    closeMembers();
    m_host.field().insertMentionAt(trigger, queryLength,
                                   InputMention{member.id, member.name, member.profile, false});
}

// Keywords -------------------------------------------------------------------

QCoro::Task<> ComposerMentionPickers::loadKeywords(QString slug)
{
    const AliveToken composerAlive = m_alive.token();
    const ComposerKeywordSource source = m_container.read(composerKeywordSourceProvider);
    if (!source)
        co_return;
    auto loading = source(slug);
    QList<ComposerKeyword> loaded = co_await std::move(loading);
    if (!composerAlive || m_host.config().slug != slug)
        co_return;
    m_keywords = std::move(loaded);
    m_keywordsFor = slug;
    m_keywordsLoading = false;
    updateKeywords();
}

void ComposerMentionPickers::updateKeywords()
{
    const MessageInputConfig &config = m_host.config();
    if (m_host.isExpanded() || m_host.isSeeding() || !config.enableMemberMentions ||
        !config.enableKeywordMentions || config.slug.isEmpty()) {
        closeKeywords();
        return;
    }
    const MentionTextField &field = m_host.field();
    const QString text = field.toPlainText();
    const int caret = field.textCursor().position();
    const std::optional<int> trigger = findMentionTrigger(text, caret, u'#');
    if (!trigger) {
        closeKeywords();
        return;
    }
    const QString query = text.mid(*trigger + 1, caret - *trigger - 1);
    if (m_keywordTrigger != *trigger || m_keywordQuery != query)
        m_keywordHighlight = 0;
    m_keywordTrigger = *trigger;
    m_keywordQuery = query;
    if (!m_keywords || m_keywordsFor != config.slug) {
        // Loaded once per conversation, on the first "#".
        if (!m_keywordsLoading || m_keywordsFor != config.slug) {
            m_keywordsLoading = true;
            m_keywordsFor = config.slug;
            m_keywords.reset();
            startDetached(loadKeywords(config.slug), &m_owner, [] {});
        }
        return;
    }
    m_keywordMatches.clear();
    const QString lowered = query.toLower();
    for (const ComposerKeyword &keyword : std::as_const(*m_keywords)) {
        if (lowered.isEmpty() || keyword.name.toLower().contains(lowered))
            m_keywordMatches.append(keyword);
    }
    renderKeywords();
}

void ComposerMentionPickers::closeKeywords()
{
    m_keywordTrigger = -1;
    m_keywordQuery.clear();
    m_keywordMatches.clear();
    renderKeywords();
}

bool ComposerMentionPickers::keywordListUsable() const
{
    return m_keywordTrigger >= 0 && !m_keywordMatches.isEmpty() && !m_host.isExpanded();
}

void ComposerMentionPickers::renderKeywords()
{
    // A conversation without keywords shows nothing at all for "#".
    const bool open = keywordListUsable();
    m_keywordList->setVisible(open);
    m_host.field().setPickerOpen(memberListUsable() || open);
    if (!open) {
        m_host.placePickerLayer();
        return;
    }
    m_keywordHighlight = std::clamp(m_keywordHighlight, 0, int(m_keywordMatches.size()) - 1);
    MentionPickerOverlay<ComposerKeyword>::Options options;
    options.items = m_keywordMatches;
    options.highlightedIndex = m_keywordHighlight;
    options.onSelected = [this](const ComposerKeyword &keyword) {
        for (int i = 0; i < m_keywordMatches.size(); ++i) {
            if (m_keywordMatches.at(i).id == keyword.id)
                m_keywordHighlight = i;
        }
        acceptKeyword();
    };
    options.rowBuilder = [](const ComposerKeyword &keyword) { return composerKeywordRow(keyword); };
    m_keywordList->setValue(std::move(options));
    m_host.placePickerLayer();
}

void ComposerMentionPickers::acceptKeyword()
{
    if (!keywordListUsable())
        return;
    const ComposerKeyword keyword =
        m_keywordMatches.at(std::clamp(m_keywordHighlight, 0, int(m_keywordMatches.size()) - 1));
    const int trigger = m_keywordTrigger;
    const int queryLength = int(m_keywordQuery.size());
    closeKeywords();
    m_host.field().insertMentionAt(trigger, queryLength,
                                   InputMention{keyword.id, keyword.name, std::nullopt, true});
}

} // namespace tavrin
