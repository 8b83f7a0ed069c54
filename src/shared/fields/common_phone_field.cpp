/*
 * Wraps one CommonTextField as a phone input: a prefix row with icon, dial code, chevron and rule
 * goes in front, a round flag behind. Two formatters do the filtering inside the wrapped field, so
 * the signals relayed from it carry text that is already cut to digits. The dial code is drawn
 * beside the text and is not part of what text() returns.
 */
#include "shared/fields/common_phone_field.h"

#include "shared/controls/common_svg.h"
#include "shared/fields/common_text_field.h"
#include "shared/fields/field_metrics.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// A one-rule-wide line between the dial code and the number.
class PhoneSeparator final : public QWidget {
public:
    PhoneSeparator()
    {
        // Rounding up keeps a fractional thickness visible: 0.5 becomes 1 pixel, not 0.
        setFixedSize(qCeil(theme().components.dividerThickness), fieldMetrics().dialRuleHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colour is looked up at each paint, so a repaint picks up the current theme; a dark
        // scheme without a valid container colour falls back to its surface.
        const AppTheme &t = theme();
        const QColor c = t.isDark() ? (t.scheme.surfaceContainerHighest.isValid()
                                           ? t.scheme.surfaceContainerHighest
                                           : t.scheme.surface)
                                    : AppColors::neutralFill();
        QPainter(this).fillRect(rect(), c);
    }
};

// The flag, clipped to a circle.
class RoundFlag final : public QWidget {
public:
    explicit RoundFlag(QString asset)
        : m_asset(std::move(asset))
    {
        setFixedSize(theme().iconSize.md, theme().iconSize.md);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addEllipse(QRectF(rect()));
        p.setClipPath(clip);
        CommonSvg::paint(p, QRectF(rect()), m_asset, std::nullopt);
    }

private:
    QString m_asset;
};

// Returns a widget without a parent; it gets one when CommonTextField adds it to its row layout.
QWidget *phonePrefix(const DialCountry &country)
{
    auto *box = new QWidget;
    box->setObjectName(u"phonePrefix"_s);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(theme().spacing.md, 0, theme().spacing.sm, 0);
    // The gaps between the items differ, so each is added by hand below.
    row->setSpacing(0);
    auto *phone = new CommonSvg(u"assets/svgs/phone_icon.svg"_s,
                                QSize(theme().iconSize.md, theme().iconSize.md));
    phone->setAdaptiveColor(true);
    row->addWidget(phone);
    row->addSpacing(fieldMetrics().dialIconGap);
    auto *dial = new QLabel(country.dialCode);
    dial->setObjectName(u"dialCode"_s);
    themeController().bind(dial, [dial](const AppTheme &t) {
        dial->setFont(t.font(t.text.bodyMedium));
        QPalette pal = dial->palette();
        pal.setColor(QPalette::WindowText, t.scheme.onSurface);
        dial->setPalette(pal);
    });
    row->addWidget(dial);
    row->addSpacing(theme().spacing.xxs);
    auto *chevron = new CommonSvg(u"assets/svgs/chevron_down_icon.svg"_s,
                                  QSize(theme().iconSize.sm, theme().iconSize.sm));
    chevron->setAdaptiveColor(true);
    row->addWidget(chevron);
    row->addSpacing(theme().spacing.sm);
    row->addWidget(new PhoneSeparator);
    return box;
}

} // namespace

DialCountry DialCountry::myanmar()
{
    return {u"MM"_s, u"+95"_s, u"assets/svgs/flag_myanmar_circle.svg"_s, 7, 10};
}

// The argument is moved into m_country first, so the body must read m_country and not the
// parameter.
CommonPhoneField::CommonPhoneField(DialCountry country, QString hintText, QWidget *parent)
    : QWidget(parent)
    , m_country(std::move(country))
{
    setObjectName(u"commonPhoneField"_s);
    CommonTextField::Options o;
    o.hintText = std::move(hintText);
    // Digits are filtered before the length is checked, so separators don't count. With a limit of
    // 10, pasting "09-123-4567" (11 characters) gives 9 digits and is accepted; in the reverse
    // order it would be refused.
    o.formatters = {digitsOnlyFormatter(), lengthLimitFormatter(m_country.maxDigits)};
    o.prefix = phonePrefix(m_country);
    o.suffix = new RoundFlag(m_country.flagAsset);
    m_field = new CommonTextField(std::move(o), this);
    // This is a hint to on-screen keyboards; the formatters above enforce the digits.
    m_field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(m_field);
    connect(m_field, &CommonTextField::textChanged, this, &CommonPhoneField::textChanged);
    connect(m_field, &CommonTextField::submitted, this, &CommonPhoneField::submitted);
}

CommonPhoneField::~CommonPhoneField() = default;

QString CommonPhoneField::text() const
{
    return m_field->text();
}

} // namespace tavrin

#include "moc_common_phone_field.cpp"
