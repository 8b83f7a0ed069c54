/*
 * Passes the parent to QObject, which then owns the controller; requests to the list are signals
 * emitted inline.
 */
#include "shared/typeahead/type_ahead_suggestions_controller.h"

namespace tavrin {

TypeAheadSuggestionsController::TypeAheadSuggestionsController(QObject *parent)
    : QObject(parent)
{
}

TypeAheadSuggestionsController::~TypeAheadSuggestionsController() = default;

} // namespace tavrin

#include "moc_type_ahead_suggestions_controller.cpp"
