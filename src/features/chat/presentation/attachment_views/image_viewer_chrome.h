#pragma once

#include "core/state/subscription.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/expiring_message.h"
#include "features/chat/presentation/attachment_views/attachment_view_rules.h"
#include "features/chat/presentation/attachment_views/viewer_tween.h"
#include "shared/controls/kit_tap_target.h"
#include "shared/states/view_binding.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QLabel;
class QScrollArea;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;
class ViewerZoom;

/// The viewer's round button: a disc in the chrome fill around a glyph in the
/// chrome tint; 35 % and no taps while it has no action.
class ViewerRoundButton final : public KitTapTarget {
    Q_OBJECT
public:
    enum class Glyph : quint8 { Svg, ZoomIn, ZoomOut };

    ViewerRoundButton(Glyph glyph, QString svg, QSizeF glyphSize, bool tinted,
                      QWidget *parent = nullptr);
    ~ViewerRoundButton() override;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph m_glyph;
    QString m_svg;
    QSizeF m_glyphSize;
    bool m_tinted;
    ViewBinding m_binding;
};

/// The row at the viewer's top right: zoom (desktop), rotate, edit, the busy
/// pill or the folder or the download button, and close.
class ImageViewerActionBar final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        Attachment attachment;
        std::optional<QString> slug;
        bool editAllowed = false;
        std::optional<QString> expiringMessageId;
        /// Closes the viewer.
        std::function<void()> close;
    };

    ImageViewerActionBar(ProviderContainer &container, Options options, QWidget *parent = nullptr);
    ~ImageViewerActionBar() override;

    /// The zoom of the image shown now (none while nothing is shown).
    void setZoom(ViewerZoom *zoom);
    /// Re-reads the zoom buttons' enabled state after a zoom change.
    void zoomChanged();
    void setOptions(Options options);
    /// The download flow (also the download button's action).
    QCoro::Task<> downloadImage();
    /// The edit flow: a local copy handed to the conversation's composer.
    QCoro::Task<> editImage();

    /// The busy text shown, none without one.
    [[nodiscard]] std::optional<QString> busyText() const;

private:
    void render();
    void listenToOutcomes();
    [[nodiscard]] bool canEdit() const;

    ProviderContainer &m_container;
    Options m_options;
    ViewerZoom *m_zoom = nullptr;
    QHBoxLayout *m_row;
    ViewerRoundButton *m_zoomOut;
    ViewerRoundButton *m_zoomIn;
    ViewerRoundButton *m_rotate;
    ViewerRoundButton *m_edit;
    QWidget *m_busyPill;
    QLabel *m_busyLabel;
    ViewerRoundButton *m_folder;
    ViewerRoundButton *m_download;
    ViewerRoundButton *m_close;
    std::optional<QString> m_busyText;
    Subscription m_outcomes;
    ViewBinding m_binding;
};

/// The countdown of a disappearing image: a bar that follows the remaining
/// fraction (red below 0.3, amber below 0.6, blue above, by the value shown)
/// and the time left. Each tick aims the bar one second ahead and glides it
/// there over that second on the container's clock, so it moves smoothly
/// between ticks.
class ImageViewerCountdownBar final : public QWidget {
    Q_OBJECT
public:
    ImageViewerCountdownBar(ProviderContainer &container, QString slug, QString messageId,
                            QWidget *parent = nullptr);
    ~ImageViewerCountdownBar() override;

    /// The value the bar shows now (none while no running clock applies).
    [[nodiscard]] std::optional<double> shownFraction() const;
    /// The value it glides to (the remaining fraction a second after the tick).
    [[nodiscard]] std::optional<double> targetFraction() const;
    [[nodiscard]] attachment_rules::CountdownBand band() const;
    [[nodiscard]] QString label() const { return m_label; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();

    ProviderContainer &m_container;
    QString m_slug;
    QString m_messageId;
    std::optional<ExpiringMessage> m_clock;
    QString m_label;
    ViewerTween m_glide;
    ViewBinding m_binding;
};

/// The strip of thumbnails under a pager of two or more images. A new current
/// page scrolls into the middle over 200 ms on the container's clock.
class ImageViewerStrip final : public QWidget {
    Q_OBJECT
public:
    ImageViewerStrip(ProviderContainer &container, std::function<void(int)> select,
                     QWidget *parent = nullptr);
    ~ImageViewerStrip() override;

    void setPages(const QList<Attachment> &pages, int current);
    [[nodiscard]] int current() const { return m_current; }
    [[nodiscard]] QSize sizeHint() const override;
    /// The strip's scroll offset now, and where it goes to show the current page.
    [[nodiscard]] int scrollOffset() const;
    [[nodiscard]] int scrollTarget() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyScroll();

    ProviderContainer &m_container;
    std::function<void(int)> m_select;
    QList<Attachment> m_pages;
    QList<QWidget *> m_thumbs;
    QWidget *m_content;
    QScrollArea *m_scroll;
    int m_current = -1;
    int m_scrollFrom = 0;
    ViewerTween m_reveal;
};

} // namespace tavrin
