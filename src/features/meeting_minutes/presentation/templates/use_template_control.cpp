/*
 * Lets the user pick a meeting-minute template and shows which state the pick is in. The
 * constructor builds a button, a pill or both, depending on the form, and then ties render() to
 * currentMeetingMinuteTemplateIdProvider. A click only writes this control's template id to that
 * provider; the switch between button and pill follows from the binding, so several controls on
 * the same container agree without knowing of one another. setUsed() feeds the same render(),
 * which is where visibility is decided.
 */
#include "features/meeting_minutes/presentation/templates/use_template_control.h"

#include "core/state/provider_container.h"
#include "features/meeting_minutes/domain/meeting_minute_template_providers.h"
#include "features/meeting_minutes/presentation/meeting_minute_buttons.h"
#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "features/meeting_minutes/presentation/templates/template_library_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kCurrentTemplateIcon = u"assets/svgs/templates/current_template_check_icon.svg"_s;

} // namespace

CurrentTemplatePill::CurrentTemplatePill(bool fillWidth, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"currentTemplatePill"_s);
    // Both policies keep the height at the hint's; only the full-width pill may grow sideways.
    setSizePolicy(fillWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

CurrentTemplatePill::~CurrentTemplatePill() = default;

// Must measure with the same font, icon and gap as paintEvent(), or the text would no longer fit
// its side padding. If the icon were 16 wide, the gap 8, the text 100 and the padding 16, the
// width would be 16 + 8 + 100 + 32 = 156.
QSize CurrentTemplatePill::sizeHint() const
{
    const TemplateLibraryMetrics m;
    const AppTheme &t = theme();
    const QFontMetrics metrics(t.font(m.pillText, QFont::DemiBold));
    const int text = metrics.horizontalAdvance(AppLocalizations::of(this).templatesCurrent());
    return {m.pillIcon.width() + t.spacing.sm + text + 2 * t.spacing.lg, m.pillHeight};
}

void CurrentTemplatePill::paintEvent(QPaintEvent *)
{
    const TemplateLibraryMetrics m;
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), t.radius.md, t.radius.md);
    painter.fillPath(path, t.colors.tintedSurface);
    const QFont font = t.font(m.pillText, QFont::DemiBold);
    const QString text = AppLocalizations::of(this).templatesCurrent();
    const qreal width =
        m.pillIcon.width() + t.spacing.sm + QFontMetricsF(font).horizontalAdvance(text);
    // Centres icon, gap and text as one group. A group of 124 in a pill stretched to 300 starts at
    // 88; at a hinted width of 156 it starts at 16, which is just the padding.
    const qreal left = (this->width() - width) / 2;
    CommonSvg::paint(
        painter, QRectF(QPointF(left, (height() - m.pillIcon.height()) / 2.0), QSizeF(m.pillIcon)),
        kCurrentTemplateIcon, t.colors.primaryText);
    painter.setFont(font);
    painter.setPen(t.colors.primaryText);
    // The rectangle is as wide as the whole group, so it is wider than the text needs; left
    // alignment keeps the text next to the icon.
    painter.drawText(QRectF(left + m.pillIcon.width() + t.spacing.sm, 0, width, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
}

UseTemplateControl::UseTemplateControl(ProviderContainer &container, QString templateId, Form form,
                                       QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_templateId(std::move(templateId))
    , m_form(form)
{
    setObjectName(u"useTemplateControl"_s);
    auto *row = new QHBoxLayout(this);
    const TemplateLibraryMetrics m;
    const int margin = form == Form::BottomBar ? m.barMargin : 0;
    row->setContentsMargins(margin, 0, margin, margin);
    row->setSpacing(0);
    // The text is left empty here because render() sets the label.
    CommonButton::Options options = minuteButtonOptions(QString());
    if (form == Form::BottomBar) {
        options.height = m.barButtonHeight;
        options.fontSize = m.barButtonText;
    } else {
        options.width = m.useButtonWidth;
        options.height = m.useButtonHeight;
        options.fontSize = m.useButtonText;
    }
    if (form != Form::Pill) {
        // The handler changes no widget itself. It reads m_templateId at the time of the click and
        // leaves the redraw to the binding.
        m_button =
            new CommonButton(options, syncAction([this] {
                                 m_container.read(currentMeetingMinuteTemplateIdProvider.notifier())
                                     .setState(m_templateId);
                             }),
                             this);
        m_button->setObjectName(u"useTemplateButton"_s);
        if (form == Form::BottomBar)
            m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(m_button, form == Form::BottomBar ? 1 : 0);
    }
    // Form::Button gets both children, BottomBar only the button and Pill only the pill, which is
    // why render() checks each pointer for null.
    if (form != Form::BottomBar) {
        m_pill = new CurrentTemplatePill(form == Form::Pill, this);
        row->addWidget(m_pill, form == Form::Pill ? 1 : 0);
    }
    // Bound last, since render() relies on m_button and m_pill having their final values.
    m_binding = bindView(
        this, m_container, [this] { render(); }, currentMeetingMinuteTemplateIdProvider);
}

UseTemplateControl::~UseTemplateControl() = default;

// False while no template is chosen, because the optional is then empty.
bool UseTemplateControl::isCurrent() const
{
    const std::optional<QString> &current =
        m_container.read(currentMeetingMinuteTemplateIdProvider);
    return current && *current == m_templateId;
}

// For the two narrow forms visibility comes from comparing two flags: BottomBar gives true !=
// current, so it shows while the template is not chosen, and Pill gives false != current, so it
// shows once it is. The Button form stays visible while used, as one of its two children is shown
// in either state.
void UseTemplateControl::render()
{
    const bool current = isCurrent();
    if (m_button) {
        m_button->setLabel(AppLocalizations::of(this).templatesUse());
        m_button->setVisible(!current);
    }
    if (m_pill) {
        m_pill->setVisible(current);
        m_pill->update();
    }
    // The bar and the pill take no room while they show nothing.
    setVisible(m_used && (m_form == Form::Button || (m_form == Form::BottomBar) != current));
}

// Goes through render() so that being used and being current are weighed together; calling
// setVisible() from outside would be undone by the next render.
void UseTemplateControl::setUsed(bool used)
{
    m_used = used;
    render();
}

TemplatePanelDivider::TemplatePanelDivider(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"templatePanelDivider"_s);
    setFixedWidth(TemplateLibraryMetrics{}.rule);
}

TemplatePanelDivider::~TemplatePanelDivider() = default;

void TemplatePanelDivider::paintEvent(QPaintEvent *)
{
    // The temporary painter ends at the semicolon, so painting is finished before the handler
    // returns.
    QPainter(this).fillRect(rect(), theme().colors.border);
}

} // namespace tavrin

#include "moc_use_template_control.cpp"
