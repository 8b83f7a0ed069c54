/*
 * Runs edit mode above the field and holds the reply quote. An edit opens with begin, gets its
 * body at once or through awaitFullBody, and counts as changed once updateDirty sees a text that
 * differs from the one given to setBaseline. The dirty flag and a save callback are published
 * through two providers for the page to use. Dropping the edit with reset leaves those providers
 * alone, so publishGuard(false) has to withdraw them separately.
 */
#include "features/chat/presentation/composer/composer_edit_bar.h"

#include "core/state/provider_container.h"
#include "features/chat/domain/chat_screen_state.h"
#include "features/chat/presentation/composer/composer_icon_button.h"
#include "features/chat/presentation/composer/composer_part_host.h"
#include "features/chat/presentation/composer/message_input_host.h"
#include "features/chat/presentation/message_notifier.h"
#include "features/chat/presentation/room_providers.h"
#include "l10n/app_localizations.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "utils/rich_text/delta_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

ComposerEditBar::ComposerEditBar(ProviderContainer &container, ComposerPartHost &host,
                                 QWidget &owner, std::function<void()> cancel,
                                 std::function<void()> save)
    : m_container(container)
    , m_host(host)
    , m_owner(&owner)
    , m_save(std::move(save))
{
    m_replySlot = new QWidget(&owner);
    m_replySlot->setObjectName(u"composerReplySlot"_s);
    auto *replyLayout = new QVBoxLayout(m_replySlot);
    replyLayout->setContentsMargins(QMargins());
    m_replySlot->hide();

    m_bar = new QWidget(&owner);
    m_bar->setObjectName(u"composerEditBar"_s);
    auto *row = new QHBoxLayout(m_bar);
    row->setContentsMargins(SpacingTokens::all(theme().spacing.xs));
    auto *texts = new QVBoxLayout;
    m_label = new QLabel(m_bar);
    m_preview = new QLabel(m_bar);
    m_preview->setObjectName(u"composerEditPreview"_s);
    texts->addWidget(m_label);
    texts->addWidget(m_preview);
    row->addLayout(texts, 1);
    m_cancel = new ComposerIconButton(u":/assets/svgs/cross_icon.svg"_s, 16, m_bar);
    m_cancel->setObjectName(u"composerEditCancel"_s);
    m_cancel->setAction(std::move(cancel));
    row->addWidget(m_cancel);
    m_bar->hide();
}

ComposerEditBar::~ComposerEditBar() = default;

void ComposerEditBar::setReplyQuote(QWidget *quote)
{
    // The QPointer is null when the old quote was already destroyed elsewhere. deleteLater lets a
    // quote that is still handling an event finish first.
    if (m_replyQuote)
        m_replyQuote->deleteLater();
    m_replyQuote = quote;
    if (quote) {
        quote->setParent(m_replySlot);
        m_replySlot->layout()->addWidget(quote);
    }
    m_replySlot->setVisible(quote != nullptr);
}

void ComposerEditBar::begin(const ChatMessage &message)
{
    // The baseline stays unset until setBaseline, and until then no text counts as a change.
    m_edit = ComposerEditState{message.id, message.seeMore, std::nullopt, false};
}

void ComposerEditBar::awaitFullBody(std::function<void(const QString &body)> seed)
{
    const QString slug = m_host.config().slug;
    // Without a room or an existing message list there is nothing to listen to, and the new seed
    // is dropped uncalled.
    if (slug.isEmpty() || !m_container.exists(messageListProvider(slug)))
        return;
    m_seed = std::move(seed);
    m_roomSub = m_container.listen(messageListProvider(slug), [this](const MessageState &room) {
        // The subscription can outlive the edit or its wait, so later room updates must pass
        // without effect.
        if (!m_edit || !m_edit->awaitingFullBody)
            return;
        for (const ChatMessage &m : room.messages) {
            if (m.id != m_edit->messageId || m.seeMore)
                continue;
            // Cleared before the seed runs, so a room update caused by the seed finds nothing left
            // to wait for.
            m_edit->awaitingFullBody = false;
            m_seed(m.message);
            return;
        }
    });
}

void ComposerEditBar::stopAwaitingFullBody()
{
    m_roomSub.close();
}

void ComposerEditBar::reset()
{
    m_edit.reset();
}

void ComposerEditBar::setBaseline(QString body)
{
    if (!m_edit)
        return;
    m_edit->baseline = std::move(body);
    m_edit->dirty = false;
    // Needed even if the edit was not dirty before, because this also publishes the save callback.
    publishGuard(true);
}

void ComposerEditBar::updateDirty(const QString &body)
{
    if (!m_edit)
        return;
    // With the baseline "Hi", the body "Hi!" is dirty, and going back to "Hi" makes it unchanged
    // again.
    const bool dirty = m_edit->baseline && body != *m_edit->baseline;
    if (dirty == m_edit->dirty)
        return;
    m_edit->dirty = dirty;
    // The provider's own value is compared as well, so it is written only when it really differs.
    if (m_container.read(editDirtyProvider) != dirty)
        m_container.read(editDirtyProvider.notifier()).setState(dirty);
}

void ComposerEditBar::publishGuard(bool editing)
{
    // Ending publishes false even while a dirty edit is still held, so the call works before or
    // after reset.
    const bool dirty = editing && isDirty();
    if (m_container.read(editDirtyProvider) != dirty)
        m_container.read(editDirtyProvider.notifier()).setState(dirty);
    if (editing) {
        // The page may save after the composer went: the save checks it first.
        const QPointer<QWidget> composer = m_owner;
        // Copied so that the callback holds no pointer to this bar, which may be gone when the
        // page calls it.
        const std::function<void()> save = m_save;
        m_container.read(messageEditSaveProvider.notifier())
            .setState(std::optional<std::function<void()>>([composer, save] {
                if (composer)
                    save();
            }));
    } else {
        m_container.read(messageEditSaveProvider.notifier())
            .setState(std::optional<std::function<void()>>());
    }
}

bool ComposerEditBar::allowsSubmit(bool hasText, bool hasFiles) const
{
    // Outside edit mode the bar has no objection; true does not say that there is anything to
    // send.
    if (!m_edit)
        return true;
    return hasText && (m_edit->dirty || hasFiles);
}

void ComposerEditBar::retranslate()
{
    const AppLocalizations &l10n = m_host.texts();
    m_label->setText(l10n.composerEditLabel());
    m_cancel->setTooltipText(l10n.composerCancelEdit());
}

void ComposerEditBar::render(int width)
{
    m_bar->setVisible(m_edit.has_value());
    // A width of 400 elides at 320, while widths below 160 stay at 80, so a narrow composer never
    // gives a zero or negative width.
    if (m_edit)
        m_preview->setText(m_preview->fontMetrics().elidedText(
            deltaToReadableText(m_edit->baseline.value_or(QString())), Qt::ElideRight,
            std::max(80, width - 80)));
}

} // namespace tavrin
