/*
 * Hands the notes list's result provider, names and port to the shared list check coordinator.
 */
#include "features/notes/data/note_socket_check.h"

#include "core/socket/routing/check_result_providers.h"

using namespace Qt::StringLiterals;

namespace tavrin {

const Provider<std::shared_ptr<SocketCheckCoordinator>> noteSocketCheckProvider{
    [](Ref &ref) {
        // The port is read, not watched, so a change to it does not rebuild the coordinator.
        return listCheckCoordinator(ref, noteSocketCheckResultProvider,
                                    {u"NoteSocketCheck"_s, u"client-note-check"_s, u"Note"_s},
                                    ref.read(noteCheckPortProvider));
    },
    {.name = "noteSocketCheckProvider"}};

} // namespace tavrin
