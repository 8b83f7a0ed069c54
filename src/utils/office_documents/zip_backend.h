#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>

namespace tavrin {

/// How reading one member of an archive ended.
enum class ZipMemberRead : quint8 { complete, absent, corrupt, stopped };

/// One zip archive opened from its bytes; used by one thread at a time.
class ZipArchive {
public:
    virtual ~ZipArchive() = default;
    /// Inflates the member `name` (exact, case-sensitive) as a stream, handing
    /// each chunk to `sink`, which returns false to stop the read (stopped).
    [[nodiscard]] virtual ZipMemberRead
    readMember(const QString &name, const std::function<bool(QByteArrayView)> &sink) = 0;
};

/// The zip library behind the office previews, behind the office back-end
/// plug-in ("office", loadBackendAs<ZipBackend>). Stateless: any thread.
class ZipBackend {
public:
    virtual ~ZipBackend() = default;
    /// The archive over `bytes`, or none with the library's error code when
    /// its directory does not decode.
    [[nodiscard]] virtual std::unique_ptr<ZipArchive> open(QByteArray bytes, int &error) const = 0;
};

/// The office back end's plug-in name.
inline constexpr auto kZipBackendName = "office";

} // namespace tavrin

Q_DECLARE_INTERFACE(tavrin::ZipBackend, "tavrin.backend.office/1")
