#pragma once

#include "shared/message_body/delta_content_inputs.h"
#include "shared/message_body/link_segments.h"
#include "utils/mention/mention_tokens.h"

#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace tavrin {

class AppTheme;

/// A span of positions in a layout's text (`DeltaContentLayout::text`),
/// `start` inclusive, `end` exclusive, in either order.
struct DeltaTextRange {
    int start = 0;
    int end = 0;

    [[nodiscard]] int from() const { return start < end ? start : end; }
    [[nodiscard]] int to() const { return start < end ? end : start; }
    [[nodiscard]] bool isEmpty() const { return start == end; }
    bool operator==(const DeltaTextRange &) const = default;
};

/// A link of a laid-out body: a detected address or a delta link whose scheme
/// may be opened.
struct DeltaLinkArea {
    LinkKind kind = LinkKind::Url;
    /// The characters shown (copied as they are).
    QString text;
    /// What opening it launches (tel: without blanks, mailto:, the address).
    QUrl target;
    /// The text names another place than the target: opening asks first.
    bool differsFromTarget = false;
    /// False in preview mode: drawn as a link, but not opened.
    bool tappable = true;
    DeltaTextRange range;
    /// One rectangle per line the link covers, relative to the layout's origin.
    QList<QRectF> rects;

    bool operator==(const DeltaLinkArea &) const = default;
};

/// A member or keyword chip of a laid-out body.
struct DeltaChipArea {
    MentionKind kind = MentionKind::User;
    QString id;
    QString name;
    std::optional<QString> avatar;
    /// The signed-in member's own mention (highlighted).
    bool own = false;
    /// The chip's one character in the layout's text.
    int position = 0;
    QRectF rect;

    bool operator==(const DeltaChipArea &) const = default;
};

/// What lies under a point of a laid-out body.
struct DeltaHit {
    enum class Kind : quint8 { None, Link, Mention, Keyword, Text };
    Kind kind = Kind::None;
    /// Into `links()` for a link, into `chips()` for a mention or keyword.
    int index = -1;
    /// The text position nearest the point (for selection), -1 for none.
    int position = -1;

    bool operator==(const DeltaHit &) const = default;
};

/// Gives the pictures of member avatars that are already at hand; none draws
/// the chip's own fallback. Painting never waits for a picture.
class DeltaAvatarSource {
public:
    virtual ~DeltaAvatarSource() = default;
    [[nodiscard]] virtual std::optional<QPixmap> avatar(const QString &url) const = 0;
};

/// What changes from one paint to the next without laying out again.
struct DeltaPaintState {
    std::optional<DeltaTextRange> selection;
    /// Index into `links()` of the link under the pointer, -1 for none.
    int hoveredLink = -1;
    const DeltaAvatarSource *avatars = nullptr;
};

/// One body laid out for one width: immutable once built, shared between
/// the cache and the views that paint it. UI thread only (fonts and, for
/// block-formatted bodies, a text document).
class DeltaContentLayout final {
public:
    /// How the body is shown: plain text (with detected links and chips),
    /// inline rich text from delta operations, or the block-formatted
    /// document (headings, lists, code blocks, quotes, alignment, indents).
    enum class Form : quint8 { Plain, Inline, Block };

    ~DeltaContentLayout();
    DeltaContentLayout(const DeltaContentLayout &) = delete;
    DeltaContentLayout &operator=(const DeltaContentLayout &) = delete;

    /// Lays the body out. `theme` gives fonts and colours; its text scale is
    /// replaced by the key's. Never fails: a body that cannot be read as a
    /// delta is shown as its plain text.
    [[nodiscard]] static std::shared_ptr<const DeltaContentLayout> build(const DeltaLayoutKey &key,
                                                                         const AppTheme &theme);

    [[nodiscard]] const DeltaLayoutKey &key() const;
    [[nodiscard]] Form form() const;
    /// Width used and height, in logical pixels.
    [[nodiscard]] QSizeF size() const;
    [[nodiscard]] int lineCount() const;
    /// Preview mode cut lines away.
    [[nodiscard]] bool isElided() const;
    /// The text shown, each chip one object-replacement character.
    [[nodiscard]] const QString &text() const;
    [[nodiscard]] const QList<DeltaLinkArea> &links() const;
    [[nodiscard]] const QList<DeltaChipArea> &chips() const;

    /// What a copy of the range gives: the text as shown, chips as the
    /// member's name or "#keyword", never a mention token.
    [[nodiscard]] QString copyText(DeltaTextRange range) const;
    [[nodiscard]] QString copyText() const;
    /// The word (or chip, or link) around a position, for double-click.
    [[nodiscard]] DeltaTextRange wordAt(int position) const;

    /// `point` relative to the layout's origin.
    [[nodiscard]] DeltaHit hitTest(QPointF point) const;
    /// Paints with the top-left corner at `origin`. `theme` gives the
    /// selection colour only: everything else was fixed at build.
    void paint(QPainter &painter, QPointF origin, const DeltaPaintState &state,
               const AppTheme &theme) const;

    /// Bytes held, as the cache counts them (an estimate that grows with the
    /// text, the glyphs and the chips).
    [[nodiscard]] std::size_t memoryCost() const;

    struct Data;

private:
    explicit DeltaContentLayout(std::unique_ptr<Data> data);
    std::unique_ptr<Data> d;
};

using DeltaLayoutPtr = std::shared_ptr<const DeltaContentLayout>;

/// Laid-out bodies by key (inputs, environment, width), least recently used
/// first out once the memory cap is passed. One per session, shared by every
/// body view and list; UI thread only.
class DeltaContentLayoutCache final {
public:
    static constexpr std::size_t kDefaultMemoryCap = std::size_t(128) << 20;

    explicit DeltaContentLayoutCache(std::size_t memoryCap = kDefaultMemoryCap);
    ~DeltaContentLayoutCache();
    DeltaContentLayoutCache(const DeltaContentLayoutCache &) = delete;
    DeltaContentLayoutCache &operator=(const DeltaContentLayoutCache &) = delete;

    /// The cached layout of the key, built (with the light or dark theme the
    /// environment names) when missing.
    [[nodiscard]] DeltaLayoutPtr layoutFor(const DeltaLayoutKey &key);
    [[nodiscard]] DeltaLayoutPtr layoutFor(const DeltaContentInputs &inputs,
                                           const DeltaContentEnvironment &environment, int width);

    [[nodiscard]] std::size_t memoryUsed() const;
    [[nodiscard]] std::size_t memoryCap() const;
    [[nodiscard]] int count() const;
    [[nodiscard]] quint64 hits() const;
    [[nodiscard]] quint64 misses() const;
    void clear();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tavrin
