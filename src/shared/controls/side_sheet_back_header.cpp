/*
 * Lays out a back button, a stretching title and an optional badge in one row, and paints the rule
 * below them itself. The texts and the theme reach it by different ways: the language binding
 * renames the back button, the view binding restyles the title, and the rule reads its colour at
 * each paint. Back runs the given callback or, if there is none, pops the route that holds this
 * header.
 */
#include "shared/controls/side_sheet_back_header.h"

#include "l10n/app_localizations.h"
#include "shared/controls/control_metrics.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

SideSheetBackHeader::SideSheetBackHeader(std::optional<QString> title, std::function<void()> onBack,
                                         QWidget *badge, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"sideSheetBackHeader"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, theme().spacing.xxs);
    auto *row = new QHBoxLayout;
    row->setSpacing(controlMetrics().backGap);
    auto *back = new IconTapButton(u"assets/svgs/chevron_left_icon.svg"_s,
                                   controlMetrics().backIcon, std::nullopt, this);
    back->setObjectName(u"backButton"_s);
    connect(back, &QAbstractButton::clicked, this, [this, onBack = std::move(onBack)] {
        if (onBack) {
            onBack();
            return;
        }
        // Looked up at each click, so the header may be built before it is placed under a
        // navigator. If none is found, the click does nothing.
        if (Navigator *nav = Navigator::of(this))
            nav->popRoute(nav->routeOf(this));
    });
    bindKitTexts(
        back, [back](const AppLocalizations &l10n) { back->setAccessibleName(l10n.uiKitBack()); });
    row->addWidget(back);
    m_title =
        kitLabel(title.value_or(QString()), theme().text.titleMedium.withWeight(QFont::DemiBold),
                 theme().colors.primaryText, this);
    m_title->setObjectName(u"sheetTitle"_s);
    m_title->setWordWrap(false);
    // The stretch gives the title the spare width, which keeps the badge at the right end.
    row->addWidget(m_title, 1);
    if (badge)
        row->addWidget(badge);
    // Joining the column makes the row's widgets children of this header, so a badge passed in is
    // deleted with it.
    column->addLayout(row);
    // The title takes the theme's colour again when the theme changes.
    m_binding = bindView(this, [this] {
        const AppTheme &t = theme();
        m_title->setFont(t.font(t.text.titleMedium.withWeight(QFont::DemiBold)));
        QPalette palette = m_title->palette();
        palette.setColor(QPalette::WindowText, t.colors.primaryText);
        m_title->setPalette(palette);
        // The rule's colour is read while painting, so a theme change needs a repaint too.
        update();
    });
}

SideSheetBackHeader::~SideSheetBackHeader() = default;

void SideSheetBackHeader::setTitle(const QString &title)
{
    m_title->setText(title);
}

void SideSheetBackHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 1.5 px pen centred 0.75 px above the bottom stays inside the widget: at height 40 it
    // covers 38.5 to 40.
    p.setPen(QPen(theme().colors.tintedDivider, 1.5));
    p.drawLine(QPointF(0, height() - 0.75), QPointF(width(), height() - 0.75));
}

} // namespace tavrin

#include "moc_side_sheet_back_header.cpp"
