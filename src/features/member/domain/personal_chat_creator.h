#pragma once

#include "core/state/provider.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

/// What opening a personal chat gave: the conversation's slug, or why not.
struct PersonalChatOutcome {
    std::optional<QString> error;
    std::optional<QString> slug;
    bool operator==(const PersonalChatOutcome &) const = default;
};

/// Creates (or finds) the private conversation with one member in the
/// company's chat list and reloads that list quietly. The conversation lists
/// provide it.
class PersonalChatCreator {
public:
    PersonalChatCreator() = default;
    PersonalChatCreator(const PersonalChatCreator &) = delete;
    PersonalChatCreator &operator=(const PersonalChatCreator &) = delete;
    virtual ~PersonalChatCreator();

    [[nodiscard]] virtual QCoro::Task<PersonalChatOutcome>
    createPersonalChat(QString companyId, QString memberId, QString memberName) = 0;
};

/// Until the conversation lists set it, a creator that says no chat list
/// can open the conversation ("chat_list_not_available").
extern const Provider<std::shared_ptr<PersonalChatCreator>> personalChatCreatorProvider;

} // namespace tavrin
