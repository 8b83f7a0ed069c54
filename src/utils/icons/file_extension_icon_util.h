#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tavrin {

/// The icon asset of a file by its extension, under "assets/svgs/".
class FileExtensionIconUtil final {
public:
    FileExtensionIconUtil() = delete;

    static QString iconFor(std::optional<QStringView> fileName);
};

} // namespace tavrin
