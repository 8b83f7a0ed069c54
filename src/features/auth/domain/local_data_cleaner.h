#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>

namespace tavrin {

/// One named clean-up step of ending or handing over a session.
class LocalDataCleaner {
public:
    LocalDataCleaner() = default;
    LocalDataCleaner(const LocalDataCleaner &) = delete;
    LocalDataCleaner &operator=(const LocalDataCleaner &) = delete;
    virtual ~LocalDataCleaner();

    /// The fixed name the logs show.
    [[nodiscard]] virtual QString name() const = 0;
    /// May throw; the runners log the failure and go on with the next cleaner.
    [[nodiscard]] virtual QCoro::Task<> clear() = 0;
};

using LocalDataCleanerList = QList<std::shared_ptr<LocalDataCleaner>>;

/// Awaits each cleaner in order; a cleaner that throws is logged under
/// `component` ("cleaner \"name\" threw (continuing)") and skipped.
[[nodiscard]] QCoro::Task<> runCleaners(LocalDataCleanerList cleaners, QString component);

} // namespace tavrin
