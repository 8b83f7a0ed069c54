#pragma once

#include "features/chat/domain/mentionable_user.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

/// What an "@" picker shows: open or not, the query after the trigger, the
/// candidates it matches and the highlighted one.
struct MentionPickerState {
    bool isOpen = false;
    QString query;
    QList<MentionableUser> filtered;
    bool isLoading = false;
    std::optional<QString> error;
    /// Position of the "@" in the field; -1 while closed.
    int triggerIndex = -1;
    int selectedIndex = 0;
};

} // namespace tavrin
