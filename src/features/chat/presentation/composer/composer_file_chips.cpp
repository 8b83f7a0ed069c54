/*
 * Builds the narrow composer's row of attachment chips. Each call of setFiles discards the old
 * chips and makes new ones, so a chip keeps the state, progress and name it was built with. A tap
 * on a chip's retry icon or cross goes back to the owner with the attachment's id, and the row
 * itself changes only with the next setFiles.
 */
#include "features/chat/presentation/composer/composer_file_chips.h"

#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/composer/composer_icon_button.h"
#include "shared/controls/common_svg.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kFileChipStateSide = 14;

/// The progress ring of a chip still waiting or uploading: the share done
/// when there is any, else a quarter arc that only says "busy".
class FileChipProgressRing final : public QWidget {
public:
    // Progress is clamped, so a value outside 0 to 1 can neither overrun the circle nor turn the
    // arc the other way.
    FileChipProgressRing(double progress, QWidget *parent)
        : QWidget(parent)
        , m_progress(qBound(0.0, progress, 1.0))
    {
        setFixedSize(kFileChipStateSide, kFileChipStateSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppTheme &t = theme();
        // The 2-pixel pen reaches 1 pixel beyond its line, so an inset of 1.5 keeps the stroke
        // half a pixel inside the 14-pixel widget.
        const QRectF ring = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        painter.setPen(QPen(AppColors::withAlpha(t.brandAccent(), 0.2), 2));
        painter.drawEllipse(ring);
        painter.setPen(QPen(t.brandAccent(), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt measures arcs in sixteenths of a degree, and a negative span runs clockwise. A
        // progress of 0.5 gives -2880, half the ring from twelve o'clock; zero takes the fixed
        // -1440.
        const int span = m_progress > 0 ? int(-360 * 16 * m_progress) : -90 * 16;
        painter.drawArc(ring, 90 * 16, span);
    }

private:
    double m_progress;
};

/// One chip: a small bordered box with rounded corners.
class FileChip final : public QWidget {
public:
    // Both callbacks are moved into buttons; onRetry is used only for a failed file and is
    // otherwise dropped with the constructor's arguments.
    FileChip(const ComposerAttachment &file, const QString &retryText,
             std::function<void()> onRemove, std::function<void()> onRetry, QWidget *parent)
        : QWidget(parent)
        , m_failed(file.state == UploadState::Failed)
    {
        setObjectName(u"composerChip"_s);
        setFixedHeight(ComposerFileChips::kRowHeight);
        const AppTheme &t = theme();
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(t.spacing.sm, 0, t.spacing.xxs, 0);
        row->setSpacing(chatMetrics(t).itemGap);
        switch (file.state) {
        case UploadState::Pending:
        case UploadState::Uploading: {
            // The ring has no setter: further progress shows once setFiles builds another chip.
            auto *ring = new FileChipProgressRing(file.progress, this);
            ring->setObjectName(u"composerChipProgress"_s);
            row->addWidget(ring);
            break;
        }
        case UploadState::Failed: {
            auto *retry = new ComposerIconButton(u":/assets/svgs/retry_loop_icon.svg"_s,
                                                 kFileChipStateSide, this);
            retry->setObjectName(u"composerChipRetry"_s);
            retry->setIconColor(t.scheme.error);
            retry->setTooltipText(retryText);
            retry->setAction(std::move(onRetry));
            row->addWidget(retry);
            break;
        }
        case UploadState::Completed: {
            auto *done = new CommonSvg(u":/assets/svgs/check_circle_filled_icon.svg"_s,
                                       QSize(kFileChipStateSide, kFileChipStateSide),
                                       AppColors::memberActiveGreen(), this);
            done->setObjectName(u"composerChipDone"_s);
            row->addWidget(done);
            break;
        }
        }
        auto *name = new QLabel(this);
        name->setObjectName(u"composerChipName"_s);
        // Left to detect the format itself, QLabel would render a file name such as "<b>a</b>.txt"
        // as markup.
        name->setTextFormat(Qt::PlainText);
        name->setFont(t.font(t.text.caption));
        const QString shown = file.name.isEmpty() ? u"file"_s : file.name;
        // Measured with the label's own font, so this has to come after setFont. The tooltip keeps
        // the uncut name.
        name->setText(QFontMetrics(name->font())
                          .elidedText(shown, Qt::ElideRight, ComposerFileChips::kNameWidth));
        name->setToolTip(shown);
        row->addWidget(name);
        auto *remove = new ComposerIconButton(u":/assets/svgs/cross_icon.svg"_s, 12, this);
        remove->setObjectName(u"composerChipRemove"_s);
        remove->setAction(std::move(onRemove));
        row->addWidget(remove);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppTheme &t = theme();
        painter.setPen(QPen(m_failed ? t.scheme.error : t.dividerColor, 1));
        painter.setBrush(t.scheme.surfaceContainerLow);
        // The chip fills the row's 36 pixels, but its box runs only from 4.5 to 31.5. The half
        // pixels centre the border on the pixel grid.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 4.5, -0.5, -4.5), 6, 6);
    }

private:
    bool m_failed;
};

} // namespace

ComposerFileChips::ComposerFileChips(std::function<void(QString)> onRemove,
                                     std::function<void(QString)> onRetry, QWidget *parent)
    : QWidget(parent)
    , m_onRemove(std::move(onRemove))
    , m_onRetry(std::move(onRetry))
{
    setFixedHeight(kRowHeight);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(QMargins());
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the row widen to the viewport, which gives the stretch at its end room to keep a few
    // chips on the left.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent because setWidget below takes ownership.
    m_row = new QWidget;
    m_row->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(QMargins());
    row->setSpacing(theme().spacing.sm);
    // Must stay the last item: setFiles inserts the chips just before it.
    row->addStretch(1);
    scroll->setWidget(m_row);
    outer->addWidget(scroll);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

void ComposerFileChips::setRetryText(const QString &text)
{
    // Only stored: chips already shown keep their tooltip, so the text has to be set before the
    // files it should apply to.
    m_retryText = text;
}

void ComposerFileChips::setFiles(const QList<ComposerAttachment> &files)
{
    // A chip may be the one whose cross is being handled: it goes later.
    for (QWidget *chip : std::as_const(m_chips)) {
        // Deletion waits for the event loop, so the old chips stay in the layout for now. Hidden,
        // they take no space beside the new ones.
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    auto *row = static_cast<QHBoxLayout *>(m_row->layout());
    for (const ComposerAttachment &file : files) {
        // The callbacks outlive the caller's list, so they capture a copy of the id and not the
        // entry.
        const QString id = file.id;
        auto *chip = new FileChip(
            file, m_retryText,
            [this, id] {
                if (m_onRemove)
                    m_onRemove(id);
            },
            [this, id] {
                if (m_onRetry)
                    m_onRetry(id);
            },
            m_row);
        // The last index is the stretch's. Old chips awaiting deletion still count but lie before
        // it: with two of them the count is 3, and the first new chip goes in at 2.
        row->insertWidget(row->count() - 1, chip);
        m_chips.append(chip);
    }
}

} // namespace tavrin

#include "moc_composer_file_chips.cpp"
