#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

/// The drawing half of the mention picker, independent of the candidate type:
/// nothing while loading without items, the error or "No matches", or the
/// rows (48 pixels each, in a box of at most 220) with the highlighted one
/// coloured and kept in view. Filtering, loading and keys are the host's.
class MentionPickerOverlayView : public QWidget {
    Q_OBJECT
public:
    explicit MentionPickerOverlayView(QWidget *parent = nullptr);
    ~MentionPickerOverlayView() override;

    enum class Shown : quint8 { Nothing, Error, NoMatches, Rows };
    [[nodiscard]] Shown shown() const { return m_shown; }
    [[nodiscard]] int scrollOffset() const;
    [[nodiscard]] int highlightedIndex() const { return m_highlighted; }
    /// The row surfaces, in order.
    [[nodiscard]] QList<QWidget *> rows() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    struct Value {
        int itemCount = 0;
        bool loading = false;
        std::optional<QString> errorText;
        int highlightedIndex = -1;
        int maxHeight = 220;
        std::optional<int> maxWidth;
        int rowHeight = 48;
    };
    /// Shows a new value; `buildRow` makes the view of item i, `onTap` reports a tap.
    void show(const Value &value, const std::function<QWidget *(int)> &buildRow,
              std::function<void(int)> onTap);

    void paintEvent(QPaintEvent *event) override;

private:
    void keepHighlightVisible(int index);
    void paintHighlights();

    Value m_value;
    Shown m_shown = Shown::Nothing;
    int m_highlighted = -1;
    QLabel *m_message = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QList<QPointer<QWidget>> m_rows;
    QVariantAnimation *m_scrollAnimation = nullptr;
    std::function<void(int)> m_onTap;
    QString m_noMatches;
};

/// A member's row in a mention list: the name, and the e-mail under it when
/// there is one.
[[nodiscard]] QWidget *memberMentionRow(const QString &name, const QString &email);

/// The floating list of mention candidates under an editor, for candidates of
/// type T (members, AI keywords). A new value redraws it; the scroll position
/// lives as long as the view.
template <class T>
class MentionPickerOverlay final : public MentionPickerOverlayView {
public:
    struct Options {
        QList<T> items;
        bool loading = false;
        std::optional<QString> errorText;
        int highlightedIndex = -1;
        std::function<void(const T &)> onSelected;
        std::function<QWidget *(const T &)> rowBuilder;
        int maxHeight = 220;
        std::optional<int> maxWidth;
        int rowHeight = 48;
    };

    explicit MentionPickerOverlay(QWidget *parent = nullptr)
        : MentionPickerOverlayView(parent)
    {
    }

    void setValue(Options options)
    {
        m_options = std::move(options);
        Value value;
        value.itemCount = int(m_options.items.size());
        value.loading = m_options.loading;
        value.errorText = m_options.errorText;
        value.highlightedIndex = m_options.highlightedIndex;
        value.maxHeight = m_options.maxHeight;
        value.maxWidth = m_options.maxWidth;
        value.rowHeight = m_options.rowHeight;
        show(
            value, [this](int i) { return m_options.rowBuilder(m_options.items.at(i)); },
            [this](int i) {
                if (m_options.onSelected && i >= 0 && i < m_options.items.size())
                    m_options.onSelected(m_options.items.at(i));
            });
    }

private:
    Options m_options;
};

} // namespace tavrin
