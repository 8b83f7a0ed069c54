#include "zr_udid/windows/machine_identity.h"

#include "plugin_interface/system/gcrypt_ready.h"

#include <cctype>
#include <fstream>
#include <utility>

namespace tavrin::zr_udid {

namespace {

// A machine-id or DMI UUID is one short line; anything longer is not one.
constexpr std::size_t kMachineIdMaxBytes = 128;

std::string readIdentifierFile(const char *path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "";
    std::string text;
    char c = 0;
    while (text.size() <= kMachineIdMaxBytes && file.get(c))
        text.push_back(c);
    if (text.size() > kMachineIdMaxBytes)
        return "";
    const auto isBlank = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
    while (!text.empty() && isBlank(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    text.erase(0, start);
    for (char &ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

class LinuxMachineIdentity final : public MachineIdentity {
public:
    LinuxMachineIdentity(std::string installationIdPath, std::string firmwareIdPath)
        : m_installationIdPath(std::move(installationIdPath))
        , m_firmwareIdPath(std::move(firmwareIdPath))
    {
    }

    std::string installationId() override
    {
        return readIdentifierFile(m_installationIdPath.c_str());
    }
    std::string firmwareId() override { return readIdentifierFile(m_firmwareIdPath.c_str()); }

    std::optional<std::string> sha256Hex(std::string_view bytes) override
    {
        if (!gcryptReady())
            return std::nullopt;
        constexpr unsigned int length = 32;
        unsigned char digest[length];
        gcry_md_hash_buffer(GCRY_MD_SHA256, digest, bytes.data(), bytes.size());
        static constexpr char kDigestHex[] = "0123456789abcdef";
        std::string hex;
        hex.reserve(length * 2);
        for (unsigned int i = 0; i < length; ++i) {
            hex.push_back(kDigestHex[digest[i] >> 4]);
            hex.push_back(kDigestHex[digest[i] & 0xf]);
        }
        return hex;
    }

private:
    std::string m_installationIdPath;
    std::string m_firmwareIdPath;
};

} // namespace

std::unique_ptr<MachineIdentity> makeMachineIdentity()
{
    return makeFileMachineIdentity("/etc/machine-id", "/sys/class/dmi/id/product_uuid");
}

std::unique_ptr<MachineIdentity> makeFileMachineIdentity(std::string installationIdPath,
                                                         std::string firmwareIdPath)
{
    return std::make_unique<LinuxMachineIdentity>(std::move(installationIdPath),
                                                  std::move(firmwareIdPath));
}

} // namespace tavrin::zr_udid
