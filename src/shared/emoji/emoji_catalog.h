#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

/// One emoji of the picker with its English name and, for emojis that take
/// them, the five skin-tone forms from light to dark.
struct EmojiEntry {
    QString emoji;
    QString name;
    QStringList skinTones;

    bool operator==(const EmojiEntry &) const = default;
};

/// One category of the picker ("Smileys & Emotion", "Animals & Nature"...).
struct EmojiGroup {
    QString name;
    QList<EmojiEntry> emojis;

    bool operator==(const EmojiGroup &) const = default;
};

/// The emoji set of the picker, read from Unicode's emoji-test.txt: every
/// fully-qualified emoji in the file's order, grouped as the file groups
/// them. The skin-tone swatches of the "Component" group are not emojis to
/// pick and are left out; tone forms join their base emoji instead.
class EmojiCatalog final {
public:
    EmojiCatalog() = default;

    /// Parses the file's text. Lines that are not well-formed are skipped.
    [[nodiscard]] static EmojiCatalog parse(const QByteArray &text);
    /// Reads and parses a file; none when it cannot be read or holds no
    /// emoji. Pure: safe on any thread.
    [[nodiscard]] static std::optional<EmojiCatalog> load(QString path);

    [[nodiscard]] const QList<EmojiGroup> &groups() const { return m_groups; }
    [[nodiscard]] int size() const;
    /// The entry of an emoji or of one of its tone forms.
    [[nodiscard]] const EmojiEntry *find(const QString &emoji) const;
    /// Entries whose name contains every word of the query (case ignored),
    /// in catalogue order.
    [[nodiscard]] QList<EmojiEntry> search(const QString &query) const;

private:
    QList<EmojiGroup> m_groups;
    QHash<QString, std::pair<int, int>> m_index;
};

/// Debian's copy of the file (package unicode-data).
inline constexpr char16_t kDebianEmojiTestPath[] = u"/usr/share/unicode/emoji/emoji-test.txt";

} // namespace tavrin
