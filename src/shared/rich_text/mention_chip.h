#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace tavrin {

class AppTheme;

/// How a mention sits in a line of text: at text scale 1 whatever the user's
/// font-size setting, so chips keep their size; centred on the line.
struct MentionChipSpan {
    /// The chips' font: the caption role at weight 500, never scaled.
    [[nodiscard]] static QFont font();
    /// The chip's size for a name (avatar, gap and name for a person).
    [[nodiscard]] static QSizeF personSize(const QString &name);
    [[nodiscard]] static QSizeF keywordSize(const QString &name);
    /// The chip's top within a line box of `lineHeight` whose top is `lineTop`.
    [[nodiscard]] static qreal centredTop(qreal lineTop, qreal lineHeight, qreal chipHeight);
};

/// Paints a person chip into `rect` (the chip's full size from `personSize`):
/// a pill, the fallback letter circle of radius 9 and the name. Own mentions
/// are drawn in the brand colour.
void paintMentionChip(QPainter &painter, const QRectF &rect, const QString &name, bool own,
                      const AppTheme &theme);
/// Paints a keyword chip: a rounded box with the name, no trigger character.
void paintKeywordChip(QPainter &painter, const QRectF &rect, const QString &name,
                      const AppTheme &theme);

/// The pill of a person mention as a view of its own (lists, previews).
class MentionChip final : public QWidget {
    Q_OBJECT
public:
    MentionChip(QString name, std::optional<QString> profile, bool own, QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool isOwn() const { return m_own; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    std::optional<QString> m_profile;
    bool m_own;
};

/// The chip of an AI keyword mention as a view of its own.
class KeywordChip final : public QWidget {
    Q_OBJECT
public:
    explicit KeywordChip(QString name, QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
};

} // namespace tavrin
