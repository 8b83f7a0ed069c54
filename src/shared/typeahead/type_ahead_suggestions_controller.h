#pragma once

#include <QObject>

namespace tavrin {

/// Opens, closes and refreshes a type-ahead field's suggestion list from
/// outside the field (a field makes its own when none is given).
class TypeAheadSuggestionsController final : public QObject {
    Q_OBJECT
public:
    explicit TypeAheadSuggestionsController(QObject *parent = nullptr);
    ~TypeAheadSuggestionsController() override;

    void open() { emit openRequested(); }
    void close() { emit closeRequested(); }
    /// Asks for suggestions again with the field's current text.
    void refresh() { emit refreshRequested(); }

signals:
    void openRequested();
    void closeRequested();
    void refreshRequested();
};

} // namespace tavrin
