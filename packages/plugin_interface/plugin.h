#pragma once

namespace tavrin {

/// Base of every plug-in object; the registrar owns it and destroys it when the
/// program tears the registrar down.
class Plugin {
public:
    virtual ~Plugin() = default;
};

} // namespace tavrin
