#pragma once

#include "features/auth/domain/local_data_cleaner.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

class SharedPrefUtils;

/// Decides at sign-in what local data survives: server caches always go;
/// unsent local work goes only when another user than the last one signs in.
class SessionHandoverUseCase final {
public:
    SessionHandoverUseCase(LocalDataCleanerList serverCacheCleaners,
                           LocalDataCleanerList localWorkCleaners, SharedPrefUtils &prefs);

    /// Never fails because of a cleaner; records the new owner.
    [[nodiscard]] QCoro::Task<> call(std::optional<QString> userId);

private:
    LocalDataCleanerList m_serverCacheCleaners;
    LocalDataCleanerList m_localWorkCleaners;
    SharedPrefUtils &m_prefs;
};

} // namespace tavrin
