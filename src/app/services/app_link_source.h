#pragma once

#include "app/services/app_link.h"
#include "core/state/provider.h"

#include <QObject>

namespace tavrin {

/// The process-wide stream of incoming links of the application's scheme:
/// a second start hands its link over here, listeners connect to linkReceived.
/// UI thread only.
class AppLinkSource final : public QObject {
    Q_OBJECT
public:
    explicit AppLinkSource(QObject *parent = nullptr);
    ~AppLinkSource() override;

    /// Emits linkReceived for a link that parseAppLink accepts; false (and
    /// nothing emitted) for anything else.
    bool deliver(QStringView text);

signals:
    void linkReceived(const tavrin::AppLink &link);
};

/// The process's link source; created on first use.
[[nodiscard]] AppLinkSource &appLinkSource();

/// The link source the session's listeners use (the process's by default).
inline const Provider<AppLinkSource *> appLinksProvider{[](Ref &) { return &appLinkSource(); }};

} // namespace tavrin
