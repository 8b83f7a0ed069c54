#pragma once

#include "features/chat/domain/chat_message.h"
#include "shared/states/view_binding.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

QT_BEGIN_NAMESPACE
class QGraphicsBlurEffect;
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class CommonCachedImage;
class ProviderContainer;

/// What an image of a message is shown with.
struct ImageMessageOptions {
    Attachment attachment;
    bool isMe = false;
    /// None outside a conversation (memories, the assistant's answers).
    std::optional<QString> slug;
    bool editAllowed = false;
    std::optional<qint64> autoDeleteSeconds;
    std::optional<QString> messageId;
    /// The message's images in order; may be empty.
    QList<Attachment> galleryImages;
    /// Fills one tile of a mosaic: no chips, no size memo.
    bool tile = false;
};

/// An image of a message: the preview covering its box (at most 280 high),
/// chips for the size, a saved copy and "open in full", and a tap that opens
/// the viewer. A received disappearing image stays blurred until its clock
/// runs; it opens only once the service has started that clock, and says why
/// (with a retry) when it could not be started.
class ImageMessageWidget final : public QWidget {
    Q_OBJECT
public:
    ImageMessageWidget(ProviderContainer &container, ImageMessageOptions options,
                       QWidget *parent = nullptr);
    ~ImageMessageWidget() override;

    static constexpr int kMaxHeight = 280;

    [[nodiscard]] bool isClocked() const;
    [[nodiscard]] bool isVeiled() const { return m_veiled; }
    /// Set while the clock could not be started; the veil stays.
    [[nodiscard]] bool showsClockFailure() const;
    [[nodiscard]] CommonCachedImage *image() const { return m_image; }
    /// The tap: starts the clock first where one applies, then the viewer.
    QCoro::Task<> openViewer();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return m_options.tile; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void placeChildren();

    ProviderContainer &m_container;
    ImageMessageOptions m_options;
    CommonCachedImage *m_image = nullptr;
    QGraphicsBlurEffect *m_blur = nullptr;
    QWidget *m_chips;
    QWidget *m_sizeChip = nullptr;
    QWidget *m_folderChip = nullptr;
    QWidget *m_fullChip = nullptr;
    QWidget *m_notice;
    QLabel *m_noticeText;
    bool m_veiled = false;
    bool m_starting = false;
    ViewBinding m_binding;
};

/// Several images of one message as one block of tiles (the hero, the quad,
/// the hero with balanced rows); one image is a plain image view.
class ImageAttachmentMosaic final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QList<Attachment> images;
        bool isMe = false;
        std::optional<QString> slug;
        std::optional<QString> messageId;
        std::optional<qint64> autoDeleteSeconds;
        bool editAllowed = false;
    };

    ImageAttachmentMosaic(ProviderContainer &container, Options options, QWidget *parent = nullptr);
    ~ImageAttachmentMosaic() override;

    [[nodiscard]] QList<ImageMessageWidget *> tiles() const { return m_tiles; }
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Options m_options;
    QList<ImageMessageWidget *> m_tiles;
};

} // namespace tavrin
