/*
 * Builds and sizes the composer's narrow layout: a box around the text field, a row of buttons
 * under it, the file chips, and a layer that floats the suggestion lists over the page. render()
 * applies the state to the widgets, from visibility and icons to the heights of box and field.
 * toggleTall() only flips the state and starts the animation; each tick calls the frame action,
 * and render() works out the height for that moment. The field isn't made here: setNarrow() takes
 * it into the box, and on leaving, the caller has to place it elsewhere. Floating lists are placed
 * by placeLists(), which has to run again whenever a list or the composer changes size.
 */
#include "features/chat/presentation/composer/composer_narrow_form.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/composer/composer_attachments_part.h"
#include "features/chat/presentation/composer/composer_chrome.h"
#include "features/chat/presentation/composer/composer_file_chips.h"
#include "features/chat/presentation/composer/composer_icon_button.h"
#include "features/chat/presentation/composer/composer_part_host.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/chat/presentation/composer/message_input_host.h"
#include "l10n/app_localizations.h"
#include "shared/theme/theme_controller.h"

#include <QEasingCurve>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr double kNarrowTallShare = 0.4;
constexpr double kNarrowTallMaxShare = 0.5;
constexpr std::chrono::milliseconds kNarrowBoxAnimation{180};
// At one frame each 15 ms the 180 ms animation takes about 12 steps.
constexpr std::chrono::milliseconds kNarrowBoxFrame{15};

/// The box's height: 50 collapsed; tall, 40 % of the height available but
/// at least 50 and at most half of it (50 when half is not above 50).
int narrowComposerBoxHeight(bool tall, int available)
{
    const int collapsed = ComposerNarrowForm::kBoxHeight;
    const double half = available * kNarrowTallMaxShare;
    // The early return also keeps the clamp's bounds in order. With 800 available the tall box is
    // 320; with 110 the share is 44, raised to 50; with 100 half is just 50, so the box stays
    // collapsed.
    if (!tall || half <= collapsed)
        return collapsed;
    return int(std::clamp(available * kNarrowTallShare, double(collapsed), half));
}

} // namespace

ComposerNarrowForm::ComposerNarrowForm(ProviderContainer &container, Clock &clock,
                                       ComposerPartHost &host, ComposerAttachmentsPart &attachments,
                                       QWidget &owner, Place place, Lists lists, Actions actions)
    : m_container(container)
    , m_clock(clock)
    , m_host(host)
    , m_attachments(attachments)
    , m_owner(owner)
    , m_place(place)
    , m_lists(lists)
    , m_actions(std::move(actions))
{
    // Both callbacks work by file id. A retry reads the upload type and payload when it is asked
    // for, so it uses the config of that moment and not the one at construction.
    m_fileChips = new ComposerFileChips(
        [this](QString id) { m_attachments.list().removeFile(id); },
        [this](QString id) {
            startDetached(m_attachments.list().retryUpload(
                              std::move(id), m_host.config().uploadType, m_host.uploadPayload()),
                          &m_owner, [] {});
        },
        &m_owner);
    m_fileChips->setObjectName(u"composerFileChips"_s);
    m_fileChips->hide();
    // Under the pickers, above the link card.
    m_place.column->insertWidget(m_place.column->indexOf(m_place.inputs) - 1, m_fileChips);

    // The cast is unchecked: the inputs widget must already have a QVBoxLayout when the form is
    // built.
    auto *inputsLayout = static_cast<QVBoxLayout *>(m_place.inputs->layout());
    m_box = newComposerInputBox(m_place.inputs);
    m_box->setObjectName(u"composerNarrowBox"_s);
    m_fieldRow = new QHBoxLayout(m_box);
    m_fieldRow->setContentsMargins(chatMetrics(theme()).narrowFieldPadding);
    m_fieldRow->setSpacing(0);
    m_tallButton = new ComposerIconButton(u":/assets/svgs/recording_expand.svg"_s, 18, m_box);
    m_tallButton->setObjectName(u"composerNarrowTall"_s);
    m_tallButton->setFixedSize(chatMetrics(theme()).narrowTallButton);
    m_tallButton->setAction([this] { toggleTall(); });
    // The button is alone in the row for now; setNarrow() puts the field in front of it at index
    // 0. Aligned to the top, it keeps its corner while the box grows.
    m_fieldRow->addWidget(m_tallButton, 0, Qt::AlignTop);
    m_box->hide();
    inputsLayout->addWidget(m_box);

    m_actionRow = new QWidget(m_place.inputs);
    m_actionRow->setObjectName(u"composerNarrowActions"_s);
    auto *row = new QHBoxLayout(m_actionRow);
    // Kept so that placeTrailingAction() can insert controls beside the send button later.
    m_actionLayout = row;
    // 8 between the box and the row, the column's own spacing included.
    row->setContentsMargins(0, std::max(0, 8 - inputsLayout->spacing()), 0, 0);
    row->setSpacing(theme().spacing.xs);
    m_camera = new ComposerIconButton(u":/assets/svgs/camera_plus_icon.svg"_s, 20, m_actionRow);
    m_camera->setObjectName(u"composerNarrowCamera"_s);
    m_camera->setFixedSize(chatMetrics(theme()).narrowActionButton);
    m_camera->setAction([this] { m_actions.pickAttachment(m_camera); });
    row->addWidget(m_camera);
    m_attach = new ComposerIconButton(u":/assets/svgs/file_attachment_icon.svg"_s, 20, m_actionRow);
    m_attach->setObjectName(u"composerNarrowAttach"_s);
    m_attach->setFixedSize(chatMetrics(theme()).narrowActionButton);
    m_attach->setAction([this] { attach(); });
    row->addWidget(m_attach);
    // The stretch takes the free width, so the send button and the controls placed before it stay
    // at the far end.
    row->addStretch(1);
    m_send = new ComposerIconButton(u":/assets/svgs/message_send_icon.svg"_s, 24, m_actionRow);
    m_send->setObjectName(u"composerNarrowSend"_s);
    m_send->setFixedSize(chatMetrics(theme()).narrowActionButton);
    // While the host produces an answer the button stops it instead.
    m_send->setAction([this] {
        if (m_host.config().isGenerating)
            m_actions.stop();
        else
            m_actions.send();
    });
    row->addWidget(m_send);
    // Box and row stay hidden until render() finds the form narrow and not expanded.
    m_actionRow->hide();
    inputsLayout->addWidget(m_actionRow);
}

ComposerNarrowForm::~ComposerNarrowForm()
{
    // The layer is a child of the page, not of the owner, so it wouldn't go with the composer. If
    // it was never made the pointer is null and delete does nothing.
    delete m_listLayer.data();
}

void ComposerNarrowForm::setNarrow(bool narrow, MentionTextField &field)
{
    m_narrow = narrow;
    if (narrow) {
        // Centred in the collapsed box while the text takes less than it.
        m_fieldRow->insertWidget(0, &field, 1, Qt::AlignVCenter);
    } else {
        // Leaving drops the tall state and any running animation, so the form is collapsed when it
        // comes back.
        m_tall = false;
        m_boxAnimation.cancel();
    }
}

void ComposerNarrowForm::floatLists(bool floating)
{
    QWidget *page = m_owner.parentWidget();
    // Without a parent there is no page to float over, so the lists stay where they are.
    if (floating && !page)
        return;
    if (floating) {
        // Made on the first float and kept afterwards; going back to the column only hides it.
        if (!m_listLayer) {
            m_listLayer = new QWidget(page);
            m_listLayer->setObjectName(u"composerPickerLayer"_s);
            auto *stack = new QVBoxLayout(m_listLayer);
            stack->setContentsMargins(SpacingTokens::symmetric(theme().spacing.sm, 0));
            stack->setSpacing(theme().spacing.xs);
            // The stretch at the top pushes the lists down, so they rest against the composer when
            // the layer is higher than they are.
            stack->addStretch(1);
            m_listLayer->hide();
        }
        // Stacked from the bottom up: members, keywords, then spelling.
        auto *stack = static_cast<QVBoxLayout *>(m_listLayer->layout());
        // Adding a list to this layout also takes it out of the column and makes it a child of the
        // layer.
        stack->addWidget(m_lists.spelling, 0, Qt::AlignLeft);
        stack->addWidget(m_lists.keywords);
        stack->addWidget(m_lists.members);
        placeLists();
        return;
    }
    // No layer means the lists have never floated and are still in the column.
    if (!m_listLayer)
        return;
    // In the column the order is reversed, with the members on top. If the widget above is at
    // index 2, the lists go to 3, 4 and 5.
    const int at = m_place.column->indexOf(m_place.listsBelow) + 1;
    m_place.column->insertWidget(at, m_lists.members);
    m_place.column->insertWidget(at + 1, m_lists.keywords);
    m_place.column->insertWidget(at + 2, m_lists.spelling, 0, Qt::AlignLeft);
    m_listLayer->hide();
}

void ComposerNarrowForm::placeLists()
{
    // mapTo() below needs the layer's parent to be an ancestor of the owner, so a layer left on a
    // former page isn't placed.
    if (!m_narrow || !m_listLayer || m_listLayer->parentWidget() != m_owner.parentWidget())
        return;
    // Asks isHidden() and not isVisible(): a child of a hidden layer is never visible, so the
    // layer could not be shown again once hidden.
    const bool any = !m_lists.members->isHidden() || !m_lists.keywords->isHidden() ||
                     !m_lists.spelling->isHidden();
    if (!any) {
        m_listLayer->hide();
        return;
    }
    // At most (the host's height, or 440) − 220, within 96 … 220.
    const int cap = std::clamp(m_host.config().maxHeight.value_or(440) - 220, 96, 220);
    // With no host height the cap is 440 − 220 = 220; a height of 300 gives 80, raised to 96.
    // Lists that need less keep their own height.
    const int height = std::min(m_listLayer->sizeHint().height(), cap);
    const QPoint top = m_owner.mapTo(m_listLayer->parentWidget(), QPoint(0, 0));
    // The layer's bottom edge lies on the composer's top edge: with the composer at y 600 and a
    // height of 180 it starts at 420.
    m_listLayer->setGeometry(top.x(), top.y() - height, m_owner.width(), height);
    m_listLayer->show();
    // Raised each time, as siblings on the page may have come to lie above it since.
    m_listLayer->raise();
}

void ComposerNarrowForm::toggleTall()
{
    m_tall = !m_tall;
    // The box grows or shrinks over 180 ms (ease-out) on the composer's
    // clock; without motion it takes its height at once.
    const int duration = theme().motion.ms(kNarrowBoxAnimation);
    // A box that isn't visible has no movement to show, so it goes straight to its new height.
    if (duration > 0 && m_box->isVisible()) {
        // Starts from the present height, so a second toggle halfway turns back from there without
        // a jump.
        m_boxFrom = m_box->height();
        m_boxStart = m_clock.monotonic();
        m_boxAnimation = m_clock.startRepeating(kNarrowBoxFrame, [this] { m_actions.frame(); });
    } else {
        m_boxAnimation.cancel();
    }
    // Needed without an animation too, since no tick would come to apply the new height.
    m_actions.resized();
}

// Gives the height for this moment on the way to the target. The target is passed in anew on each
// call, so a window resized during the animation still ends at the right height.
int ComposerNarrowForm::boxHeightNow(int target)
{
    if (!m_boxAnimation.isActive())
        return target;
    const auto elapsed = m_clock.monotonic() - m_boxStart;
    // The duration is counted in microseconds, so the clock's difference has to be in the same
    // unit for the ratio to hold. The clamp keeps a late frame from overshooting.
    const double progress = std::clamp(
        double(elapsed.count()) / double(std::chrono::microseconds(kNarrowBoxAnimation).count()),
        0.0, 1.0);
    // The animation ends itself here: the cancel stops the ticks, and later calls return the
    // target directly.
    if (progress >= 1.0) {
        m_boxAnimation.cancel();
        return target;
    }
    // Halfway, at 90 ms, the curve is at 1 − 0.5³ = 0.875; from 50 to 320 that gives 286.25,
    // rounded to 286.
    const double eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progress);
    return int(std::lround(m_boxFrom + (target - m_boxFrom) * eased));
}

void ComposerNarrowForm::attach()
{
    // With no free slot the button says so instead.
    const int max = m_host.config().attachmentPolicy.effectiveMaxFiles();
    // Checked before the picker opens, so the user learns of the limit before choosing a file.
    if (m_attachments.state().remainingSlotsFor(max) <= 0) {
        showComposerError(m_host.texts().composerMaxFiles(max));
        return;
    }
    m_actions.pickAttachment(m_attach);
}

// The send and tall tooltips depend on state as well as on language, so this has to run again when
// generating or the tall state changes.
void ComposerNarrowForm::retranslate()
{
    const AppLocalizations &l10n = m_host.texts();
    m_attach->setTooltipText(l10n.richTextAttachFile());
    m_camera->setTooltipText(l10n.richTextAttachCamera());
    m_send->setTooltipText(m_host.config().isGenerating ? l10n.composerStopGenerating()
                                                        : l10n.composerSend());
    m_tallButton->setTooltipText(m_tall ? l10n.composerCollapse() : l10n.composerExpand());
    m_fileChips->setRetryText(l10n.composerTapToRetry());
}

void ComposerNarrowForm::placeTrailingAction(QWidget *control)
{
    control->setParent(m_actionRow);
    // Inserting at the send button's index pushes it one place on, so it stays last; a control
    // added later stands nearest to it.
    m_actionLayout->insertWidget(m_actionLayout->indexOf(m_send), control);
}

void ComposerNarrowForm::render(bool expanded, bool canSend)
{
    m_box->setVisible(m_narrow && !expanded);
    m_actionRow->setVisible(m_narrow && !expanded);
    // Outside the narrow form the field belongs to another layout, so its height and scroll bar
    // are left alone.
    if (!m_narrow)
        return;
    const InputAttachmentPolicy &policy = m_host.config().attachmentPolicy;
    // Needs both the policy's consent and a camera port from the container; without a port the
    // button would have nothing to open.
    m_camera->setVisible(policy.allowCamera && m_container.read(composerCameraProvider) != nullptr);
    m_attach->setVisible(policy.allowImages || policy.allowFiles);
    const bool generating = m_host.config().isGenerating;
    m_send->setIconPath(generating ? u":/assets/svgs/stop_generating_icon.svg"_s
                                   : u":/assets/svgs/message_send_icon.svg"_s);
    // While an answer is generated the button stops it, so it stays enabled even with nothing to
    // send.
    m_send->setEnabled(generating || canSend);
    m_tallButton->setIconPath(m_tall ? u":/assets/svgs/recording_collapse.svg"_s
                                     : u":/assets/svgs/recording_expand.svg"_s);
    QWidget *window = m_owner.window();
    const int available = window && window != &m_owner ? window->height() : m_owner.height();
    const int box = boxHeightNow(narrowComposerBoxHeight(m_tall, available));
    // Set only on a change, as each setFixedHeight() can set off another layout pass. The minimum
    // is compared too, because the height may match by chance without being fixed.
    if (m_box->height() != box || m_box->minimumHeight() != box)
        m_box->setFixedHeight(box);
    // Tall (and on the way there or back) the field fills the box, text from
    // the top; collapsed it is as high as its text, at least one line and at
    // most the box, centred in it and scrolling beyond.
    MentionTextField &field = m_host.field();
    const int filled = box - 2;
    int fieldHeight = filled;
    if (!m_tall && !m_boxAnimation.isActive()) {
        const int oneLine = QFontMetrics(field.font()).lineSpacing() + 8;
        // Before the first layout the viewport has no width and the document's height means
        // nothing; 0 makes the clamp fall back to one line.
        const int text =
            field.viewport()->width() > 0 ? int(std::ceil(field.document()->size().height())) : 0;
        // With a box of 50 the field may take up to 48. At a line spacing of 17 one line is 25, so
        // a text height of 20 becomes 25, and 60 becomes 48 and scrolls. The inner min keeps the
        // bounds in order for a very large font.
        fieldHeight = std::clamp(text, std::min(oneLine, filled), filled);
    }
    if (field.height() != fieldHeight || field.minimumHeight() != fieldHeight)
        field.setFixedHeight(fieldHeight);
    field.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

} // namespace tavrin
