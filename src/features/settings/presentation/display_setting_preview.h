#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace tavrin {

class DisplayPreviewRow;

/// One sample conversation of the display preview (fixed texts, never
/// translated: they show text, not data).
struct PreviewRowSample {
    QString name;
    QString lastMessage;
    QString time;
    std::optional<int> unreadCount;
};

/// The count above a tab of the preview: the number up to 99, "99+" above.
class PreviewCountPill final : public QWidget {
    Q_OBJECT
public:
    explicit PreviewCountPill(int count, QWidget *parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

/// One tab of the preview's top bar: its icon (dimmed unless selected), the
/// bar under it (coloured only when selected) and, for a count above 0, the
/// count pill at the icon's upper right.
class PreviewNavTab final : public QWidget {
    Q_OBJECT
public:
    PreviewNavTab(QString iconPath, int count, bool selected, QWidget *parent = nullptr);

    /// The pill, none without a count.
    [[nodiscard]] PreviewCountPill *countPill() const { return m_pill; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] QRectF iconBox() const;
    /// Over the icon's upper right corner, at the pill's size for the text size.
    void placePill();

    QString m_iconPath;
    bool m_selected;
    PreviewCountPill *m_pill = nullptr;
};

/// One sample row: the initials avatar, name and last message on one line
/// each, and the time with the (uncapped) unread count at the right, all at
/// the row's own text scale rather than the application's.
class DisplayPreviewRow final : public QWidget {
    Q_OBJECT
public:
    DisplayPreviewRow(PreviewRowSample sample, bool selected, QWidget *parent = nullptr);

    void setTextScale(double scale);
    [[nodiscard]] double textScale() const { return m_scale; }
    /// The name's font at the row's scale.
    [[nodiscard]] QFont nameFont() const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QFont scaledFont(qreal size, QFont::Weight weight) const;

    PreviewRowSample m_sample;
    bool m_selected;
    double m_scale = 1.0;
};

/// The phone-shaped preview of a conversation list: a rounded frame with the
/// four tabs of the top bar and the nine sample rows under them. Only the
/// rows take the preview's text scale, so a picked size shows before it is
/// saved and no other text changes.
class PreviewPhoneFrame final : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPhoneFrame(QWidget *parent = nullptr);

    void setTextScale(double scale);
    [[nodiscard]] double textScale() const { return m_scale; }
    [[nodiscard]] const QList<DisplayPreviewRow *> &rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<DisplayPreviewRow *> m_rows;
    double m_scale = 1.0;
};

} // namespace tavrin
