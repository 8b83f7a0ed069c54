#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

namespace tavrin {

/// The open suggestion list of one misspelled word: its range in the compact
/// field's text and the dictionary's nearest words.
struct SpellSuggestionState {
    bool open = false;
    int start = 0;
    int end = 0;
    QStringList suggestions;

    bool operator==(const SpellSuggestionState &) const = default;
};

/// A bordered box at most 220 wide: the "Suggestions" header, then one row
/// per suggestion, the first one highlighted with a check mark. A click on a
/// row reports its text; there is no keyboard selection.
class SpellSuggestionList final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 220;

    explicit SpellSuggestionList(std::function<void(const QString &)> onSelected,
                                 QWidget *parent = nullptr);

    void setSuggestions(QStringList suggestions);
    [[nodiscard]] const QStringList &suggestions() const { return m_suggestions; }
    void setHeader(const QString &header);
    /// The area of row `index`, in the list's coordinates.
    [[nodiscard]] QRect rowRect(int index) const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void(const QString &)> m_onSelected;
    QStringList m_suggestions;
    QString m_header;
};

} // namespace tavrin
