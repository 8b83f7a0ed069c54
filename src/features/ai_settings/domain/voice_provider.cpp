/*
 * Gives a provider key its display name and icon, leaving the other fields at their defaults; a
 * key outside the table is shown under its own text with a generic icon.
 */
#include "features/ai_settings/domain/voice_provider.h"

using namespace Qt::StringLiterals;

namespace tavrin {

QString VoiceProvider::builtInVoiceKey()
{
    return u"miravel_tts"_s;
}

VoiceProvider VoiceProvider::forKey(const QString &provider)
{
    VoiceProvider entry;
    entry.provider = provider;
    // The comparison is exact, so "Gemini" takes the fallback branch.
    if (provider == u"gemini") {
        entry.name = u"Google Gemini"_s;
        entry.icon = u"assets/svgs/gemini.svg"_s;
    } else if (provider == builtInVoiceKey()) {
        entry.name = u"Miravel TTS"_s;
        entry.icon = u"assets/svgs/tts_icon.svg"_s;
    } else {
        entry.name = provider;
        entry.icon = u"assets/svgs/voice_ai_integration_icon.svg"_s;
    }
    return entry;
}

QList<VoiceProvider> VoiceProvider::defaultProviders()
{
    return {forKey(u"gemini"_s)};
}

VoiceAiService::~VoiceAiService() = default;

} // namespace tavrin
