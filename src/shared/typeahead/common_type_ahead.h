#pragma once

#include "core/types/result.h"
#include "utils/timing/debouncer.h"
#include "utils/timing/request_sequence.h"

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

class AnchoredDropdown;
class CommonTextField;
class FailureCause;
class TypeAheadSuggestionsController;

/// The styled type-ahead field: while it has focus, a list of suggestions
/// for its text hangs below it; the user picks one with the mouse or with
/// Up/Down and Enter. Suggestions are asked for 300 ms (on the kit clock)
/// after the last edit, and at once when the list opens with none yet; an
/// answer to an older query is dropped. Items are QVariants of the caller's
/// type.
class CommonTypeAhead final : public QWidget {
    Q_OBJECT
public:
    using Suggestions = std::optional<QList<QVariant>>;
    using SuggestionsCallback = std::function<QCoro::Task<Result<Suggestions>>(QString query)>;

    struct Options {
        std::optional<QString> label;
        std::optional<QString> hint;
        /// Used instead of the field's own controller when given (not owned).
        TypeAheadSuggestionsController *suggestionsController = nullptr;
        std::function<QWidget *(const QVariant &item)> itemBuilder;
        SuggestionsCallback suggestions;
        std::function<void(const QVariant &item)> onSelected;
        /// With onClear: the clear button is the only suffix (no chevron).
        bool clearOnly = false;
        /// Default the text field's own border colour.
        std::optional<QColor> borderColor;
        /// When given, a clear button is shown.
        std::function<void()> onClear;
        std::optional<QMargins> contentPadding;
        std::optional<qreal> fieldHeight;
        std::function<QWidget *()> emptyBuilder;
        std::optional<int> listMaxHeight;
        QString initialText;
    };

    /// What the suggestion list shows.
    enum class ListState : quint8 { Idle, Loading, Rows, Error, Empty };

    static constexpr std::chrono::milliseconds kDebounce{300};

    explicit CommonTypeAhead(Options options, QWidget *parent = nullptr);
    ~CommonTypeAhead() override;

    [[nodiscard]] QString text() const;
    /// Sets the text without asking for suggestions.
    void setText(const QString &text);
    /// Replaces the clear callback (none hides the clear button).
    void setOnClear(std::function<void()> onClear);
    [[nodiscard]] bool hasClearButton() const;
    [[nodiscard]] bool hasChevron() const;

    [[nodiscard]] CommonTextField *field() const { return m_field; }
    [[nodiscard]] TypeAheadSuggestionsController *suggestionsController() const;
    [[nodiscard]] bool isListOpen() const;
    /// The list in the overlay while open, else nullptr.
    [[nodiscard]] QWidget *listWidget() const;
    [[nodiscard]] ListState listState() const { return m_state; }
    [[nodiscard]] const QList<QVariant> &items() const { return m_items; }
    /// The row under keyboard highlight, if any.
    [[nodiscard]] std::optional<int> highlighted() const { return m_highlight; }

    /// The text of a suggestion failure: the resolved error, else "Failed to load".
    [[nodiscard]] QString errorText() const;

signals:
    /// Emitted on every change of the text (typed or set).
    void textChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openList();
    void closeList();
    void requestNow();
    void choose(int index);
    void moveHighlight(int step);
    void rebuildSuffix();
    void renderList();
    QCoro::Task<> fetch(QString query);

    Options m_options;
    TypeAheadSuggestionsController *m_ownController;
    CommonTextField *m_field = nullptr;
    AnchoredDropdown *m_anchor = nullptr;
    QWidget *m_suffix = nullptr;
    Debouncer m_debounce;
    RequestSequence m_requests;
    ListState m_state = ListState::Idle;
    QList<QVariant> m_items;
    bool m_hasAnswer = false;
    std::shared_ptr<const FailureCause> m_error;
    std::optional<int> m_highlight;
};

} // namespace tavrin
