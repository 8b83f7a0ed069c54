#pragma once

#include "features/uploads/domain/uploaded_file.h"
#include "shared/controls/kit_tap_target.h"

#include <functional>

namespace tavrin {

/// The spotlight lock of a file card: a 28-pixel circle with a brand outline,
/// filled brand with a white padlock while locked, clear with an open lock
/// otherwise. It sits on its card's right side, left of the card's cross, and
/// follows the card's size.
class SpotlightLockToggle final : public KitTapTarget {
    Q_OBJECT
public:
    static constexpr int kSide = 28;

    SpotlightLockToggle(bool locked, std::function<void()> onTap, QWidget *card);
    [[nodiscard]] bool isLocked() const { return m_locked; }
    [[nodiscard]] QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    bool m_locked;
};

/// A file card offers the lock in a confidential conversation, for a PDF only.
[[nodiscard]] bool composerOffersSpotlightLock(bool confidentialConversation,
                                               const UploadedFile &file);

} // namespace tavrin
