#pragma once

// The body's text document, built from its inputs: the module's own step
// between the inputs and a laid-out body.

#include "shared/message_body/delta_content_layout.h"

#include <QObject>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextObjectInterface>

#include <memory>

namespace tavrin {

class AppTheme;

struct DeltaBodyChip {
    MentionKind kind = MentionKind::User;
    QString id;
    QString name;
    std::optional<QString> avatar;
    bool own = false;
    /// The chip itself, without the inset.
    QSizeF size;
    qreal inset = 0;
    int position = 0;
};

struct DeltaBodyLink {
    LinkKind kind = LinkKind::Url;
    QString text;
    QUrl target;
    bool differsFromTarget = false;
    bool tappable = true;
    int start = 0;
    int end = 0;
};

/// Sizes (and, in block-formatted documents, paints) the inline chips.
class DeltaBodyObjectHandler final
    : public QObject
    , public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    DeltaBodyObjectHandler(std::optional<QString> selfId, AppTheme chipTheme);
    ~DeltaBodyObjectHandler() override;

    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;

    /// The chip of an embed of a block-formatted document; none for others.
    [[nodiscard]] std::optional<DeltaBodyChip> chipOfEmbed(const QTextFormat &format) const;

    QList<DeltaBodyChip> chips;

private:
    struct Builders;
    std::unique_ptr<Builders> m_builders;
};

struct DeltaBodyDocument {
    DeltaContentLayout::Form form = DeltaContentLayout::Form::Plain;
    std::unique_ptr<QTextDocument> document;
    std::unique_ptr<DeltaBodyObjectHandler> handler;
    QList<DeltaBodyLink> links;
    /// The colour of text without one of its own.
    QColor textColor;
};

/// The object type and chip index property of chips in plain and inline bodies.
inline constexpr int kDeltaBodyChipObjectType = QTextFormat::UserObject + 0x61;
inline constexpr int kDeltaBodyChipIndexProperty = QTextFormat::UserProperty + 0x6101;

/// Builds the body's document (not yet laid out) as the key says.
[[nodiscard]] DeltaBodyDocument buildDeltaBodyDocument(const DeltaLayoutKey &key,
                                                       const AppTheme &theme);

/// Whether delta operations carry a line format (heading, list, code block,
/// quote, alignment, indent), so the body needs the block-formatted view.
[[nodiscard]] bool deltaOpsHaveBlockFormat(const QJsonArray &ops);

/// The colour links are drawn in.
[[nodiscard]] QColor deltaBodyLinkColor(const AppTheme &theme);

} // namespace tavrin
