/*
 * Holds the built-in sticker packs and works out which stickers the popup shows. The packs are
 * built once from pairs of file name and label and then shared by reference. The popup state
 * stores a pack's id rather than the pack, so activePack() looks it up again on each call, and
 * filteredStickers() narrows that pack by the search text.
 */
#include "features/chat/presentation/composer/sticker_packs.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// For pack "original" with prefix "og", the entry "laughing" gets the id "og_laughing" and the
// path "assets/images/stickers/original/laughing.webp". iconIndex must be a valid place in
// entries, so entries can't be empty.
StickerPack stickerPacksMake(const QString &packId, const QString &prefix,
                             const QList<std::pair<QString, QString>> &entries, int iconIndex)
{
    StickerPack pack;
    pack.id = packId;
    for (const auto &[file, label] : entries) {
        pack.stickers.append(
            Sticker{prefix + u'_' + file,
                    u"assets/images/stickers/"_s + packId + u'/' + file + u".webp"_s, label});
    }
    pack.iconAssetPath = pack.stickers.at(iconIndex).assetPath;
    return pack;
}

} // namespace

const QList<StickerPack> &builtInStickerPacks()
{
    // Built on the first call and kept for the program's run, so references into the list stay
    // valid. Its order matters: activePack() falls back to the first pack.
    static const QList<StickerPack> packs{
        stickerPacksMake(u"original"_s, u"og"_s,
                         {{u"laughing"_s, u"Laughing"_s},
                          {u"excited"_s, u"Excited"_s},
                          {u"surprised"_s, u"Surprised"_s},
                          {u"thinking"_s, u"Thinking"_s},
                          {u"got_an_idea"_s, u"Got an Idea"_s},
                          {u"got_it"_s, u"Got it"_s},
                          {u"done"_s, u"Done"_s},
                          {u"thank_you"_s, u"Thank You"_s},
                          {u"paying_respects"_s, u"Paying Respects"_s},
                          {u"observant"_s, u"Observant"_s},
                          {u"sad"_s, u"Sad"_s},
                          {u"disappointed"_s, u"Disappointed"_s},
                          {u"angry"_s, u"Angry"_s},
                          {u"glitching"_s, u"Glitching"_s}},
                         0),
        stickerPacksMake(u"thadingyut"_s, u"td"_s,
                         {{u"happy_thadingyut"_s, u"Happy Thadingyut"_s},
                          {u"lantern_holder"_s, u"Lantern Holder"_s},
                          {u"offering_basket"_s, u"Offering Basket"_s},
                          {u"sparkler"_s, u"Sparkler"_s}},
                         0),
        stickerPacksMake(u"halloween"_s, u"hw"_s,
                         {{u"happy_halloween"_s, u"Happy Halloween"_s},
                          {u"spooky_jack_o_lantern"_s, u"Spooky Jack-o'-lantern"_s},
                          {u"vampire"_s, u"Vampire"_s},
                          {u"witch"_s, u"Witch"_s}},
                         1),
    };
    return packs;
}

const StickerPack &EmojiStickerPopupState::activePack() const
{
    const QList<StickerPack> &packs = builtInStickerPacks();
    for (const StickerPack &pack : packs) {
        if (pack.id == selectedPackId)
            return pack;
    }
    return packs.front();
}

QList<Sticker> EmojiStickerPopupState::filteredStickers() const
{
    // Spaces around the query are dropped, so a query of spaces shows the whole pack, and " THANK
    // " finds "Thank You".
    const QString query = searchQuery.trimmed().toLower();
    const StickerPack &pack = activePack();
    if (query.isEmpty())
        return pack.stickers;
    QList<Sticker> shown;
    for (const Sticker &sticker : pack.stickers) {
        if (sticker.label.toLower().contains(query))
            shown.append(sticker);
    }
    return shown;
}

EmojiStickerPopupState EmojiStickerPopupState::withTab(EmojiStickerTab next) const
{
    // The values follow the field order of the struct: tab, pack id, query.
    return EmojiStickerPopupState{next, selectedPackId,
                                  next == EmojiStickerTab::sticker ? searchQuery : QString()};
}

} // namespace tavrin
