/*
 * Matches shortened member ids to full ones, builds and hashes the key that layouts are cached
 * under, and recognises delta JSON. Both id lookups try the id as given, then treat what stands
 * before its trailing full stops as a prefix. DeltaLayoutKey::of gathers the values that hash then
 * folds into one seed, field after field.
 */
#include "shared/message_body/delta_content_inputs.h"

#include "utils/rich_text/quill_delta_parser.h"

#include <QHash>
#include <QRegularExpression>

#include <functional>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// A member id as a shortened token may carry it: trailing full stops dropped.
QString deltaInputsNormalizedId(const QString &id)
{
    static const QRegularExpression trailingStops(uR"(\.+\z)"_s);
    QString out = id;
    out.remove(trailingStops);
    return out;
}

void deltaInputsCombine(std::size_t &seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

std::optional<QString> MentionProfiles::profileFor(const QString &id) const
{
    if (id.isEmpty())
        return std::nullopt;
    for (const auto &[key, value] : entries) {
        // An exact entry without an avatar is passed over; the prefix search below may then settle
        // on another key that begins with the id, or return an absent avatar.
        if (key == id && value)
            return value;
    }
    const QString stripped = deltaInputsNormalizedId(id);
    // An id of full stops alone is empty by now, and an empty prefix would match the first entry.
    if (stripped.isEmpty())
        return std::nullopt;
    for (const auto &[key, value] : entries) {
        if (key.startsWith(stripped))
            return value;
    }
    return std::nullopt;
}

DeltaLayoutKey DeltaLayoutKey::of(const DeltaContentInputs &inputs,
                                  const DeltaContentEnvironment &environment, int width)
{
    return DeltaLayoutKey{inputs.text,      inputs.prefix,
                          inputs.maxLines,  inputs.overflow,
                          inputs.style,     inputs.chipsInPreview,
                          inputs.chipInset, inputs.mentionProfiles,
                          environment,      width};
}

std::size_t DeltaLayoutKey::hash() const
{
    std::size_t seed = qHash(text);
    // Absent counts as 0 and a present value is shifted by 1, so a maxLines of 0 adds 1 and
    // differs from no limit.
    deltaInputsCombine(seed, prefix ? qHash(*prefix) + 1 : 0);
    deltaInputsCombine(seed, maxLines ? std::size_t(*maxLines) + 1 : 0);
    deltaInputsCombine(seed, overflow ? std::size_t(*overflow) + 1 : 0);
    deltaInputsCombine(seed, std::hash<double>{}(style.role.size));
    deltaInputsCombine(seed, std::size_t(style.role.weight));
    deltaInputsCombine(seed, std::hash<double>{}(style.role.lineHeight));
    deltaInputsCombine(seed, style.color ? std::size_t(style.color->rgba()) + 1 : 0);
    deltaInputsCombine(seed, chipsInPreview ? 1 : 0);
    deltaInputsCombine(seed, std::hash<double>{}(chipInset));
    deltaInputsCombine(seed, environment.dark ? 1 : 0);
    deltaInputsCombine(seed, environment.selfId ? qHash(*environment.selfId) + 1 : 0);
    deltaInputsCombine(seed, environment.selectable ? 1 : 0);
    deltaInputsCombine(seed, std::hash<double>{}(environment.textScale));
    deltaInputsCombine(seed, std::size_t(width));
    return seed;
}

bool isDeltaBody(QStringView text)
{
    // Spares plain text the JSON decoding.
    if (!text.startsWith(u'['))
        return false;
    return QuillDeltaParser::tryDecodeDelta(text).has_value();
}

bool isSameMemberId(const std::optional<QString> &id, const std::optional<QString> &selfId)
{
    if (!id || !selfId || id->isEmpty())
        return false;
    if (*id == *selfId)
        return true;
    const QString stripped = deltaInputsNormalizedId(*id);
    // Shorter prefixes are refused: "abc..." leaves 3 characters and fails here, though profileFor
    // would accept it.
    return stripped.size() >= 8 && selfId->startsWith(stripped);
}

} // namespace tavrin
