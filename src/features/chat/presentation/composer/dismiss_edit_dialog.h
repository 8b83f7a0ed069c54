#pragma once

#include <QCoroTask>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// The answer of the dismiss-edit dialog.
enum class DismissEditChoice : quint8 { save, dismiss, cancel };

/// Asks whether unsaved edits are saved or dismissed; closing it any other
/// way answers cancel. On the navigator of `context`.
[[nodiscard]] QCoro::Task<DismissEditChoice> showDismissEditDialog(QWidget *context);

/// For a screen about to leave the conversation: true when it may go on.
/// Asks only while an edit with unsaved changes is open; "Save" saves the
/// edit through the composer and stays. `container` must outlive the wait.
[[nodiscard]] QCoro::Task<bool> confirmLeavingEdit(QWidget *context, ProviderContainer *container);

} // namespace tavrin
