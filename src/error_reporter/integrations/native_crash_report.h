#pragma once

#include "core/time/instant.h"
#include "error_reporter/model/ordered_map.h"

#include <QString>

#include <optional>

namespace tavrin {

/// One crash file read back: its key/value lines (without the marker line)
/// and the text after "backtrace:". Getters answer none for a missing or
/// empty value.
class NativeCrashReport final {
public:
    static constexpr auto kMarker = "kvx_crash=1";

    /// None when the text is not a crash file (its first line is not the marker).
    [[nodiscard]] static std::optional<NativeCrashReport> parse(const QString &text);

    [[nodiscard]] const OrderedMap<QString> &fields() const { return m_fields; }
    [[nodiscard]] const std::optional<QString> &backtrace() const { return m_backtrace; }

    [[nodiscard]] std::optional<QString> field(const QString &key) const;
    [[nodiscard]] std::optional<QString> platform() const
    {
        return field(QStringLiteral("platform"));
    }
    [[nodiscard]] std::optional<QString> kind() const { return field(QStringLiteral("kind")); }
    [[nodiscard]] std::optional<QString> name() const { return field(QStringLiteral("name")); }
    [[nodiscard]] std::optional<QString> code() const { return field(QStringLiteral("code")); }
    [[nodiscard]] std::optional<QString> address() const
    {
        return field(QStringLiteral("address"));
    }
    [[nodiscard]] std::optional<QString> module() const { return field(QStringLiteral("module")); }
    [[nodiscard]] std::optional<QString> moduleOffset() const
    {
        return field(QStringLiteral("module_offset"));
    }
    [[nodiscard]] std::optional<QString> message() const
    {
        return field(QStringLiteral("message"));
    }
    /// Whole seconds since 1970 UTC, above 0 and within what an Instant holds.
    [[nodiscard]] std::optional<Instant> timestamp() const;

    /// The event's exception value: the message, or "Native crash: NAME (CODE)
    /// in MODULE+OFFSET" (or " at ADDRESS" without a module).
    [[nodiscard]] QString describe() const;

private:
    OrderedMap<QString> m_fields;
    std::optional<QString> m_backtrace;
};

} // namespace tavrin
