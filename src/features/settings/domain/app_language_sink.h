#pragma once

#include <QString>

#include <QCoroTask>

namespace tavrin {

/// The application's language as the settings see it: the holder of the
/// locale lives with the application view, which sets this port.
class AppLanguageSink {
public:
    AppLanguageSink() = default;
    AppLanguageSink(const AppLanguageSink &) = delete;
    AppLanguageSink &operator=(const AppLanguageSink &) = delete;
    virtual ~AppLanguageSink();

    /// "en" or "my" (any other code counts as English).
    [[nodiscard]] virtual QString currentLanguageCode() const = 0;
    /// Switches every open window and keeps the code on the device; false when
    /// it could not (the session has ended).
    [[nodiscard]] virtual QCoro::Task<bool> applyLanguageCode(QString code) = 0;
};

} // namespace tavrin
