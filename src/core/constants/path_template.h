#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace tavrin {

namespace detail {

/// Not constexpr on purpose: reaching it while a template is checked at compile
/// time stops the build with this name in the message.
void pathTemplateHolesDifferFromItsArgumentCount();

[[nodiscard]] constexpr std::size_t pathTemplateHoles(std::u16string_view pattern)
{
    std::size_t holes = 0;
    bool open = false;
    for (const char16_t c : pattern) {
        if (c == u'{') {
            if (open)
                return std::size_t(-1);
            open = true;
        } else if (c == u'}') {
            if (!open)
                return std::size_t(-1);
            open = false;
            ++holes;
        }
    }
    return open ? std::size_t(-1) : holes;
}

/// Fills each "{name}" hole of `pattern` with the next identifier, encoded as
/// one path segment (ApiConstants::encodeSegment).
[[nodiscard]] QString composePath(std::u16string_view pattern, const QStringView *identifiers,
                                  std::size_t count);

} // namespace detail

/// A REST path with N named holes, "/message/{message}/edit". Each identifier
/// given to it becomes exactly one percent-encoded path segment. The holes are
/// counted when the template is declared and the identifiers when it is
/// called, both at compile time.
template <std::size_t N>
class PathTemplate final {
    static_assert(N > 0, "a path without identifiers is a plain QString constant");

public:
    template <std::size_t L>
    consteval PathTemplate(const char16_t (&pattern)[L])
        : m_pattern(pattern, L - 1)
    {
        if (detail::pathTemplateHoles(m_pattern) != N)
            detail::pathTemplateHolesDifferFromItsArgumentCount();
    }

    template <typename... Identifiers>
    requires(sizeof...(Identifiers) == N &&
             (std::is_convertible_v<const Identifiers &, QStringView> && ...)) [[nodiscard]] QString
    operator()(const Identifiers &...identifiers) const
    {
        const std::array<QStringView, N> parts{QStringView(identifiers)...};
        return detail::composePath(m_pattern, parts.data(), N);
    }

    /// The pattern with its hole names, for logs ("/message/{message}/edit").
    [[nodiscard]] constexpr std::u16string_view pattern() const { return m_pattern; }

private:
    std::u16string_view m_pattern;
};

} // namespace tavrin
