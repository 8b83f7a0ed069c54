/*
 * Turns the text of an emoji list into groups of entries, then answers lookups and name searches
 * on them. load() hands a file's bytes to parse(), which walks the lines once, adds base emojis to
 * the latest group and attaches single-tone forms to a base seen earlier. A closing pass drops
 * partial tone sets and empty groups, then rebuilds the index that find() relies on. search()
 * scans the groups instead.
 */
#include "shared/emoji/emoji_catalog.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr char32_t kFirstSkinTone = 0x1F3FB;
constexpr char32_t kLastSkinTone = 0x1F3FF;
constexpr char32_t kVariationSelector16 = 0xFE0F;

bool isSkinTone(char32_t cp)
{
    return cp >= kFirstSkinTone && cp <= kLastSkinTone;
}

/// The code points of an emoji without tone modifiers and presentation
/// selectors: the key a tone form shares with its base.
QString baseKey(const QList<char32_t> &points)
{
    // Both 270C FE0F and its tone form 270C 1F3FB give "270c ". The space after each number keeps
    // neighbouring code points from running together.
    QString key;
    for (const char32_t cp : points)
        if (!isSkinTone(cp) && cp != kVariationSelector16)
            key += QString::number(uint(cp), 16) + u' ';
    return key;
}

} // namespace

EmojiCatalog EmojiCatalog::parse(const QByteArray &text)
{
    EmojiCatalog catalog;
    // Holds group and entry positions, which stay valid only while no group is removed, so empty
    // groups are kept until the loop is over.
    QHash<QString, std::pair<int, int>> byBase;
    bool skipGroup = false;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        // Group headings also start with '#', so they must be tested before the general skip of
        // comment lines.
        if (line.startsWith("# group:")) {
            const QString name = QString::fromUtf8(line.mid(8).trimmed());
            // The Component group holds bare tone swatches and hair parts.
            skipGroup = name == u"Component"_s;
            if (!skipGroup)
                catalog.m_groups.append(EmojiGroup{name, {}});
            continue;
        }
        // Entries ahead of the first heading are skipped, because m_groups.last() below needs a
        // group.
        if (line.isEmpty() || line.startsWith('#') || skipGroup || catalog.m_groups.isEmpty())
            continue;
        const qsizetype semicolon = line.indexOf(';');
        const qsizetype hash = line.indexOf('#', semicolon);
        if (semicolon < 0 || hash < 0)
            continue;
        if (line.mid(semicolon + 1, hash - semicolon - 1).trimmed() != "fully-qualified")
            continue;
        QList<char32_t> points;
        bool ok = true;
        for (const QByteArray &hex : line.left(semicolon).simplified().split(' ')) {
            const uint cp = hex.toUInt(&ok, 16);
            if (!ok || cp > 0x10FFFF)
                break;
            points.append(char32_t(cp));
        }
        if (!ok || points.isEmpty())
            continue;
        // "# 😀 E1.0 grinning face": the emoji, its version, then the name.
        const QList<QByteArray> comment = line.mid(hash + 1).trimmed().split(' ');
        if (comment.size() < 3 || !comment.at(1).startsWith('E'))
            continue;
        const QString emoji = QString::fromUcs4(points.constData(), points.size());
        // The sample line splits into four parts; joining from the third on gives "grinning face".
        const QString name = QString::fromUtf8(comment.mid(2).join(' '));
        QList<char32_t> tones;
        for (const char32_t cp : points)
            if (isSkinTone(cp))
                tones.append(cp);
        const QString key = baseKey(points);
        if (!tones.isEmpty()) {
            // Only forms with one tone throughout are offered as the base's
            // five tones; mixed pairs would need a choice per person.
            const bool uniform = std::all_of(tones.begin(), tones.end(),
                                             [&](char32_t t) { return t == tones.first(); });
            // The base must come earlier in the text. A tone form without one is dropped and does
            // not become an entry of its own.
            const auto base = byBase.constFind(key);
            if (uniform && base != byBase.constEnd()) {
                EmojiEntry &entry = catalog.m_groups[base->first].emojis[base->second];
                const int slot = int(tones.first() - kFirstSkinTone);
                // A form with 1F3FD has slot 2. If it comes first, the list grows to three, with
                // empty strings at 0 and 1 that count as missing in the final check unless filled
                // later.
                while (entry.skinTones.size() <= slot)
                    entry.skinTones.append(QString());
                entry.skinTones[slot] = emoji;
                catalog.m_index.insert(emoji, *base);
            }
            continue;
        }
        EmojiGroup &group = catalog.m_groups.last();
        const std::pair<int, int> at{int(catalog.m_groups.size()) - 1, int(group.emojis.size())};
        group.emojis.append(EmojiEntry{emoji, name, {}});
        byBase.insert(key, at);
        catalog.m_index.insert(emoji, at);
    }
    // A tone set is whole or not offered.
    for (EmojiGroup &group : catalog.m_groups)
        for (EmojiEntry &entry : group.emojis)
            if (entry.skinTones.size() != 5 || entry.skinTones.contains(QString()))
                entry.skinTones.clear();
    catalog.m_groups.removeIf([](const EmojiGroup &g) { return g.emojis.isEmpty(); });
    // Indexes shift when empty groups go: rebuild them.
    catalog.m_index.clear();
    // Kept tone forms map to their base's position, while forms from a cleared set can no longer
    // be found.
    for (int g = 0; g < catalog.m_groups.size(); ++g)
        for (int e = 0; e < catalog.m_groups.at(g).emojis.size(); ++e) {
            const EmojiEntry &entry = catalog.m_groups.at(g).emojis.at(e);
            catalog.m_index.insert(entry.emoji, {g, e});
            for (const QString &tone : entry.skinTones)
                catalog.m_index.insert(tone, {g, e});
        }
    return catalog;
}

std::optional<EmojiCatalog> EmojiCatalog::load(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    EmojiCatalog catalog = parse(file.readAll());
    if (catalog.size() == 0)
        return std::nullopt;
    return catalog;
}

int EmojiCatalog::size() const
{
    int count = 0;
    for (const EmojiGroup &group : m_groups)
        count += int(group.emojis.size());
    return count;
}

// The result points into this catalogue's own lists, so it must not be used after the catalogue is
// gone or changed. Null means the emoji is unknown.
const EmojiEntry *EmojiCatalog::find(const QString &emoji) const
{
    const auto it = m_index.constFind(emoji);
    if (it == m_index.constEnd())
        return nullptr;
    return &m_groups.at(it->first).emojis.at(it->second);
}

QList<EmojiEntry> EmojiCatalog::search(const QString &query) const
{
    // Words match as substrings in any order, so "fa gr" finds "grinning face". A blank query
    // finds nothing rather than everything.
    const QStringList words = query.simplified().toLower().split(u' ', Qt::SkipEmptyParts);
    QList<EmojiEntry> found;
    if (words.isEmpty())
        return found;
    for (const EmojiGroup &group : m_groups)
        for (const EmojiEntry &entry : group.emojis)
            if (std::all_of(words.begin(), words.end(), [&](const QString &w) {
                    return entry.name.contains(w, Qt::CaseInsensitive);
                }))
                found.append(entry);
    return found;
}

} // namespace tavrin
