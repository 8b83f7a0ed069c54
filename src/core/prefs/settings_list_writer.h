#pragma once

#include "core/types/result.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

namespace tavrin {

/// The one operation of the account-settings repository that the
/// auto-download choice needs: writing a list setting on the service.
class SettingsListWriter {
public:
    SettingsListWriter() = default;
    SettingsListWriter(const SettingsListWriter &) = delete;
    SettingsListWriter &operator=(const SettingsListWriter &) = delete;
    virtual ~SettingsListWriter();

    [[nodiscard]] virtual QCoro::Task<VoidResult> updateListSetting(QString key,
                                                                    QStringList values) = 0;
};

} // namespace tavrin
