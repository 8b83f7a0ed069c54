#pragma once

#include "shared/states/view_binding.h"

#include <QWidget>

#include <functional>

namespace tavrin {

class AnchoredDropdown;
class NotificationSoundRow;
class ProviderContainer;

/// The speaker of the notification centre: the sound-on icon, or the muted
/// one in red while sounds are off. On desktop windows it opens a 170 px
/// menu ("Sound On", "Sound Off", the chosen sound), on narrow ones a bottom
/// sheet with the same rows as tiles. On and off apply at once; the sound
/// row, enabled while sounds are on, opens the sound sheet.
class NotificationSettingIcon final : public QWidget {
    Q_OBJECT
public:
    explicit NotificationSettingIcon(ProviderContainer &container, QWidget *parent = nullptr);
    ~NotificationSettingIcon() override;

    /// Opens the menu or the bottom sheet, as a click does.
    void open();
    /// The desktop menu while open, else null.
    [[nodiscard]] QWidget *menu() const;

    /// The three rows over `parent`, `tile` for the bottom sheet's form;
    /// `closing` closes what holds them before the sound sheet opens.
    static QList<NotificationSoundRow *> buildRows(ProviderContainer &container, QWidget *parent,
                                                   bool tile, std::function<void()> closing);

private:
    void render();
    void openBottomSheet();

    ProviderContainer &m_container;
    AnchoredDropdown *m_dropdown;
    QWidget *m_trigger = nullptr;
    ViewBinding m_binding;
};

} // namespace tavrin
