#pragma once

#include "core/time/timer_handle.h"

#include <QPointer>

#include <chrono>
#include <functional>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class Clock;
class ComposerAttachmentsPart;
class ComposerFileChips;
class ComposerIconButton;
class ComposerPartHost;
class MentionTextField;
class ProviderContainer;

/// The composer's narrow form: hosts below the tablet width get the plain
/// field in a 50-high box with a taller toggle, file chips and an action row
/// under it, and the member, keyword and spelling lists float just above the
/// composer over the page instead of pushing its content down. UI thread.
class ComposerNarrowForm final {
public:
    static constexpr int kBelowWidth = 481;
    static constexpr int kBoxHeight = 50;

    /// Where the form goes in the composer's column.
    struct Place {
        QVBoxLayout *column = nullptr;
        /// The box of the inputs; the form's box and action row join it.
        QWidget *inputs = nullptr;
        /// The wide form's lists sit under this one.
        QWidget *listsBelow = nullptr;
    };
    /// The lists that float while the form shows.
    struct Lists {
        QWidget *members = nullptr;
        QWidget *keywords = nullptr;
        QWidget *spelling = nullptr;
    };
    struct Actions {
        /// Opens the attach menu anchored at the button.
        std::function<void(QWidget *anchor)> pickAttachment;
        std::function<void()> send;
        /// The stop button, while the host produces an answer.
        std::function<void()> stop;
        /// The box was made taller or shorter.
        std::function<void()> resized;
        /// One frame of the box's animation.
        std::function<void()> frame;
    };

    /// Builds the form's widgets as children of `owner`, hidden. The
    /// references must outlive the form.
    ComposerNarrowForm(ProviderContainer &container, Clock &clock, ComposerPartHost &host,
                       ComposerAttachmentsPart &attachments, QWidget &owner, Place place,
                       Lists lists, Actions actions);
    /// The floating lists' layer lives in the page, not in the composer: it goes with it.
    ~ComposerNarrowForm();
    ComposerNarrowForm(const ComposerNarrowForm &) = delete;
    ComposerNarrowForm &operator=(const ComposerNarrowForm &) = delete;

    [[nodiscard]] bool isNarrow() const { return m_narrow; }
    [[nodiscard]] ComposerFileChips *fileChips() const { return m_fileChips; }
    /// Narrow below the tablet width.
    [[nodiscard]] static bool fits(int width) { return width < kBelowWidth; }
    /// Shows the form (the field moves into its box) or leaves it (the field
    /// is the caller's to place; the box collapses).
    void setNarrow(bool narrow, MentionTextField &field);
    /// The lists float above the composer, or go back into its column.
    void floatLists(bool floating);
    void placeLists();
    void retranslate();
    /// The host's control before the send button.
    void placeTrailingAction(QWidget *control);
    /// `canSend` enables the send button.
    void render(bool expanded, bool canSend);

private:
    void toggleTall();
    void attach();
    /// The box's height at this moment of its animation towards `target`.
    [[nodiscard]] int boxHeightNow(int target);

    ProviderContainer &m_container;
    Clock &m_clock;
    ComposerPartHost &m_host;
    ComposerAttachmentsPart &m_attachments;
    QWidget &m_owner;
    Place m_place;
    Lists m_lists;
    Actions m_actions;
    ComposerFileChips *m_fileChips = nullptr;
    QWidget *m_box = nullptr;
    QHBoxLayout *m_fieldRow = nullptr;
    QWidget *m_actionRow = nullptr;
    ComposerIconButton *m_tallButton = nullptr;
    ComposerIconButton *m_camera = nullptr;
    ComposerIconButton *m_attach = nullptr;
    ComposerIconButton *m_send = nullptr;
    QHBoxLayout *m_actionLayout = nullptr;
    bool m_narrow = false;
    bool m_tall = false;
    int m_boxFrom = kBoxHeight;
    std::chrono::microseconds m_boxStart{0};
    QPointer<QWidget> m_listLayer;
    TimerHandle m_boxAnimation;
};

} // namespace tavrin
