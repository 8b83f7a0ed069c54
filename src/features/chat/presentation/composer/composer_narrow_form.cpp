// The composer's narrow form: the same field, attachments and send path in
// the plain layout of small hosts.

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/composer/audio_recorder_notifier.h"
#include "features/chat/presentation/composer/composer_file_chips.h"
#include "features/chat/presentation/composer/composer_icon_button.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/chat/presentation/composer/message_input_widget_impl.h"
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
constexpr std::chrono::milliseconds kNarrowBoxFrame{15};

/// The box's height: 50 collapsed; tall, 40 % of the height available but
/// at least 50 and at most half of it (50 when half is not above 50).
int narrowComposerBoxHeight(bool tall, int available)
{
    const int collapsed = MessageInputWidget::Impl::kNarrowBoxHeight;
    const double half = available * kNarrowTallMaxShare;
    if (!tall || half <= collapsed)
        return collapsed;
    return int(std::clamp(available * kNarrowTallShare, double(collapsed), half));
}

} // namespace

void MessageInputWidget::Impl::buildNarrow()
{
    fileChips = new ComposerFileChips([this](QString id) { attachments().removeFile(id); },
                                      [this](QString id) {
                                          startDetached(attachments().retryUpload(std::move(id),
                                                                                  config.uploadType,
                                                                                  uploadPayload()),
                                                        q, [] {});
                                      },
                                      q);
    fileChips->setObjectName(u"composerFileChips"_s);
    fileChips->hide();
    // Under the pickers, above the link card.
    column->insertWidget(column->indexOf(inputs) - 1, fileChips);

    auto *inputsLayout = static_cast<QVBoxLayout *>(inputs->layout());
    narrowBox = newComposerInputBox(inputs);
    narrowBox->setObjectName(u"composerNarrowBox"_s);
    narrowFieldRow = new QHBoxLayout(narrowBox);
    narrowFieldRow->setContentsMargins(chatMetrics(theme()).narrowFieldPadding);
    narrowFieldRow->setSpacing(0);
    narrowTall = new ComposerIconButton(u":/assets/svgs/recording_expand.svg"_s, 18, narrowBox);
    narrowTall->setObjectName(u"composerNarrowTall"_s);
    narrowTall->setFixedSize(chatMetrics(theme()).narrowTallButton);
    narrowTall->setAction([this] { toggleTall(); });
    narrowFieldRow->addWidget(narrowTall, 0, Qt::AlignTop);
    narrowBox->hide();
    inputsLayout->addWidget(narrowBox);

    narrowActions = new QWidget(inputs);
    narrowActions->setObjectName(u"composerNarrowActions"_s);
    auto *row = new QHBoxLayout(narrowActions);
    // 8 between the box and the row, the column's own spacing included.
    row->setContentsMargins(0, std::max(0, 8 - inputsLayout->spacing()), 0, 0);
    row->setSpacing(theme().spacing.xs);
    narrowCamera =
        new ComposerIconButton(u":/assets/svgs/camera_plus_icon.svg"_s, 20, narrowActions);
    narrowCamera->setObjectName(u"composerNarrowCamera"_s);
    narrowCamera->setFixedSize(chatMetrics(theme()).narrowActionButton);
    narrowCamera->setAction([this] { openAttachmentPicker(narrowCamera); });
    row->addWidget(narrowCamera);
    narrowAttachButton =
        new ComposerIconButton(u":/assets/svgs/file_attachment_icon.svg"_s, 20, narrowActions);
    narrowAttachButton->setObjectName(u"composerNarrowAttach"_s);
    narrowAttachButton->setFixedSize(chatMetrics(theme()).narrowActionButton);
    narrowAttachButton->setAction([this] { narrowAttach(); });
    row->addWidget(narrowAttachButton);
    row->addStretch(1);
    narrowSend =
        new ComposerIconButton(u":/assets/svgs/message_send_icon.svg"_s, 24, narrowActions);
    narrowSend->setObjectName(u"composerNarrowSend"_s);
    narrowSend->setFixedSize(chatMetrics(theme()).narrowActionButton);
    narrowSend->setAction([this] { requestSend(); });
    row->addWidget(narrowSend);
    narrowActions->hide();
    inputsLayout->addWidget(narrowActions);
}

void MessageInputWidget::Impl::applyForm()
{
    const bool toNarrow = q->width() < kNarrowBelowWidth;
    if (toNarrow == narrow)
        return;
    narrow = toNarrow;
    const bool focused = field->hasFocus();
    // Narrow, Enter breaks the line: the button sends.
    field->setEnterBreaksLine(narrow);
    if (narrow) {
        // Centred in the collapsed box while the text takes less than it.
        narrowFieldRow->insertWidget(0, field, 1, Qt::AlignVCenter);
        // The narrow form has no emoji panel: an open one closes.
        emojiOpen = false;
        emojiSlot->hide();
        // Nor spell check: the marks and a pending check go.
        closeSpellSuggestion();
        spellTimer.cancel();
        field->setMisspelledRanges({});
    } else {
        compactFieldRow->insertWidget(0, field, 1);
        tall = false;
        narrowBoxAnimation.cancel();
    }
    floatPickers(narrow);
    if (focused)
        field->setFocus();
    // The attachment views are rebuilt for the form now shown.
    renderedList.reset();
    retranslate();
    render();
    // Wide again, the text is checked at once: it may have changed meanwhile.
    if (!narrow)
        runSpellCheck();
}

void MessageInputWidget::Impl::floatPickers(bool floating)
{
    QWidget *host = q->parentWidget();
    if (floating && !host)
        return;
    if (floating) {
        if (!pickerLayer) {
            pickerLayer = new QWidget(host);
            pickerLayer->setObjectName(u"composerPickerLayer"_s);
            auto *stack = new QVBoxLayout(pickerLayer);
            stack->setContentsMargins(SpacingTokens::symmetric(theme().spacing.sm, 0));
            stack->setSpacing(theme().spacing.xs);
            stack->addStretch(1);
            pickerLayer->hide();
        }
        // Stacked from the bottom up: members, keywords, then spelling.
        auto *stack = static_cast<QVBoxLayout *>(pickerLayer->layout());
        stack->addWidget(spellList, 0, Qt::AlignLeft);
        stack->addWidget(keywordList);
        stack->addWidget(memberList);
        placePickerLayer();
        return;
    }
    if (!pickerLayer)
        return;
    const int at = column->indexOf(fileCards) + 1;
    column->insertWidget(at, memberList);
    column->insertWidget(at + 1, keywordList);
    column->insertWidget(at + 2, spellList, 0, Qt::AlignLeft);
    pickerLayer->hide();
}

void MessageInputWidget::Impl::placePickerLayer()
{
    if (!narrow || !pickerLayer || pickerLayer->parentWidget() != q->parentWidget())
        return;
    const bool any = !memberList->isHidden() || !keywordList->isHidden() || !spellList->isHidden();
    if (!any) {
        pickerLayer->hide();
        return;
    }
    // At most (the host's height, or 440) − 220, within 96 … 220.
    const int cap = std::clamp(config.maxHeight.value_or(440) - 220, 96, 220);
    const int height = std::min(pickerLayer->sizeHint().height(), cap);
    const QPoint top = q->mapTo(pickerLayer->parentWidget(), QPoint(0, 0));
    pickerLayer->setGeometry(top.x(), top.y() - height, q->width(), height);
    pickerLayer->show();
    pickerLayer->raise();
}

void MessageInputWidget::Impl::toggleTall()
{
    tall = !tall;
    // The box grows or shrinks over 180 ms (ease-out) on the composer's
    // clock; without motion it takes its height at once.
    const int duration = theme().motion.ms(kNarrowBoxAnimation);
    if (duration > 0 && narrowBox->isVisible()) {
        narrowBoxFrom = narrowBox->height();
        narrowBoxStart = clock.monotonic();
        narrowBoxAnimation = clock.startRepeating(kNarrowBoxFrame, [this] { renderNarrow(); });
    } else {
        narrowBoxAnimation.cancel();
    }
    retranslate();
    render();
}

int MessageInputWidget::Impl::narrowBoxHeightNow(int target)
{
    if (!narrowBoxAnimation.isActive())
        return target;
    const auto elapsed = clock.monotonic() - narrowBoxStart;
    const double progress = std::clamp(
        double(elapsed.count()) / double(std::chrono::microseconds(kNarrowBoxAnimation).count()),
        0.0, 1.0);
    if (progress >= 1.0) {
        narrowBoxAnimation.cancel();
        return target;
    }
    const double eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progress);
    return int(std::lround(narrowBoxFrom + (target - narrowBoxFrom) * eased));
}

void MessageInputWidget::Impl::narrowAttach()
{
    const int max = config.attachmentPolicy.effectiveMaxFiles();
    if (attachmentState().remainingSlotsFor(max) <= 0) {
        showComposerError(texts().composerMaxFiles(max));
        return;
    }
    openAttachmentPicker(narrowAttachButton);
}

bool MessageInputWidget::Impl::narrowCanSend() const
{
    // Pending and failed files leave the button on: a tap says why nothing
    // went, and keeps them.
    const AttachmentUploadState state = attachmentState();
    const AudioRecorderState voice = recorderState();
    const bool something =
        hasText || !state.files.isEmpty() || voice.phase == RecorderPhase::Recorded;
    return something && !sending && voice.phase != RecorderPhase::Recording && editAllowsSubmit();
}

void MessageInputWidget::Impl::renderNarrow()
{
    narrowBox->setVisible(narrow && !expanded);
    narrowActions->setVisible(narrow && !expanded);
    if (!narrow)
        return;
    emojiSlot->hide();
    micButton->hide();
    const InputAttachmentPolicy &policy = config.attachmentPolicy;
    narrowCamera->setVisible(policy.allowCamera &&
                             container.read(composerCameraProvider) != nullptr);
    narrowAttachButton->setVisible(policy.allowImages || policy.allowFiles);
    narrowSend->setEnabled(narrowCanSend());
    narrowTall->setIconPath(tall ? u":/assets/svgs/recording_collapse.svg"_s
                                 : u":/assets/svgs/recording_expand.svg"_s);
    QWidget *window = q->window();
    const int available = window && window != q ? window->height() : q->height();
    const int box = narrowBoxHeightNow(narrowComposerBoxHeight(tall, available));
    if (narrowBox->height() != box || narrowBox->minimumHeight() != box)
        narrowBox->setFixedHeight(box);
    // Tall (and on the way there or back) the field fills the box, text from
    // the top; collapsed it is as high as its text, at least one line and at
    // most the box, centred in it and scrolling beyond.
    const int filled = box - 2;
    int fieldHeight = filled;
    if (!tall && !narrowBoxAnimation.isActive()) {
        const int oneLine = QFontMetrics(field->font()).lineSpacing() + 8;
        const int text =
            field->viewport()->width() > 0 ? int(std::ceil(field->document()->size().height())) : 0;
        fieldHeight = std::clamp(text, std::min(oneLine, filled), filled);
    }
    if (field->height() != fieldHeight || field->minimumHeight() != fieldHeight)
        field->setFixedHeight(fieldHeight);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

} // namespace tavrin
