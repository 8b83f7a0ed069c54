#pragma once

#include "core/constants/api_constants.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tavrin {

/// The service's paths whose request or answer carries a credential: sign-in
/// and registration (the password, the one-time code, the session token in the
/// answer), the one-time-code request, the real-time channel authorisation
/// (its signature) and the outside AI providers' keys (sent in the request;
/// some services answer a stored key whole). Whoever records calls keeps no body of these; requests
/// made elsewhere mark themselves with HttpRequest::carriesCredentials.
class CredentialRequests final {
public:
    CredentialRequests() = delete;

    [[nodiscard]] static const QStringList &paths()
    {
        static const QStringList list{ApiConstants::kLogin,
                                      ApiConstants::kRegister,
                                      ApiConstants::kRequestOtp,
                                      ApiConstants::kBroadcastAuth,
                                      ApiConstants::kLlmConfigs,
                                      ApiConstants::kLlmCompanyConfigProvider,
                                      ApiConstants::kLlmIndividualConfigsProvider,
                                      ApiConstants::kVoicesConfigs,
                                      ApiConstants::kVoicesCompanyConfigProvider};
        return list;
    }

    /// True when a URL path names one of them (the base path in front of it,
    /// a trailing slash after it, letter case as sent).
    [[nodiscard]] static bool matches(QStringView urlPath)
    {
        while (urlPath.endsWith(u'/'))
            urlPath.chop(1);
        for (const QString &path : paths()) {
            if (urlPath.endsWith(path, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }
};

} // namespace tavrin
