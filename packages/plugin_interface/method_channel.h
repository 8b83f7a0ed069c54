#pragma once

#include "plugin_interface/binary_messenger.h"
#include "plugin_interface/method_call.h"
#include "plugin_interface/method_response.h"
#include "plugin_interface/method_result.h"
#include "plugin_interface/standard_method_codec.h"

#include <functional>
#include <memory>
#include <string>

namespace tavrin {

using MethodCallHandler =
    std::function<void(const MethodCall &call, std::unique_ptr<MethodResult> result)>;
using MethodResponseCallback = std::function<void(MethodResponse response)>;

/// A named channel of method calls over a messenger. The channel object may be
/// temporary: the handler it installs lives on in the messenger.
class MethodChannel final {
public:
    MethodChannel(BinaryMessenger &messenger, std::string name,
                  const StandardMethodCodec &codec = StandardMethodCodec::instance());

    const std::string &name() const { return m_name; }

    /// Every call is answered exactly once: a result dropped without an answer
    /// answers "not implemented"; a malformed call is answered the same way.
    void setMethodCallHandler(MethodCallHandler handler);

    /// Sends a call; `onResponse` gets the decoded answer (a malformed answer
    /// arrives as an error with the code "bad_envelope").
    void invokeMethod(const std::string &method, const EncodableValue &arguments,
                      MethodResponseCallback onResponse);

private:
    BinaryMessenger &m_messenger;
    std::string m_name;
    const StandardMethodCodec &m_codec;
};

} // namespace tavrin
