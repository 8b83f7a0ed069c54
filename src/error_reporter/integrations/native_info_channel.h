#pragma once

#include "error_reporter/model/report_event.h"
#include "plugin_interface/encodable_value.h"

#include <QCoroTask>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

namespace tavrin {

class BinaryMessenger;
class Clock;

/// Why a native call gave no value: no plug-in answers the channel, the
/// plug-in answered with an error or "not implemented", or no answer came in time.
class NativeCallError final : public std::runtime_error {
public:
    enum class Kind : quint8 { MissingPlugin, Refused, Timeout };
    NativeCallError(Kind kind, const std::string &what);
    [[nodiscard]] Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

/// One method call on a plug-in channel, answered once, within `timeout` on
/// `clock`. Throws NativeCallError; a missing messenger counts as a missing plug-in.
[[nodiscard]] QCoro::Task<EncodableValue> callNativeMethod(BinaryMessenger *messenger,
                                                           std::string channel, std::string method,
                                                           EncodableValue arguments, Clock *clock,
                                                           std::chrono::milliseconds timeout);

/// The client of the error-report plug-in's "faultbook/native_info": the
/// application and device answers as maps. The application answer is kept
/// for the process after its first success. UI thread.
class NativeInfoChannel final {
public:
    static constexpr auto kChannel = "faultbook/native_info";
    static constexpr std::chrono::seconds kTimeout{2};

    NativeInfoChannel(BinaryMessenger *messenger, Clock *clock);

    [[nodiscard]] QCoro::Task<ReportMap> getAppInfo();
    [[nodiscard]] QCoro::Task<ReportMap> getDeviceInfo();
    /// "Linux 6.1.0" and the like.
    [[nodiscard]] QCoro::Task<QString> getPlatformVersion();

    /// A map answer with text keys; anything else throws std::logic_error.
    [[nodiscard]] static ReportMap coerce(const EncodableValue &value);
    /// Tests only: forgets the kept application answer.
    static void resetCacheForTesting();

private:
    BinaryMessenger *m_messenger;
    Clock *m_clock;
};

/// The device and operating-system contexts from the plug-in's device answer,
/// named after the platform the plug-in runs on.
class DeviceContextLoader final {
public:
    DeviceContextLoader() = delete;

    struct Contexts {
        std::optional<ReportMap> device;
        std::optional<ReportMap> os;
    };

    [[nodiscard]] static QCoro::Task<Contexts> load(NativeInfoChannel channel);
    /// `platform` is the first word of the plug-in's platform answer ("Linux").
    [[nodiscard]] static ReportMap device(const ReportMap &answer, const QString &platform);
    [[nodiscard]] static ReportMap os(const ReportMap &answer, const QString &platform);
};

} // namespace tavrin
