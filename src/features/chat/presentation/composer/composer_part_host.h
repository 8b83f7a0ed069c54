#pragma once

#include <QJsonObject>

#include <optional>

namespace tavrin {

class AppLocalizations;
class MentionTextField;
struct MessageInputConfig;

/// What the composer's parts read of the composer they belong to and ask of
/// it. The composer implements it and outlives its parts. UI thread.
class ComposerPartHost {
public:
    [[nodiscard]] virtual const MessageInputConfig &config() const = 0;
    /// The application's language, never a locale of the composer's own.
    [[nodiscard]] virtual const AppLocalizations &texts() const = 0;
    /// The compact field, in whichever form's box it sits.
    [[nodiscard]] virtual MentionTextField &field() const = 0;
    /// An edit is open: its files and clip are lists of their own.
    [[nodiscard]] virtual bool isEditing() const = 0;
    /// The rich editor shows instead of the compact field.
    [[nodiscard]] virtual bool isExpanded() const = 0;
    /// The composer itself is setting the field's content: nothing is typed.
    [[nodiscard]] virtual bool isSeeding() const = 0;
    /// The narrow form shows.
    [[nodiscard]] virtual bool isNarrow() const = 0;
    /// What an upload of this composer carries besides the file.
    [[nodiscard]] virtual std::optional<QJsonObject> uploadPayload() const = 0;
    /// Shows the composer's state again.
    virtual void renderComposer() = 0;
    /// A picker list opened, closed or changed its size.
    virtual void placePickerLayer() = 0;

protected:
    ~ComposerPartHost() = default;
};

} // namespace tavrin
