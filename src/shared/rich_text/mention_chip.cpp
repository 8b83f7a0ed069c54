#include "shared/rich_text/mention_chip.h"

#include "shared/images/common_cached_avatar.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <optional>

namespace tavrin {

namespace {

// Outer margin left and right, inner spacing, avatar and gap of the person pill.
constexpr qreal kOuterMargin = 1;
constexpr qreal kPadX = 8;
constexpr qreal kPersonPadY = 3;
constexpr qreal kKeywordPadY = 4;
constexpr qreal kAvatarRadius = 9;
constexpr qreal kAvatarGap = 4;
constexpr qreal kKeywordRadius = 5;
constexpr qsizetype kMeasuredChipNames = 512;

// The chip font's metrics and the names measured with it, made again only
// when the font changes: a layout asks every chip its size, building a font's
// metrics costs more than the chip, and a document names the same people often.
struct ChipMeasures {
    QFont font;
    std::optional<QFontMetricsF> metrics;
    QHash<QString, qreal> widths;
};

ChipMeasures &chipMeasures()
{
    static ChipMeasures measures;
    const QFont font = MentionChipSpan::font();
    if (!measures.metrics || font != measures.font) {
        measures.font = font;
        measures.metrics.emplace(font);
        measures.widths.clear();
    }
    return measures;
}

qreal nameWidth(const QString &name)
{
    ChipMeasures &measures = chipMeasures();
    if (const auto known = measures.widths.constFind(name); known != measures.widths.cend())
        return *known;
    if (measures.widths.size() >= kMeasuredChipNames)
        measures.widths.clear();
    return *measures.widths.insert(name, std::ceil(measures.metrics->horizontalAdvance(name)));
}

qreal textHeight()
{
    return std::ceil(chipMeasures().metrics->height());
}

} // namespace

QFont MentionChipSpan::font()
{
    const AppTheme &current = theme();
    return current.unscaledFont(current.text.caption.withWeight(QFont::Medium));
}

QSizeF MentionChipSpan::personSize(const QString &name)
{
    const qreal inner = qMax(kAvatarRadius * 2, textHeight());
    return {kOuterMargin * 2 + kPadX * 2 + kAvatarRadius * 2 + kAvatarGap + nameWidth(name),
            inner + kPersonPadY * 2};
}

QSizeF MentionChipSpan::keywordSize(const QString &name)
{
    return {kOuterMargin * 2 + kPadX * 2 + nameWidth(name), textHeight() + kKeywordPadY * 2};
}

qreal MentionChipSpan::centredTop(qreal lineTop, qreal lineHeight, qreal chipHeight)
{
    return lineTop + (lineHeight - chipHeight) / 2;
}

void paintMentionChip(QPainter &painter, const QRectF &rect, const QString &name, bool own,
                      const AppTheme &theme)
{
    const AppColors::MentionChipColors colors = AppColors::mentionChip(theme.isDark());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = rect.adjusted(kOuterMargin, 0, -kOuterMargin, 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(own ? colors.ownFill : colors.fill);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

    const QRectF avatar(pill.left() + kPadX, pill.center().y() - kAvatarRadius, kAvatarRadius * 2,
                        kAvatarRadius * 2);
    painter.setBrush(colors.letterFill);
    painter.drawEllipse(avatar);
    QFont letterFont = MentionChipSpan::font();
    // The initial is as tall as its circle's radius.
    letterFont.setPixelSize(int(kAvatarRadius));
    painter.setFont(letterFont);
    painter.setPen(colors.letterText);
    painter.drawText(avatar, Qt::AlignCenter, CommonCachedAvatar::initialOf(name));

    painter.setFont(MentionChipSpan::font());
    painter.setPen(own ? colors.ownText : colors.text);
    const QRectF text(avatar.right() + kAvatarGap, pill.top(),
                      pill.right() - kPadX - avatar.right() - kAvatarGap, pill.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name);
    painter.restore();
}

void paintKeywordChip(QPainter &painter, const QRectF &rect, const QString &name,
                      const AppTheme &theme)
{
    const AppColors::MentionChipColors colors = AppColors::mentionChip(theme.isDark());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect.adjusted(kOuterMargin, 0, -kOuterMargin, 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.fill);
    painter.drawRoundedRect(box, kKeywordRadius, kKeywordRadius);
    painter.setFont(MentionChipSpan::font());
    painter.setPen(colors.text);
    painter.drawText(box.adjusted(kPadX, 0, -kPadX, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
    painter.restore();
}

MentionChip::MentionChip(QString name, std::optional<QString> profile, bool own, QWidget *parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_profile(std::move(profile))
    , m_own(own)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

QSize MentionChip::sizeHint() const
{
    return MentionChipSpan::personSize(m_name).toSize();
}

void MentionChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintMentionChip(painter, QRectF(rect()), m_name, m_own, theme());
}

KeywordChip::KeywordChip(QString name, QWidget *parent)
    : QWidget(parent)
    , m_name(std::move(name))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

QSize KeywordChip::sizeHint() const
{
    return MentionChipSpan::keywordSize(m_name).toSize();
}

void KeywordChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintKeywordChip(painter, QRectF(rect()), m_name, theme());
}

} // namespace tavrin

#include "moc_mention_chip.cpp"
