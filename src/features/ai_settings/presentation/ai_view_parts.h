#pragma once

#include "shared/theme/text_style.h"

#include <QCoroTask>

#include <QString>

#include <functional>

#include <QColor>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QHBoxLayout;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class ProviderContainer;

namespace ai_view {

/// A label kept in a text role and the primary text colour across theme changes.
[[nodiscard]] QLabel *text(const QString &text, TextStyle style, QWidget *parent);
/// A wrapping label in the hint colour.
[[nodiscard]] QLabel *hint(const QString &text, QWidget *parent);
/// A section heading of the AI pages: the brand colour in the light theme.
[[nodiscard]] QLabel *heading(const QString &text, QWidget *parent);
/// A first load that failed: its text and "Retry". Nothing is offered that
/// could pass for the company's real setup.
[[nodiscard]] QWidget *retryPanel(const QString &message, std::function<void()> retry,
                                  QWidget *parent);
/// A close mark that closes the route the widget lies in.
[[nodiscard]] QWidget *closeButton(QWidget *parent);
/// The "Successful" notice with its message; completes when it is closed.
[[nodiscard]] QCoro::Task<> showSuccessDialog(QWidget *context, QString message);
/// Opens a provider's console page in the browser; an empty link does nothing.
void openLink(const QString &url);
/// Whether the window of `widget` counts as desktop-sized.
[[nodiscard]] bool isWide(const QWidget *widget);

/// A rounded card on the surface colour with a hairline border (the accent
/// while `setHighlighted`); a tap runs `onTap` when given.
class Card : public QWidget {
public:
    explicit Card(std::function<void()> onTap = {}, QWidget *parent = nullptr);
    void setHighlighted(bool highlighted);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
    bool m_highlighted = false;
};

/// Lays a sheet out: the close mark, then `list` (its entries `gap` apart)
/// scrolling below; the list's layout.
[[nodiscard]] QVBoxLayout *sheetFrame(QWidget *sheet, QWidget *list, int gap);
/// Shows why a key was not saved: the service's text, or the invalid-key text.
void showKeyRefusal(QWidget *context, const QString &message);
/// Paints a sheet's surface.
void paintSheetSurface(QWidget *sheet);
/// A sheet built with `context`'s texts, then taken out of it for a presenter.
template <class Sheet>
[[nodiscard]] QWidget *detachedSheet(ProviderContainer &container, QWidget *context)
{
    auto *sheet = new Sheet(container, context);
    sheet->setParent(nullptr);
    return sheet;
}
/// Paints a settings page's ground, as the settings hub does, so its texts
/// never stand on another theme's background.
void paintPageGround(QWidget *page);
/// Lays a settings page out: its own bar titled `title` when not embedded,
/// then the column the page renders into.
[[nodiscard]] QVBoxLayout *pageFrame(QWidget *page, bool embedded, const QString &title);
/// Replaces the page's rendered body with an empty one in `content`; its layout.
[[nodiscard]] QVBoxLayout *freshBody(QWidget *&body, QVBoxLayout *content, QWidget *page);
/// Before a first list came: the spinner while it loads, else the retry
/// panel. True when one of them was shown (the page shows nothing else).
[[nodiscard]] bool showFirstLoad(QVBoxLayout *layout, QWidget *body, bool hasData, bool loading,
                                 std::function<void()> retry);
/// A page's "Connect": a `fraction` of a wide window at the right, else full width.
void addConnectButton(QVBoxLayout *layout, QWidget *page, qreal fraction, const QString &name,
                      std::function<void()> open);
/// A connected key's card: icon and name, "API Key", then a row with the
/// masked key (named `keyName`); the row is returned for the card's actions.
[[nodiscard]] QHBoxLayout *keyCard(QWidget *card, const QString &icon, const QString &name,
                                   const QString &masked, const QString &keyName);
/// The linked or unlinked mark of a provider.
[[nodiscard]] QWidget *linkMark(bool linked, int side, QWidget *parent);
/// Shows a sheet from the right at `wideFraction` of a wide window, else from
/// the bottom; completes when it closes.
[[nodiscard]] QCoro::Task<> showAdaptiveSheet(QWidget *sheet, QWidget *context, qreal wideFraction,
                                              std::optional<QColor> narrowColor = std::nullopt);

} // namespace ai_view

} // namespace tavrin
