#pragma once

#include "features/chat/domain/conversation.h"
#include "shared/states/view_binding.h"

#include <QWidget>

#include <QCoroTask>

#include <optional>

namespace tavrin {

class CommonButton;
class CommonCheckBox;
class ProviderContainer;

/// The one place a conversation is archived or restored: the box must be
/// ticked and then 3 s pass (on the container's clock) before the button
/// arms. Each opening starts a fresh confirmation, which ends with the sheet.
class ArchiveConfirmSideSheet final : public QWidget {
    Q_OBJECT
public:
    ArchiveConfirmSideSheet(ProviderContainer &container, Conversation conversation, bool isRestore,
                            QWidget *parent = nullptr);
    ~ArchiveConfirmSideSheet() override;

    /// True when the archive or restore succeeded and the sheet closed itself;
    /// none when it was dismissed. A right sheet on desktop windows, a bottom
    /// sheet otherwise.
    [[nodiscard]] static QCoro::Task<std::optional<bool>> show(QWidget *context,
                                                               ProviderContainer &container,
                                                               Conversation conversation,
                                                               bool isRestore = false);

    /// The action button's label for the mode and the seconds left.
    [[nodiscard]] static QString buttonLabel(const class AppLocalizations &l10n, bool isRestore,
                                             int secondsLeft);

private:
    void render();
    [[nodiscard]] QCoro::Task<> act();

    ProviderContainer &m_container;
    Conversation m_conversation;
    bool m_isRestore;
    CommonCheckBox *m_box;
    CommonButton *m_button;
    ViewBinding m_binding;
};

} // namespace tavrin
