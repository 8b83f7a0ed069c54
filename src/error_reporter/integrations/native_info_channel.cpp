/*
 * Calls methods of the native plug-in over its binary channel and turns the answers into JSON-like
 * maps for the reports. callNativeMethod sends the encoded call, waits for the reply or the
 * timeout, and throws NativeCallError for anything but a success. NativeInfoChannel builds its
 * queries on it and converts the values with coerce, and DeviceContextLoader combines two of these
 * answers into the device and os contexts.
 */
#include "error_reporter/integrations/native_info_channel.h"

#include "core/async/wake_once.h"
#include "core/time/clock.h"
#include "error_reporter/model/report_json.h"
#include "plugin_interface/binary_messenger.h"
#include "plugin_interface/method_call.h"
#include "plugin_interface/standard_method_codec.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {

// Not file-local: the waiting coroutine's frame holds it.
struct NativeCallWaitState {
    // Shared by the waiting coroutine, the reply callback and the timer; whichever callback comes
    // first wakes the coroutine through this member. The fields below then tell how the wait
    // ended.
    WakeOnce once;
    std::optional<MethodResponse> response;
    bool missing = false;
    bool timedOut = false;
};

namespace {

std::optional<ReportMap> &cachedAppInfo()
{
    // One cache for the whole process, shared by all NativeInfoChannel objects.
    static std::optional<ReportMap> cache;
    return cache;
}

// Works recursively: list items come back here and nested maps go through coerce, which calls this
// again for each entry. Both integer widths become JSON integers, so intOf accepts either.
ReportValue reportValueOf(const EncodableValue &value)
{
    if (value.isNull())
        return nullptr;
    if (const auto *b = value.getIf<bool>())
        return *b;
    if (const auto *i = value.getIf<std::int32_t>())
        return *i;
    if (const auto *l = value.getIf<std::int64_t>())
        return *l;
    if (const auto *d = value.getIf<double>())
        return *d;
    if (const auto *s = value.getIf<std::string>())
        return *s;
    if (const auto *list = value.getIf<EncodableList>()) {
        ReportValue out = ReportValue::array();
        for (const EncodableValue &item : *list)
            out.push_back(reportValueOf(item));
        return out;
    }
    if (value.getIf<EncodableMap>())
        return NativeInfoChannel::coerce(value);
    return nullptr; // typed lists are not part of these answers
}

const char *encodableTypeName(const EncodableValue &value)
{
    // Indexed by the variant's index, so the order must match the alternatives of EncodableValue,
    // and a new alternative needs a name here. "int" stands twice, for the 32-bit and the 64-bit
    // type.
    static constexpr const char *names[] = {
        "Null",      "bool",      "int",         "int",         "double", "String", "Uint8List",
        "Int32List", "Int64List", "Float32List", "Float64List", "List",   "Map"};
    return names[value.index()];
}

std::optional<qint64> intOf(const ReportMap &map, const char *key)
{
    const auto it = map.find(key);
    // A missing key and a value of another type both give none; a floating-point 10.0 does not
    // count as an integer.
    if (it == map.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<qint64>();
}

std::optional<QString> textOf(const ReportMap &map, const char *key)
{
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string())
        return std::nullopt;
    return fromUtf8(it->get<std::string>());
}

} // namespace

NativeCallError::NativeCallError(Kind kind, const std::string &what)
    : std::runtime_error(what)
    , m_kind(kind)
{
}

// A coroutine whose arguments are taken by value, because its frame outlives the caller's
// expression. Its exceptions, even the one for a null messenger, reach the caller when the task is
// awaited.
QCoro::Task<EncodableValue> callNativeMethod(BinaryMessenger *messenger, std::string channel,
                                             std::string method, EncodableValue arguments,
                                             Clock *clock, std::chrono::milliseconds timeout)
{
    if (!messenger)
        throw NativeCallError(NativeCallError::Kind::MissingPlugin, "no_plugin");
    // Held by shared_ptr so that a reply arriving after the timeout, when the coroutine has
    // already ended, still finds valid state.
    auto state = std::make_shared<NativeCallWaitState>();
    const StandardMethodCodec &codec = StandardMethodCodec::instance();
    messenger->send(channel, codec.encodeMethodCall(MethodCall{method, std::move(arguments)}),
                    [state, &codec](std::vector<std::uint8_t> reply) {
                        // A reply that comes after the timeout is ignored.
                        if (state->once.isDone())
                            return;
                        // No handler on the channel: the messenger answers with nothing.
                        if (reply.empty())
                            state->missing = true;
                        else
                            state->response = codec.decodeEnvelope(reply.data(), reply.size());
                        state->once.wake();
                    });
    // The reply may arrive during send itself, and then no timer is needed. Without a clock there
    // is no timeout, and the wait lasts until a reply comes.
    if (!state->once.isDone() && clock) {
        state->once.setTimer(clock->startTimer(timeout, [state] {
            state->timedOut = true;
            state->once.wake();
        }));
    }
    co_await state->once;
    // Checked first, because after a timeout response is empty too and would be reported as a bad
    // envelope.
    if (state->timedOut)
        throw NativeCallError(NativeCallError::Kind::Timeout, "timeout");
    if (state->missing)
        throw NativeCallError(NativeCallError::Kind::MissingPlugin, "no_plugin");
    // A reply came, but it could not be decoded.
    if (!state->response)
        throw NativeCallError(NativeCallError::Kind::Refused, "bad_envelope");
    switch (state->response->kind) {
    case MethodResponse::Kind::Success: co_return std::move(state->response->value);
    case MethodResponse::Kind::Error:
        // Only the error code is carried on; it becomes the exception's what() text.
        throw NativeCallError(NativeCallError::Kind::Refused, state->response->errorCode);
    case MethodResponse::Kind::NotImplemented:
        throw NativeCallError(NativeCallError::Kind::Refused, "not_implemented");
    }
    throw NativeCallError(NativeCallError::Kind::Refused, "unknown");
}

NativeInfoChannel::NativeInfoChannel(BinaryMessenger *messenger, Clock *clock)
    : m_messenger(messenger)
    , m_clock(clock)
{
}

ReportMap NativeInfoChannel::coerce(const EncodableValue &value)
{
    const auto *map = value.getIf<EncodableMap>();
    // Null is not accepted as an empty map here, so callers that allow it check for null first.
    if (!map)
        throw std::logic_error(std::string("native_info: unexpected payload type ") +
                               encodableTypeName(value));
    ReportMap out = ReportMap::object();
    for (const auto &[key, entry] : *map) {
        // JSON keys are strings, so a key of another type is replaced by its JSON text.
        const std::string name = key.getIf<std::string>()
                                     ? *key.getIf<std::string>()
                                     : jsonText(reportValueOf(key)).toStdString();
        out[name] = reportValueOf(entry);
    }
    return out;
}

void NativeInfoChannel::resetCacheForTesting()
{
    cachedAppInfo().reset();
}

QCoro::Task<ReportMap> NativeInfoChannel::getAppInfo()
{
    // Only a completed answer is cached. When the call throws, the cache stays empty and the next
    // call asks again; a null answer is stored as an empty map.
    if (cachedAppInfo())
        co_return *cachedAppInfo();
    auto calling =
        callNativeMethod(m_messenger, kChannel, "getAppInfo", EncodableValue(), m_clock, kTimeout);
    const EncodableValue answer = co_await std::move(calling);
    ReportMap map = answer.isNull() ? ReportMap::object() : coerce(answer);
    cachedAppInfo() = map;
    co_return map;
}

QCoro::Task<ReportMap> NativeInfoChannel::getDeviceInfo()
{
    // Asked anew at each call, unlike the app info.
    auto calling = callNativeMethod(m_messenger, kChannel, "getDeviceInfo", EncodableValue(),
                                    m_clock, kTimeout);
    const EncodableValue answer = co_await std::move(calling);
    co_return answer.isNull() ? ReportMap::object() : coerce(answer);
}

QCoro::Task<QString> NativeInfoChannel::getPlatformVersion()
{
    auto calling = callNativeMethod(m_messenger, kChannel, "getPlatformVersion", EncodableValue(),
                                    m_clock, kTimeout);
    const EncodableValue answer = co_await std::move(calling);
    const auto *text = answer.getIf<std::string>();
    // An answer that is not a string gives an empty text, which load takes as a sign to use the
    // build's platform.
    co_return text ? QString::fromStdString(*text) : QString();
}

// The channel is taken by value because its member coroutines use the object while this one is
// suspended. The two questions are asked one after the other, each with its own timeout, and an
// exception from either ends the load.
QCoro::Task<DeviceContextLoader::Contexts> DeviceContextLoader::load(NativeInfoChannel channel)
{
    auto asking = channel.getDeviceInfo();
    const ReportMap answer = co_await std::move(asking);
    auto naming = channel.getPlatformVersion();
    const QString version = co_await std::move(naming);
    // The platform the plug-in answered for; the build's own when it said nothing.
    QString platform = version.section(u' ', 0, 0).trimmed();
    // The platform is the text before the first space, so "Windows 10" gives "Windows"; an empty
    // version leaves nothing and falls through to the names below.
    if (platform.isEmpty()) {
#if defined(Q_OS_WIN)
        platform = u"Windows"_s;
#else
        platform = u"Linux"_s;
#endif
    }
    co_return Contexts{device(answer, platform), os(answer, platform)};
}

ReportMap DeviceContextLoader::device(const ReportMap &answer, const QString &platform)
{
    const std::optional<QString> name = textOf(answer, "computerName");
    ReportMap out = ReportMap::object();
    // The key is set even without a computer name, with null as its value.
    out["name"] = name ? ReportValue(utf8(*name)) : ReportValue(nullptr);
    out["family"] = utf8(platform);
    out["simulator"] = false;
    return out;
}

ReportMap DeviceContextLoader::os(const ReportMap &answer, const QString &platform)
{
    const std::optional<qint64> major = intOf(answer, "majorVersion");
    const std::optional<qint64> minor = intOf(answer, "minorVersion");
    const std::optional<qint64> build = intOf(answer, "buildNumber");
    const std::optional<QString> display = textOf(answer, "displayVersion");
    ReportMap out = ReportMap::object();
    out["name"] = utf8(platform);
    // Major 10, no minor and build 19045 give "10.0.19045". Without a major number the version is
    // null, even when the other parts are known.
    out["version"] =
        major ? ReportValue(
                    utf8(u"%1.%2.%3"_s.arg(*major).arg(minor.value_or(0)).arg(build.value_or(0))))
              : ReportValue(nullptr);
    // The display version is preferred, then the plain build number as text; with neither, the key
    // is present with null.
    if (display && !display->isEmpty())
        out["build"] = utf8(*display);
    else if (build)
        out["build"] = utf8(QString::number(*build));
    else
        out["build"] = nullptr;
    return out;
}

} // namespace tavrin
