/*
 * Shows and hides the emoji and sticker panel inside a slot that exists from construction. The
 * panel itself is created by the first toggle and then kept. Whether it is open is tracked apart
 * from the slot's visibility, because an open panel stays hidden while the host is expanded.
 */
#include "features/chat/presentation/composer/composer_emoji_part.h"

#include "features/chat/presentation/composer/composer_part_host.h"
#include "features/chat/presentation/composer/emoji_sticker_popup.h"
#include "features/chat/presentation/composer/message_input_host.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kComposerEmojiPopupWidth = 320;
constexpr int kComposerEmojiPopupHeight = 380;

} // namespace

ComposerEmojiPart::ComposerEmojiPart(ProviderContainer &container, ComposerPartHost &host,
                                     QWidget &owner, Actions actions)
    : m_container(container)
    , m_host(host)
    , m_actions(std::move(actions))
{
    m_slot = new QWidget(&owner);
    m_slot->setObjectName(u"composerEmojiSlot"_s);
    auto *layout = new QVBoxLayout(m_slot);
    layout->setContentsMargins(QMargins());
    m_slot->setMaximumWidth(kComposerEmojiPopupWidth);
    m_slot->hide();
}

ComposerEmojiPart::~ComposerEmojiPart() = default;

void ComposerEmojiPart::toggle()
{
    // Size and actions are fixed here at the first opening; later openings refresh only the
    // sticker permission and reset the panel.
    if (!m_panel) {
        EmojiStickerPopup::Options popup;
        popup.onEmoji = m_actions.emoji;
        popup.onSticker = m_actions.sticker;
        popup.size = QSize(kComposerEmojiPopupWidth, kComposerEmojiPopupHeight);
        m_panel = new EmojiStickerPopup(m_container, std::move(popup), m_slot);
        m_slot->layout()->addWidget(m_panel);
    }
    m_open = !m_open;
    if (m_open) {
        // Every opening starts over: Emoji tab, first pack, no query.
        m_panel->setStickersAllowed(m_host.config().attachmentPolicy.allowImages);
        m_panel->reset();
    }
    m_slot->setVisible(m_open && !m_host.isExpanded());
    // Opening the panel takes the focus away from the field.
    if (m_open && QApplication::focusWidget())
        QApplication::focusWidget()->clearFocus();
}

void ComposerEmojiPart::close()
{
    m_open = false;
    m_slot->hide();
}

void ComposerEmojiPart::hideSlot()
{
    // The open flag is left as it is, so a toggle right after hiding an open panel closes it
    // instead of showing it again.
    m_slot->hide();
}

} // namespace tavrin
