#pragma once

#include <QString>
#include <QStringView>

namespace tavrin {

/// Shared icon assets, under "assets/svgs/".
class MySvgs final {
public:
    MySvgs() = delete;

    /// The flag of a language code such as "my-MM", "mm" or "en_US".
    static QString flagForLanguageCode(QStringView code);
};

} // namespace tavrin
