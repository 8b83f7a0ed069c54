/*
 * Displays a recording and passes clicks on, without controlling the recording itself. The owner
 * feeds states into render(), and the buttons call the Actions given at construction; a click
 * changes nothing in the panel until a later render() brings the new phase. m_phase links the
 * parts: render() stores it, the pause button reads it to choose between pausing and resuming, and
 * retranslate() picks the wording by it.
 */
#include "features/meeting_minutes/presentation/recording/live_recording_panel.h"

#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/states/live_recording_waveform.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPen>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kPanelWidth = 320;
// The waveform and the level bars get the same measures, since one takes the other's place in the
// panel.
constexpr int kWaveHeight = 30;
constexpr int kWaveBar = 3;
constexpr int kWaveGap = 3;
constexpr int kButtonHeight = 36;

// The latest input levels as bars, newest on the right.
class LevelBars final : public QWidget {
public:
    using QWidget::QWidget;

    void setLevels(QList<double> levels)
    {
        // Equal levels cause no repaint, so render() can pass them on with every state.
        if (std::ranges::equal(levels, m_levels))
            return;
        m_levels = std::move(levels);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const AppTheme &t = theme();
        painter.setBrush(t.isDark() ? t.scheme.onSurface : t.brandAccent());
        const int pitch = kWaveBar + kWaveGap;
        // As many bars as fit, taken from the end of the list: a width of 296 at a pitch of 6
        // holds 49 bars, so of 60 levels the first 11 are left out.
        const int count = std::min<int>(int(m_levels.size()), width() / pitch);
        const int first = int(m_levels.size()) - count;
        for (int i = 0; i < count; ++i) {
            const qreal level = std::clamp(m_levels.at(first + i), 0.0, 1.0);
            // Silence still shows as a bar 2 pixels high. A level of 0.5 in a height of 30 gives
            // 15, centred from y = 7.5.
            const qreal h = std::max<qreal>(2, level * height());
            QPainterPath bar;
            // Positions count back from the right edge, so the last bar starts one pitch before it
            // and a short list leaves the left side empty.
            bar.addRoundedRect(
                QRectF(width() - (count - i) * pitch, (height() - h) / 2, kWaveBar, h), 1, 1);
            painter.drawPath(bar);
        }
    }

private:
    QList<double> m_levels;
};

} // namespace

QString recordingElapsedText(std::chrono::milliseconds elapsed)
{
    // Whole seconds, rounded down, with negative times shown as zero. 3,725,900 ms become 3725 s
    // and read "1:02:05"; hours are neither padded nor limited.
    const qint64 total = std::max<qint64>(0, elapsed.count() / 1000);
    return u"%1:%2:%3"_s.arg(total / 3600)
        .arg((total / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

LiveRecordingPanel::LiveRecordingPanel(Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(u"liveRecordingPanel"_s);
    setFixedWidth(kPanelWidth);
    const AppTheme &t = theme();
    // Its texts in the theme's colour whatever the window's palette says.
    QPalette colours = palette();
    // The labels are children and inherit this palette, so it need not be set on each of them.
    colours.setColor(QPalette::WindowText, t.scheme.onSurface);
    setPalette(colours);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(t.spacing.md, t.spacing.sm, t.spacing.md, t.spacing.sm);
    column->setSpacing(t.spacing.xs);
    auto *top = new QHBoxLayout();
    m_title = new QLabel(this);
    m_title->setObjectName(u"liveRecordingTitle"_s);
    m_title->setWordWrap(true);
    m_elapsed = new QLabel(recordingElapsedText({}), this);
    m_elapsed->setObjectName(u"liveRecordingElapsed"_s);
    QFont strong = m_elapsed->font();
    strong.setWeight(QFont::DemiBold);
    m_elapsed->setFont(strong);
    top->addWidget(m_title, 1);
    top->addWidget(m_elapsed);
    column->addLayout(top);
    m_waveform = new LiveRecordingWaveform(kWaveHeight, kWaveBar, kWaveGap, this);
    m_waveform->setObjectName(u"liveRecordingWaveform"_s);
    column->addWidget(m_waveform);
    auto *levels = new LevelBars(this);
    levels->setObjectName(u"liveRecordingLevels"_s);
    levels->setFixedHeight(kWaveHeight);
    // Hidden until a state brings levels; render() then swaps it with the waveform.
    levels->hide();
    // Must stay a LevelBars, because render() casts it back without a check.
    m_levels = levels;
    column->addWidget(m_levels);
    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(t.spacing.sm);
    CommonButton::Options pauseLook;
    pauseLook.height = kButtonHeight;
    // The phase is read at the click, so one button serves both directions. If the recording is
    // paused and no resume action was given, the click does nothing; it does not fall back to
    // pausing.
    m_pause = new CommonButton(pauseLook, syncAction([this] {
                                   if (m_phase == LiveRecordingPhase::paused) {
                                       if (m_actions.resume)
                                           m_actions.resume();
                                   } else if (m_actions.pause) {
                                       m_actions.pause();
                                   }
                               }),
                               this);
    m_pause->setObjectName(u"liveRecordingPause"_s);
    CommonButton::Options stopLook;
    stopLook.background = t.scheme.error;
    stopLook.height = kButtonHeight;
    m_stop = new CommonButton(stopLook, syncAction([this] {
                                  if (m_actions.stop)
                                      m_actions.stop();
                              }),
                              this);
    m_stop->setObjectName(u"liveRecordingStop"_s);
    buttons->addWidget(m_pause, 1);
    buttons->addWidget(m_stop, 1);
    column->addLayout(buttons);
    // Comes after the title and both buttons exist, since retranslate() writes to them. Without a
    // scope to bind to, the texts are set once here, otherwise they would stay empty.
    if (LocalizationScope *scope = LocalizationScope::of(this))
        scope->bind(this, [this](const AppLocalizations &) { retranslate(); });
    else
        retranslate();
}

LiveRecordingPanel::~LiveRecordingPanel() = default;

void LiveRecordingPanel::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(t.scheme.outlineVariant, 1));
    painter.setBrush(t.scheme.surface);
    // Inset by half a pixel so that the 1-pixel outline falls on whole pixels inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.radius.md,
                            t.radius.md);
}

void LiveRecordingPanel::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const bool paused = m_phase == LiveRecordingPhase::paused;
    m_title->setText(paused ? l10n.minutesRecordingPaused() : l10n.minutesRecordingLive());
    m_pause->setLabel(paused ? l10n.minutesRecordingResume() : l10n.minutesRecordingPause());
    m_stop->setLabel(l10n.minutesRecordingStop());
}

void LiveRecordingPanel::render(const LiveRecordingState &state)
{
    // Compared before m_phase is overwritten. The translated texts depend on the phase alone, so a
    // state with just a new time or new levels leaves them untouched.
    const bool phaseChanged = state.phase != m_phase;
    m_phase = state.phase;
    m_elapsed->setText(recordingElapsedText(state.elapsed));
    const bool hasLevels = !state.levels.isEmpty();
    // Exactly one of the two is visible: the bars when there are levels to draw, the waveform when
    // there are none.
    m_waveform->setVisible(!hasLevels);
    m_levels->setVisible(hasLevels);
    static_cast<LevelBars *>(m_levels)->setLevels(state.levels);
    // In any other phase the panel may still be on screen, but both buttons are disabled, so
    // neither action can be triggered.
    const bool running =
        state.phase == LiveRecordingPhase::recording || state.phase == LiveRecordingPhase::paused;
    m_pause->setEnabled(running);
    m_stop->setEnabled(running);
    // Runs after m_phase is stored, because retranslate() takes the phase from there.
    if (phaseChanged)
        retranslate();
}

} // namespace tavrin

#include "moc_live_recording_panel.cpp"
