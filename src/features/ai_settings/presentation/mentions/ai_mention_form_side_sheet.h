#pragma once

#include "features/ai_settings/domain/ai_mention.h"
#include "shared/states/view_binding.h"

#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class CommonTextField;
class ProviderContainer;

/// Creates a keyword, or edits `initial`: its name and its related words,
/// added with Enter or the plus and removed by a tap on their chip. "Create"
/// or "Update" is offered once the name is not blank and there is a word
/// (and, for an edit, something changed); a save that fails says why and
/// keeps everything typed. A save that succeeds reloads the list and closes.
class AiMentionFormSideSheet final : public QWidget {
    Q_OBJECT
public:
    AiMentionFormSideSheet(ProviderContainer &container, std::optional<AiMention> initial,
                           QWidget *parent = nullptr);
    ~AiMentionFormSideSheet() override;

    [[nodiscard]] QStringList keys() const { return m_keys; }
    [[nodiscard]] bool canSubmit() const;
    /// Adds the key field's text (trimmed, once) and empties the field.
    void addKey();
    void removeKey(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void renderChips();
    [[nodiscard]] QCoro::Task<> submit();

    ProviderContainer &m_container;
    std::optional<AiMention> m_initial;
    QStringList m_keys;
    QLabel *m_title = nullptr;
    QLabel *m_nameLabel = nullptr;
    CommonTextField *m_name = nullptr;
    CommonTextField *m_key = nullptr;
    CommonButton *m_add = nullptr;
    QVBoxLayout *m_chipSlot = nullptr;
    QWidget *m_chips = nullptr;
    CommonButton *m_save = nullptr;
    bool m_submitting = false;
    ViewBinding m_binding;
};

} // namespace tavrin
