/*
 * Turns unsaved message edits into a yes or no for leaving the screen. The confirm dialog's
 * optional bool becomes a three-way choice, and the leaving check acts on it once the user has
 * answered. Both steps are coroutines, so the dirty flag is read before the wait and the save
 * callback after it.
 */
#include "features/chat/presentation/composer/dismiss_edit_dialog.h"

#include "core/state/provider_container.h"
#include "features/chat/presentation/room_view_state.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/dialogs/confirm_dialog.h"

#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tavrin {

QCoro::Task<DismissEditChoice> showDismissEditDialog(QWidget *context)
{
    const AppLocalizations &l10n = AppLocalizations::of(context);
    ConfirmDialogOptions options;
    options.cancelText = l10n.composerDismissEditDismiss();
    options.icon = u"assets/svgs/dismiss_edit_illustration.svg"_s;
    options.iconSize = 130;
    options.width = 355;
    auto asking = showCommonConfirmDialogOrNull(context, l10n.composerDismissEditTitle(),
                                                l10n.composerDismissEditBody(),
                                                l10n.composerDismissEditSave(), options);
    const std::optional<bool> answer = co_await std::move(asking);
    // An empty answer is a close without a choice; it must stay apart from false, which is the
    // dismiss button.
    if (!answer)
        co_return DismissEditChoice::cancel;
    co_return *answer ? DismissEditChoice::save : DismissEditChoice::dismiss;
}

QCoro::Task<bool> confirmLeavingEdit(QWidget *context, ProviderContainer *container)
{
    // The widget can be destroyed during the wait; the guarded pointer then reads null, and the
    // answer is false with nothing saved.
    const QPointer<QWidget> screen = context;
    if (!container || !container->read(editDirtyProvider))
        co_return true;
    auto asking = showDismissEditDialog(context);
    const DismissEditChoice choice = co_await std::move(asking);
    if (!screen)
        co_return false;
    switch (choice) {
    case DismissEditChoice::save: {
        const std::optional<std::function<void()>> save = container->read(messageEditSaveProvider);
        // The optional can be empty, and so can the function inside it; calling an empty
        // std::function throws.
        if (save && *save)
            (*save)();
        co_return false;
    }
    case DismissEditChoice::dismiss: co_return true;
    case DismissEditChoice::cancel: co_return false;
    }
    co_return false;
}

} // namespace tavrin
