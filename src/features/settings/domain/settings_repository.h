#pragma once

#include "core/prefs/settings_list_writer.h"
#include "core/types/result.h"
#include "features/settings/domain/app_settings.h"

#include <QString>

#include <QCoroTask>

namespace tavrin {

/// The account settings kept on the service ("/settings"). None of the
/// operations throws; a failure carries the handled message.
class SettingsRepository : public SettingsListWriter {
public:
    static inline const QString kTheme = QStringLiteral("theme");
    static inline const QString kConversationSorting = QStringLiteral("conversation_sorting");
    static inline const QString kLanguage = QStringLiteral("language");
    static inline const QString kFontSize = QStringLiteral("font_size");
    static inline const QString kAutoDownload = QStringLiteral("auto_download");

    [[nodiscard]] virtual QCoro::Task<Result<AppSettings>> fetchSettings() = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> updateSetting(QString key, QString value) = 0;
};

} // namespace tavrin
