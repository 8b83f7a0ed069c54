// The "#" keyword picker of the compact field.

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/presentation/composer/composer_body.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/chat/presentation/composer/message_input_widget_impl.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The row is returned without a parent, so whoever receives it has to adopt it; the label inside
// belongs to the row.
QWidget *composerKeywordRow(const ComposerKeyword &keyword)
{
    auto *row = new QWidget;
    row->setObjectName(u"composerKeywordRow"_s);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(SpacingTokens::symmetric(theme().spacing.md, theme().spacing.xs));
    auto *name = new QLabel(u"#"_s + keyword.name, row);
    // QLabel guesses the format by default, so a name holding tags such as "<b>x</b>" would be
    // drawn as markup instead of as typed.
    name->setTextFormat(Qt::PlainText);
    column->addWidget(name);
    return row;
}

} // namespace

// Both parameters are taken by value, so they live in the coroutine's frame across the wait. The
// composer may be destroyed meanwhile, which is why it comes in as a QPointer.
QCoro::Task<> MessageInputWidget::Impl::loadKeywords(QPointer<MessageInputWidget> composer,
                                                     QString slug)
{
    if (!composer)
        co_return;
    const ComposerKeywordSource source = composer->d->container.read(composerKeywordSourceProvider);
    if (!source)
        co_return;
    auto loading = source(slug);
    QList<ComposerKeyword> loaded = co_await std::move(loading);
    // While the source was loading the composer may have gone or moved to another slug. The late
    // result is dropped then, so it can't replace the keywords of the current conversation.
    if (!composer || composer->d->config.slug != slug)
        co_return;
    Impl *self = composer->d.get();
    self->keywords = std::move(loaded);
    self->keywordsFor = slug;
    self->keywordsLoading = false;
    // Runs the whole update again on the present text and caret: the list opens if the "#" is
    // still being typed, and stays closed if it was deleted during the load.
    self->updateKeywordPicker();
}

void MessageInputWidget::Impl::updateKeywordPicker()
{
    if (expanded || seeding || !config.enableMemberMentions || !config.enableKeywordMentions ||
        config.slug.isEmpty()) {
        closeKeywordPicker();
        return;
    }
    const QString text = field->toPlainText();
    const int caret = field->textCursor().position();
    const std::optional<int> trigger = findMentionTrigger(text, caret, u'#');
    if (!trigger) {
        closeKeywordPicker();
        return;
    }
    // The query is what stands between the trigger and the caret. For "hi #wor" with the caret at
    // 7 and the trigger at 3, mid(4, 3) gives "wor".
    const QString query = text.mid(*trigger + 1, caret - *trigger - 1);
    // A new trigger or query starts at the first match again; a repeated update with the same
    // text, as after a load, keeps the highlight.
    if (keywordTrigger != *trigger || keywordQuery != query)
        keywordHighlight = 0;
    keywordTrigger = *trigger;
    keywordQuery = query;
    if (!keywords || keywordsFor != config.slug) {
        // Loaded once per conversation, on the first "#".
        if (!keywordsLoading || keywordsFor != config.slug) {
            // Both marks are set before the load starts, so further typing under the same slug
            // doesn't start a second one, while a different slug starts its own.
            keywordsLoading = true;
            keywordsFor = config.slug;
            keywords.reset();
            startDetached(loadKeywords(alive, config.slug), q, [] {});
        }
        return;
    }
    keywordMatches.clear();
    const QString lowered = query.toLower();
    for (const ComposerKeyword &keyword : std::as_const(*keywords)) {
        // Matching ignores case and finds the query anywhere in the name: "AN" matches "Plans". A
        // bare "#" lists all keywords.
        if (lowered.isEmpty() || keyword.name.toLower().contains(lowered))
            keywordMatches.append(keyword);
    }
    renderKeywordPicker();
}

// A trigger of -1 makes keywordListUsable() false, so the render that follows hides the list and
// gives up its claim on the keys.
void MessageInputWidget::Impl::closeKeywordPicker()
{
    keywordTrigger = -1;
    keywordQuery.clear();
    keywordMatches.clear();
    renderKeywordPicker();
}

bool MessageInputWidget::Impl::keywordListUsable() const
{
    return keywordTrigger >= 0 && !keywordMatches.isEmpty() && !expanded;
}

void MessageInputWidget::Impl::renderKeywordPicker()
{
    // A conversation without keywords shows nothing at all for "#".
    const bool open = keywordListUsable();
    keywordList->setVisible(open);
    // The field has one flag for both pickers, so the member list's condition is included;
    // otherwise closing the keywords would take the keys from an open member list.
    field->setPickerOpen((memberState.isOpen && !memberState.filtered.isEmpty() && !expanded) ||
                         open);
    if (!open) {
        placePickerLayer();
        return;
    }
    // An open list has at least one match, so the bounds are in order. A highlight of 4 with two
    // matches left becomes 1.
    keywordHighlight = std::clamp(keywordHighlight, 0, int(keywordMatches.size()) - 1);
    MentionPickerOverlay<ComposerKeyword>::Options options;
    options.items = keywordMatches;
    options.highlightedIndex = keywordHighlight;
    options.onSelected = [this](const ComposerKeyword &keyword) {
        // The list reports the entry and not its position, so the index is found again by id for
        // acceptKeyword() to use.
        for (int i = 0; i < keywordMatches.size(); ++i) {
            if (keywordMatches.at(i).id == keyword.id)
                keywordHighlight = i;
        }
        acceptKeyword();
    };
    options.rowBuilder = [](const ComposerKeyword &keyword) { return composerKeywordRow(keyword); };
    keywordList->setValue(std::move(options));
    placePickerLayer();
}

void MessageInputWidget::Impl::acceptKeyword()
{
    if (!keywordListUsable())
        return;
    // Keyword, trigger and query length are copied first, because closeKeywordPicker() clears the
    // fields they come from.
    const ComposerKeyword keyword =
        keywordMatches.at(std::clamp(keywordHighlight, 0, int(keywordMatches.size()) - 1));
    const int trigger = keywordTrigger;
    const int queryLength = int(keywordQuery.size());
    closeKeywordPicker();
    field->insertMentionAt(trigger, queryLength,
                           InputMention{keyword.id, keyword.name, std::nullopt, true});
}

} // namespace tavrin
