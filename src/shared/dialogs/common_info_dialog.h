#pragma once

#include "shared/controls/common_button.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

/// A short outcome notice: title, close icon, selectable message, picture and
/// buttons. The caller puts it in a dialog route and closes it from its
/// callbacks; neither button closes it by itself. The confirm button is busy
/// while onConfirm runs and disabled without it.
class CommonInfoDialog final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title = {};
        QString message = {};
        bool success = true;
        std::optional<QString> icon = {};
        ButtonAction onConfirm = {};
        std::function<void()> onCancel = {};
        std::optional<QString> confirmText = {}; ///< default "Ok"
        std::function<void()> onClose = {};
    };

    explicit CommonInfoDialog(Options options, QWidget *parent = nullptr);
    ~CommonInfoDialog() override;

    [[nodiscard]] CommonButton *confirmButton() const { return m_confirm; }
    [[nodiscard]] QSize sizeHint() const override;

private:
    CommonButton *m_confirm;
};

} // namespace tavrin
