#pragma once

#include <functional>
#include <stdexcept>

namespace tavrin {

class Ref;

/// Thrown when the program reads a provider that its composition must set and did not.
class MissingOverrideError final : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// Logs that `name` was read without being set, then throws MissingOverrideError.
[[noreturn]] void reportMissingOverride(const char *name);

/// The builder of a provider that only the program's composition can fill (a
/// URL of the configuration, a service of the app layer). Reading it unset
/// fails loudly, naming it, so that an empty default never reaches the network:
///     inline const Provider<QString>
///     baseUrlProvider{mustBeOverridden<QString>("baseUrlProvider")};
template <class T>
[[nodiscard]] std::function<T(Ref &)> mustBeOverridden(const char *name)
{
    return [name](Ref &) -> T { reportMissingOverride(name); };
}

} // namespace tavrin
