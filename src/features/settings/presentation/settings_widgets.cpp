#include "features/settings/presentation/settings_widgets.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kChoiceCardPadding = 14;
constexpr int kChoiceCardIcon = 28;
constexpr qreal kChoiceCardRadius = 10;

} // namespace

ChoiceCard::ChoiceCard(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    themeController().bind(this, [this](const AppTheme &) { updateGeometry(), update(); });
}

void ChoiceCard::setTitle(QString title)
{
    m_title = std::move(title);
    setText(m_title);
    setAccessibleName(m_title);
    updateGeometry();
    update();
}

void ChoiceCard::setDescription(QString description)
{
    m_description = std::move(description);
    updateGeometry();
    update();
}

void ChoiceCard::setIconPath(QString path)
{
    m_iconPath = std::move(path);
    update();
}

void ChoiceCard::setTitleSize(qreal size)
{
    m_titleSize = size;
    updateGeometry();
    update();
}

void ChoiceCard::setPreviewScale(std::optional<qreal> scale)
{
    m_previewScale = scale;
    updateGeometry();
    update();
}

void ChoiceCard::setDimmed(bool dimmed)
{
    m_dimmed = dimmed;
    setEnabled(!dimmed);
    update();
}

qreal ChoiceCard::scale() const
{
    return m_previewScale.value_or(theme().textScaleFactor);
}

int ChoiceCard::heightForWidth(int width) const
{
    const AppTheme &t = theme();
    QFont titleFont = t.font(m_titleSize, QFont::Bold);
    if (m_previewScale)
        titleFont.setPixelSize(qRound(m_titleSize * *m_previewScale));
    const int textLeft = kChoiceCardPadding + (m_iconPath.isEmpty() ? 0 : kChoiceCardIcon + 12);
    const int textWidth = qMax(40, width - textLeft - kChoiceCardPadding - 28);
    int height = QFontMetrics(titleFont)
                     .boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, m_title)
                     .height();
    if (!m_description.isEmpty()) {
        const QFont body = t.font(t.text.caption);
        height +=
            6 + QFontMetrics(body)
                    .boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, m_description)
                    .height();
    }
    return qMax(height, kChoiceCardIcon) + 2 * kChoiceCardPadding;
}

QSize ChoiceCard::sizeHint() const
{
    return {280, heightForWidth(280)};
}

void ChoiceCard::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_dimmed)
        painter.setOpacity(0.5);
    const bool chosen = isChecked();
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(box, kChoiceCardRadius, kChoiceCardRadius);
    painter.fillPath(shape, chosen ? t.colors.accentSurface : t.scheme.surface);
    QPen border(chosen ? t.brandAccent() : t.colors.cardBorder, chosen ? 2 : 1);
    if (hasFocus())
        border.setColor(t.brandAccent());
    painter.setPen(border);
    painter.drawPath(shape);

    int textLeft = kChoiceCardPadding;
    if (!m_iconPath.isEmpty()) {
        CommonSvg::paint(
            painter,
            QRectF(kChoiceCardPadding, kChoiceCardPadding, kChoiceCardIcon, kChoiceCardIcon),
            m_iconPath, std::nullopt);
        textLeft += kChoiceCardIcon + 12;
    }
    // The choice mark: a filled ring when chosen.
    const QRectF mark(width() - kChoiceCardPadding - 18, kChoiceCardPadding, 18, 18);
    painter.setPen(QPen(chosen ? t.brandAccent() : t.colors.fieldBorder, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
    if (chosen) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(t.brandAccent());
        painter.drawEllipse(mark.adjusted(5, 5, -5, -5));
    }

    QFont titleFont = t.font(m_titleSize, QFont::Bold);
    if (m_previewScale)
        titleFont.setPixelSize(qRound(m_titleSize * *m_previewScale));
    const int textWidth = qMax(40, width() - textLeft - kChoiceCardPadding - 28);
    painter.setFont(titleFont);
    painter.setPen(t.colors.primaryText);
    const QRect titleBox = QFontMetrics(titleFont).boundingRect(
        QRect(textLeft, kChoiceCardPadding, textWidth, 10000), Qt::TextWordWrap, m_title);
    painter.drawText(QRect(textLeft, kChoiceCardPadding, textWidth, titleBox.height()),
                     Qt::TextWordWrap, m_title);
    if (!m_description.isEmpty()) {
        painter.setFont(t.font(t.text.caption));
        painter.setPen(t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant
                                                           : t.scheme.onSurface);
        painter.drawText(
            QRect(textLeft, kChoiceCardPadding + titleBox.height() + 6, textWidth, height()),
            Qt::TextWordWrap, m_description);
    }
}

QLabel *settingsSectionLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    bindLabelStyle(label, 12, QFont::DemiBold, [](const AppTheme &t) {
        return t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant : t.scheme.onSurface;
    });
    return label;
}

QLabel *settingsHeading(qreal size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    bindLabelStyle(label, size, QFont::Bold,
                   [](const AppTheme &t) { return t.colors.primaryText; });
    return label;
}

ComingSoonPanel::ComingSoonPanel(std::function<QString(const AppLocalizations &)> title,
                                 std::function<QString(const AppLocalizations &)> subtitle,
                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"comingSoonPanel"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    auto *heading = settingsHeading(18, this);
    heading->setObjectName(u"comingSoonTitle"_s);
    auto *sub = new QLabel(this);
    sub->setWordWrap(true);
    bindLabelStyle(sub, 14, QFont::Normal, [](const AppTheme &t) { return t.colors.primaryText; });
    auto *soon = settingsHeading(16, this);
    soon->setAlignment(Qt::AlignCenter);
    auto *note = new QLabel(this);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    bindLabelStyle(note, 14, QFont::Normal, [](const AppTheme &t) { return t.colors.primaryText; });
    column->addWidget(heading);
    column->addWidget(sub);
    column->addSpacing(16);
    column->addWidget(soon);
    column->addWidget(note);
    column->addStretch(1);
    bindTexts(this, [=](const AppLocalizations &l10n) {
        heading->setText(title(l10n));
        sub->setText(subtitle(l10n));
        soon->setText(l10n.pick(u"Settings Coming Soon"_s, u"ဆက်တင်များ မကြာမီ ရောက်ရှိမည်"_s));
        note->setText(l10n.pick(u"This settings category is under development."_s,
                                u"ဤဆက်တင် အမျိုးအစားကို ဖန်တီးနေဆဲ ဖြစ်သည်။"_s));
    });
}

} // namespace tavrin
