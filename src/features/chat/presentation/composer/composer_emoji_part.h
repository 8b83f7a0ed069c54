#pragma once

#include "features/chat/presentation/composer/sticker_packs.h"

#include <QString>

#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class ComposerPartHost;
class EmojiStickerPopup;
class ProviderContainer;

/// The composer's emoji and sticker panel, built on first use (the catalogue
/// loads only when someone wants it); every opening starts over on the Emoji
/// tab. UI thread.
class ComposerEmojiPart final {
public:
    struct Actions {
        std::function<void(const QString &emoji)> emoji;
        std::function<void(const Sticker &sticker)> sticker;
    };

    /// Builds the panel's slot as a child of `owner`, hidden. The references
    /// must outlive the part.
    ComposerEmojiPart(ProviderContainer &container, ComposerPartHost &host, QWidget &owner,
                      Actions actions);
    ~ComposerEmojiPart();
    ComposerEmojiPart(const ComposerEmojiPart &) = delete;
    ComposerEmojiPart &operator=(const ComposerEmojiPart &) = delete;

    [[nodiscard]] QWidget *slot() const { return m_slot; }
    [[nodiscard]] bool isOpen() const { return m_open; }
    /// Opening takes the focus away from the field.
    void toggle();
    /// Closes it (the narrow form has no emoji panel).
    void close();
    /// Hides the slot, open or not.
    void hideSlot();

private:
    ProviderContainer &m_container;
    ComposerPartHost &m_host;
    Actions m_actions;
    QWidget *m_slot = nullptr;
    EmojiStickerPopup *m_panel = nullptr;
    bool m_open = false;
};

} // namespace tavrin
