#pragma once

#include <QUrl>

namespace tavrin {

/// Opens an address in the user's default browser, outside the program.
class ExternalBrowser {
public:
    virtual ~ExternalBrowser() = default;

    /// False when the desktop refused or could not open it.
    [[nodiscard]] virtual bool open(const QUrl &url) = 0;
};

} // namespace tavrin
