#include "zr_udid/windows/machine_identity.h"

#include "plugin_interface/system/win32_text.h"

// windows.h first: the other system headers build on its types.
#include <windows.h>

#include <bcrypt.h>
#include <objbase.h>
#include <oleauto.h>
#include <wbemidl.h>

#include <cwctype>
#include <vector>

namespace tavrin::zr_udid {

namespace {

std::wstring upperCased(std::wstring text)
{
    for (wchar_t &c : text)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return text;
}

// Releases a COM pointer when it goes out of scope.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef &) = delete;
    ComRef &operator=(const ComRef &) = delete;
    ~ComRef()
    {
        if (m_ptr)
            m_ptr->Release();
    }
    T **out() { return &m_ptr; }
    T *operator->() const { return m_ptr; }
    T *get() const { return m_ptr; }

private:
    T *m_ptr = nullptr;
};

std::wstring queryFirmwareUuid()
{
    ComRef<IWbemLocator> locator;
    if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                reinterpret_cast<void **>(locator.out()))))
        return L"";
    ComRef<IWbemServices> services;
    BSTR nameSpace = SysAllocString(L"ROOT\\CIMV2");
    const HRESULT connected = locator->ConnectServer(nameSpace, nullptr, nullptr, nullptr, 0,
                                                     nullptr, nullptr, services.out());
    SysFreeString(nameSpace);
    if (FAILED(connected))
        return L"";
    if (FAILED(CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                 RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr,
                                 EOAC_NONE)))
        return L"";
    ComRef<IEnumWbemClassObject> results;
    BSTR language = SysAllocString(L"WQL");
    const std::wstring queryText =
        std::wstring(L"SELECT ") + L"UUID" + L" FROM " + L"Win32_ComputerSystemProduct";
    BSTR query = SysAllocString(queryText.c_str());
    const HRESULT queried =
        services->ExecQuery(language, query, WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                            nullptr, results.out());
    SysFreeString(language);
    SysFreeString(query);
    if (FAILED(queried))
        return L"";
    std::wstring answer;
    while (answer.empty()) {
        ComRef<IWbemClassObject> object;
        ULONG returned = 0;
        if (FAILED(results->Next(static_cast<LONG>(-1) /* WBEM_INFINITE */, 1, object.out(),
                                 &returned)) ||
            returned == 0)
            break;
        VARIANT value;
        VariantInit(&value);
        if (SUCCEEDED(object->Get(L"UUID", 0, &value, nullptr, nullptr)) && value.vt == VT_BSTR &&
            value.bstrVal)
            answer.assign(value.bstrVal, SysStringLen(value.bstrVal));
        VariantClear(&value);
    }
    return answer;
}

std::wstring readFirmwareUuid()
{
    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(initialised) && initialised != RPC_E_CHANGED_MODE)
        return L"";
    const bool uninitialise = SUCCEEDED(initialised);
    std::wstring answer;
    const HRESULT security =
        CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                             RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
    if (SUCCEEDED(security) || security == RPC_E_TOO_LATE)
        answer = queryFirmwareUuid();
    if (uninitialise)
        CoUninitialize();
    return answer;
}

class WindowsMachineIdentity final : public MachineIdentity {
public:
    std::string installationId() override
    {
        const auto value =
            readMachineRegistryString(L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid", true);
        return value ? wideToUtf8(upperCased(*value)) : "";
    }

    std::string firmwareId() override { return wideToUtf8(upperCased(readFirmwareUuid())); }

    std::optional<std::string> sha256Hex(std::string_view bytes) override
    {
        BCRYPT_ALG_HANDLE algorithm = nullptr;
        if (!BCRYPT_SUCCESS(
                BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
            return std::nullopt;
        std::optional<std::string> answer;
        BCRYPT_HASH_HANDLE hash = nullptr;
        DWORD digestLength = 0;
        ULONG got = 0;
        if (BCRYPT_SUCCESS(BCryptGetProperty(algorithm, BCRYPT_HASH_LENGTH,
                                             reinterpret_cast<PUCHAR>(&digestLength),
                                             sizeof(digestLength), &got, 0)) &&
            digestLength > 0 &&
            BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0))) {
            std::vector<UCHAR> digest(digestLength);
            auto *data = reinterpret_cast<PUCHAR>(const_cast<char *>(bytes.data()));
            if (BCRYPT_SUCCESS(BCryptHashData(hash, data, static_cast<ULONG>(bytes.size()), 0)) &&
                BCRYPT_SUCCESS(BCryptFinishHash(hash, digest.data(), digestLength, 0))) {
                static constexpr char kDigestHex[] = "0123456789abcdef";
                std::string hex;
                for (UCHAR byte : digest) {
                    hex.push_back(kDigestHex[byte >> 4]);
                    hex.push_back(kDigestHex[byte & 0xf]);
                }
                answer = std::move(hex);
            }
        }
        if (hash)
            BCryptDestroyHash(hash);
        BCryptCloseAlgorithmProvider(algorithm, 0);
        return answer;
    }
};

} // namespace

std::unique_ptr<MachineIdentity> makeMachineIdentity()
{
    return std::make_unique<WindowsMachineIdentity>();
}

} // namespace tavrin::zr_udid
