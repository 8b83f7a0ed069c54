#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

/// Called once with the answer's bytes (empty: nobody handled the message).
using BinaryReply = std::function<void(std::vector<std::uint8_t> reply)>;
using BinaryMessageHandler =
    std::function<void(std::vector<std::uint8_t> message, BinaryReply reply)>;

/// Carries encoded messages between the program and the plug-ins, by channel
/// name. Single-threaded: every call on the UI thread.
class BinaryMessenger {
public:
    virtual ~BinaryMessenger() = default;
    virtual void send(std::string_view channel, std::vector<std::uint8_t> message,
                      BinaryReply reply) = 0;
    /// Replaces the channel's handler; an empty handler removes it.
    virtual void setMessageHandler(std::string_view channel, BinaryMessageHandler handler) = 0;
};

} // namespace tavrin
