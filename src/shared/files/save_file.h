#pragma once

#include "utils/files/save_file_util.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// Saves bytes the user keeps (see `SaveFileUtil::saveBytes`) and tells the
/// user how it went with a toast, in the language of `context`: "File saved
/// successfully", or the failure's text as an error. When `context` is gone
/// by the time the save ends (or is null), nothing is shown. Answers the
/// absolute path of the new file, none on failure. UI thread.
[[nodiscard]] QCoro::Task<std::optional<QString>> saveFile(QWidget *context, QByteArray bytes,
                                                           QString extension, QString identifier,
                                                           SaveFileUtil saver = SaveFileUtil());

} // namespace tavrin
