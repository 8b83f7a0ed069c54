#include "features/ai_assistant/domain/ask_stream_chunk.h"

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

QString askStreamEventKindName(AskStreamEventKind kind)
{
    switch (kind) {
    case AskStreamEventKind::Meta: return u"meta"_s;
    case AskStreamEventKind::Progress: return u"progress"_s;
    case AskStreamEventKind::Delta: return u"delta"_s;
    case AskStreamEventKind::Done: return u"done"_s;
    case AskStreamEventKind::Error: return u"error"_s;
    }
    return u"unknown"_s;
}

} // namespace tavrin::ai_assistant
