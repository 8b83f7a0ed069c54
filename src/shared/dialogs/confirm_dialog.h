#pragma once

#include <QColor>
#include <QString>

#include <QCoroTask>

#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

struct ConfirmDialogOptions {
    std::optional<QString> cancelText; ///< default "No"
    bool showCancel = true;
    /// An asset icon; default the confirmation picture.
    std::optional<QString> icon;
    /// The picture's side in pixels (it is square).
    int iconSize = 200;
    int width = 400;
    std::optional<QColor> titleColor;
    std::optional<QColor> confirmBgColor;
    std::optional<QColor> cancelColor;
};

/// A confirmation of something that cannot be undone: the title and the
/// confirm button in the error colour, `cancelText` on the other button.
[[nodiscard]] ConfirmDialogOptions destructiveConfirmOptions(QString cancelText);

/// The one confirmation dialog, on the navigator of `context`: true for the
/// confirm button, false for the cancel button, none when closed by its close
/// icon or a tap on the barrier (or when `context` is in no navigator).
[[nodiscard]] QCoro::Task<std::optional<bool>>
showCommonConfirmDialogOrNull(QWidget *context, QString title, QString message, QString confirmText,
                              ConfirmDialogOptions options = {});
/// The same; none counts as false.
[[nodiscard]] QCoro::Task<bool> showCommonConfirmDialog(QWidget *context, QString title,
                                                        QString message, QString confirmText,
                                                        ConfirmDialogOptions options = {});

} // namespace tavrin
