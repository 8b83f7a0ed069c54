#pragma once

#include "features/notification/domain/notification_settings.h"
#include "shared/states/view_binding.h"

#include <QWidget>

#include <array>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class NotificationSoundRow;
class ProviderContainer;
class SideSheetBackHeader;

/// The sound setting: on or off and which of the three sounds, each tile
/// playing its sound as a preview with its waveform. Changes are drafts
/// until "Confirm"; closing the sheet any other way keeps the saved settings
/// and stops the preview.
class NotificationSoundSettingSideSheet final : public QWidget {
    Q_OBJECT
public:
    explicit NotificationSoundSettingSideSheet(ProviderContainer &container,
                                               QWidget *parent = nullptr);
    ~NotificationSoundSettingSideSheet() override;

    /// 428 px from the right on desktop, the window's width otherwise.
    static void show(ProviderContainer &container, QWidget *context);

    void setSoundOnDraft(bool on);
    void chooseSound(NotificationSound sound);
    void confirm();
    [[nodiscard]] bool canConfirm() const;

private:
    void render();

    ProviderContainer &m_container;
    bool m_soundOnDraft;
    NotificationSound m_soundDraft;
    SideSheetBackHeader *m_header;
    QLabel *m_heading;
    NotificationSoundRow *m_on = nullptr;
    NotificationSoundRow *m_off = nullptr;
    std::array<NotificationSoundRow *, 3> m_tiles{};
    QWidget *m_tileBlock = nullptr;
    CommonButton *m_confirm = nullptr;
    ViewBinding m_binding;
};

} // namespace tavrin
