#pragma once

#include "shared/tags/tag_picker_panel.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

namespace tavrin {

class AnchoredDropdown;

/// Where a feature's tag picker opens from. The feature draws the trigger;
/// its open callback shows the picker as a 280 px menu under the trigger on
/// a desktop-size window, or as a bottom sheet on smaller ones. The host
/// rebuilds the anchor (or calls setSelectedIds) after each change.
class TagPickerAnchor final : public QWidget {
    Q_OBJECT
public:
    using TriggerBuilder = std::function<QWidget *(std::function<void()> open)>;

    struct Options {
        TagVocabulary vocabulary;
        QSet<QString> selectedIds;
        TagPickerPanel::OnChanged onChanged;
        TriggerBuilder trigger;
    };

    TagPickerAnchor(ProviderContainer &container, Options options, QWidget *parent = nullptr);
    ~TagPickerAnchor() override;

    void setSelectedIds(QSet<QString> ids) { m_options.selectedIds = std::move(ids); }
    void open();
    [[nodiscard]] bool isMenuOpen() const;
    /// The open menu's or sheet's panel, or nullptr.
    [[nodiscard]] TagPickerPanel *panel() const { return m_panel; }
    [[nodiscard]] AnchoredDropdown *dropdown() const { return m_dropdown; }

private:
    [[nodiscard]] TagPickerPanel *makePanel(TagPickerPanel::Form form);

    ProviderContainer &m_container;
    Options m_options;
    AnchoredDropdown *m_dropdown;
    QPointer<TagPickerPanel> m_panel;
};

} // namespace tavrin
