/*
 * Keeps a round lock button placed on the right side of a file card and decides which files get
 * one. The toggle is a child of its card and also filters the card's events, so a resize or layout
 * request runs place() again. The lock state is fixed at construction, so showing the other state
 * takes a new toggle.
 */
#include "features/chat/presentation/composer/spotlight_lock_toggle.h"

#include "shared/document_views/document_kind.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {
/// Room the card keeps at its right for its own cross.
constexpr int kSpotlightLockCrossRoom = 30;
} // namespace

SpotlightLockToggle::SpotlightLockToggle(bool locked, std::function<void()> onTap, QWidget *card)
    : KitTapTarget(std::move(onTap), card)
    , m_locked(locked)
{
    setObjectName(u"composerSpotlightLock"_s);
    setFixedSize(kSide, kSide);
    setCheckable(false);
    // card must not be null: it is used here without a check.
    card->installEventFilter(this);
    themeController().bind(this, [this](const AppTheme &) { update(); });
    place();
}

void SpotlightLockToggle::place()
{
    const QWidget *card = parentWidget();
    if (!card)
        return;
    // A card 300 wide and 48 high puts the toggle at x = 300 - 30 - 28 = 242 and y = 10. A card
    // too small for it gives 0, not a negative place.
    move(std::max(0, card->width() - kSpotlightLockCrossRoom - kSide),
         std::max(0, (card->height() - kSide) / 2));
    raise();
}

bool SpotlightLockToggle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        place();
    return KitTapTarget::eventFilter(watched, event);
}

void SpotlightLockToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme &t = theme();
    const QColor brand = t.brandAccent();
    paintDisc(painter, m_locked ? brand : AppColors::transparent(),
              m_locked ? u":/assets/svgs/padlock_icon.svg"_s
                       : u":/assets/svgs/lock_open_icon.svg"_s,
              14, m_locked ? AppColors::white() : brand);
    painter.setPen(QPen(brand, 1.5));
    painter.setBrush(Qt::NoBrush);
    // The inset is half the 1.5-pixel pen, so the ring isn't cut off at the widget's edge.
    painter.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
}

bool composerOffersSpotlightLock(bool confidentialConversation, const UploadedFile &file)
{
    if (!confidentialConversation)
        return false;
    // The view points into file.fileName without a copy; a missing name is passed on as nullopt.
    const std::optional<QStringView> name =
        file.fileName ? std::optional<QStringView>(*file.fileName) : std::nullopt;
    return resolveDocumentKind(name, file.filePath) == DocumentKind::Pdf;
}

} // namespace tavrin

#include "moc_spotlight_lock_toggle.cpp"
