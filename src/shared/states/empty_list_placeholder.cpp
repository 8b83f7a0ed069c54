/*
 * Shows an empty list as a message, an optional button and a stack of ghost rows below them. The
 * constructor builds the column once, and the rows get the height that is left over. GhostRows
 * draws into an off-screen image first, because its fade has to act on the rows alone and not on
 * what lies behind the widget. On a theme change the rows repaint, while the message gets a new
 * text colour.
 */
#include "shared/states/empty_list_placeholder.h"

#include "shared/controls/common_button.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kGhostAvatar = 40;
constexpr int kGhostTrailing = 20;
constexpr int kGhostPadH = 16;
// The space between the message or button and the first row, not padding inside a row.
constexpr int kGhostPadV = 6;
constexpr qreal kGhostRightOpacity = 0.3;

// Sixteen ghost rows painted in one pass, clipped to the space they get.
class GhostRows final : public QWidget {
public:
    explicit GhostRows(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"ghostRows"_s);
        // With the vertical policy ignored the layout disregards the size hint, so the widget
        // takes whatever height is left and paintEvent draws only the rows that fit.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        themeController().bind(this, [this](const AppTheme &) { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        // The image is sized in physical pixels, and the ratio set next lets the painter work in
        // logical ones: a 300 × 200 widget at ratio 2 gets a 600 × 400 image.
        QImage layer(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(devicePixelRatioF());
        layer.fill(Qt::transparent);
        {
            QPainter p(&layer);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            const QColor shape = t.colors.tintedSurface;
            const int rowH = EmptyListPlaceholder::kGhostRowHeight;
            for (int i = 0; i < EmptyListPlaceholder::kGhostRowCount; ++i) {
                // A one-pixel divider follows each row, so rows start at 0, 53, 106 and so on; all
                // sixteen need 848 pixels.
                const int top = i * (rowH + 1);
                if (top > height())
                    break;
                const qreal cy = top + rowH / 2.0;
                p.setBrush(shape);
                p.drawEllipse(QPointF(kGhostPadH + kGhostAvatar / 2.0, cy), kGhostAvatar / 2.0,
                              kGhostAvatar / 2.0);
                const qreal x = kGhostPadH + kGhostAvatar + 10;
                // The two bars lie evenly around the row's centre: in the first row, with its
                // centre at 26, they cover 16 to 22 and 30 to 36.
                p.drawRoundedRect(QRectF(x, cy - 10, 124, 6), 3, 3);
                p.drawRoundedRect(QRectF(x, cy + 4, 56, 6), 3, 3);
                p.drawEllipse(QPointF(width() - kGhostPadH - kGhostTrailing / 2.0, cy),
                              kGhostTrailing / 2.0, kGhostTrailing / 2.0);
                p.fillRect(QRectF(0, top + rowH, width(), 1), t.scheme.surface);
            }
            // Fade from fully visible at the left to 30 % at the right.
            QLinearGradient mask(0, 0, width(), 0);
            // Destination-in uses only the mask's alpha, so black never shows; halfway across, the
            // rows keep 65 % of their opacity.
            mask.setColorAt(0, AppColors::black());
            QColor faint = AppColors::black();
            faint.setAlphaF(kGhostRightOpacity);
            mask.setColorAt(1, faint);
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.fillRect(rect(), mask);
        }
        QPainter(this).drawImage(0, 0, layer);
    }
};

} // namespace

EmptyListPlaceholder::EmptyListPlaceholder(const QString &message, CommonButton *action,
                                           QWidget *parent)
    : QWidget(parent)
    , m_message(kitLabel(message, theme().text.caption.withWeight(QFont::DemiBold),
                         theme().scheme.onSurface, this))
    , m_ghosts(new GhostRows(this))
{
    setObjectName(u"emptyListPlaceholder"_s);
    m_message->setObjectName(u"emptyListMessage"_s);
    m_message->setAlignment(Qt::AlignCenter);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, theme().spacing.lg, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_message);
    // Without a button its spacing is left out too. With one, the layout makes this widget its
    // parent, and so its owner.
    if (action) {
        column->addSpacing(theme().spacing.md);
        column->addWidget(action, 0, Qt::AlignHCenter);
    }
    column->addSpacing(kGhostPadV);
    column->addWidget(m_ghosts, 1);
    // Decoration only: painted, with no text or role for screen readers.
    m_ghosts->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ghosts->setFocusPolicy(Qt::NoFocus);
    themeController().bind(this, [this](const AppTheme &t) {
        QPalette pal = m_message->palette();
        // Only this role is replaced, so the rest of the label's palette stays as it was.
        pal.setColor(QPalette::WindowText, t.scheme.onSurface);
        m_message->setPalette(pal);
    });
}

EmptyListPlaceholder::~EmptyListPlaceholder() = default;

void EmptyListPlaceholder::setMessage(const QString &message)
{
    m_message->setText(message);
}

} // namespace tavrin

#include "moc_empty_list_placeholder.cpp"
