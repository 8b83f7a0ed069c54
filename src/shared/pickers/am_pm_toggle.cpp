/*
 * Draws two stacked halves on a rounded background and reports which one the user picks. A tap or
 * key on a half runs its callback, which emits chosen but leaves the highlight alone. The
 * highlight moves when setIsAm is called, and that sets both halves together so that exactly one
 * is active.
 */
#include "shared/pickers/am_pm_toggle.h"
#include "shared/pickers/picker_metrics.h"

#include "shared/pickers/month_switcher.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// One half: 36 × 30, radius 6.
class AmPmHalf final : public QWidget {
public:
    AmPmHalf(QString text, std::function<void()> onTap)
        : m_text(std::move(text))
        , m_onTap(std::move(onTap))
    {
        setFixedSize(pickerMetrics().amPmButton);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(m_text);
    }
    void setActive(bool active)
    {
        m_active = active;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The outline appears only on the half with the keyboard focus; the fill shows the active
        // half, so the two states can be seen apart.
        p.setPen(hasFocus() ? QPen(t.colors.brand, 1) : QPen(Qt::NoPen));
        p.setBrush(m_active ? AppColors::brandLight() : AppColors::transparent());
        // The half-pixel inset centres the 1 px outline on whole pixels and keeps it inside the
        // widget: a 36 × 30 half gets a 35 × 29 rectangle starting at 0.5, 0.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.setPen(m_active ? AppColors::white() : t.colors.primaryText);
        p.setFont(t.font(t.text.caption.withWeight(QFont::DemiBold)));
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The choice counts on release, so dragging off the half before letting go cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
            event->key() == Qt::Key_Enter) {
            m_onTap();
            return;
        }
        // Other keys go to the base class, which leaves them unaccepted so that a parent can
        // handle them.
        QWidget::keyPressEvent(event);
    }

private:
    QString m_text;
    std::function<void()> m_onTap;
    bool m_active = false;
};

} // namespace

AmPmToggle::AmPmToggle(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"amPmToggle"_s);
    // The two texts are the same in every language.
    auto *am = new AmPmHalf(u"AM"_s, [this] { emit chosen(true); });
    am->setObjectName(u"amButton"_s);
    auto *pm = new AmPmHalf(u"PM"_s, [this] { emit chosen(false); });
    pm->setObjectName(u"pmButton"_s);
    m_am = am;
    m_pm = pm;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(SpacingTokens::all(theme().spacing.xs));
    column->setSpacing(0);
    column->addWidget(am);
    column->addWidget(pm);
    // Needs both halves to exist; it brings their highlight in line with the initial AM state.
    setIsAm(true);
    // Painting reads the theme afresh each time, so a repaint is enough to take on new colours.
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

AmPmToggle::~AmPmToggle() = default;

void AmPmToggle::setIsAm(bool isAm)
{
    m_isAm = isAm;
    // The members are plain QWidget pointers because the half's type is local to this source; the
    // casts hold since the constructor stores nothing else in them.
    static_cast<AmPmHalf *>(m_am)->setActive(isAm);
    static_cast<AmPmHalf *>(m_pm)->setActive(!isAm);
}

void AmPmToggle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(pickerCellFill(theme()));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

} // namespace tavrin

#include "moc_am_pm_toggle.cpp"
