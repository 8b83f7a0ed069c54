#pragma once

#include "core/time/instant.h"
#include "features/chat/domain/json_tree.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <string>

namespace tavrin::chat_json {

/// A present value of the wrong kind: the whole record fails to read.
class ShapeError final : public std::runtime_error {
public:
    explicit ShapeError(const std::string &what)
        : std::runtime_error(what)
    {
    }
};

/// Readers strict by type and lenient by presence: a missing or null member takes
/// the default, a member of another kind throws ShapeError naming the key.
[[nodiscard]] QString text(JsonNode object, const char *key, const QString &fallback = {});
[[nodiscard]] std::optional<QString> optText(JsonNode object, const char *key);
[[nodiscard]] bool flag(JsonNode object, const char *key);
[[nodiscard]] std::optional<bool> optFlag(JsonNode object, const char *key);
/// A JSON integer (a number with a fraction or exponent fails).
[[nodiscard]] std::optional<qint64> optInteger(JsonNode object, const char *key);
/// Any JSON number truncated toward zero; another kind gives nullopt.
[[nodiscard]] std::optional<qint64> truncatedNumber(JsonNode value);
/// An object or nothing; another kind fails.
[[nodiscard]] JsonNode optObject(JsonNode object, const char *key);
/// An array or nothing; another kind fails.
[[nodiscard]] JsonNode optArray(JsonNode object, const char *key);
/// The text form of a scalar (a number as written), the empty text for null or absent.
[[nodiscard]] QString textForm(JsonNode value);

/// Strict ISO-8601: a date with a time, optional fraction and zone; text
/// without a zone is local time.
[[nodiscard]] std::optional<Instant> parseTime(const QString &text);
/// Strict date member: absent or null gives nullopt, text that is no date-time fails.
[[nodiscard]] std::optional<Instant> strictTime(JsonNode object, const char *key);
/// Lenient date member: only a parsable text gives a time; anything else nullopt.
[[nodiscard]] std::optional<Instant> lenientTime(JsonNode value);

/// "data" unwrapping: the inner object when "data" is an object, else the value itself.
[[nodiscard]] JsonNode unwrapData(JsonNode value);

} // namespace tavrin::chat_json
