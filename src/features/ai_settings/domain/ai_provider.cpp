/*
 * Describes the known model providers in one constant table and combines those rows with the
 * configurations the service stores. Lookups scan the table by key and fall back to a general
 * value for an unknown key, so callers need not check first. The default list is built once from
 * the table's leading rows. mergeWithDefaultProviders lays stored configurations over it, and
 * withSavedProvider later updates such a list after a single save.
 */
#include "features/ai_settings/domain/ai_provider.h"

#include <QHash>

#include <array>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The fields are views of string literals, which live as long as the program, so a row owns
// nothing.
struct ProviderRow {
    QStringView key;
    QStringView name;
    QStringView icon;
    QStringView url;
};

constexpr std::array kProviderTable{
    ProviderRow{u"chatgpt", u"ChatGPT", u"assets/svgs/chatGPT.svg",
                u"https://platform.openai.com/api-keys"},
    ProviderRow{u"gemini", u"Google Gemini", u"assets/svgs/gemini.svg",
                u"https://aistudio.google.com/app/apikey"},
    ProviderRow{u"claude", u"Claude", u"assets/svgs/claude.svg",
                u"https://console.anthropic.com/settings/keys"},
    ProviderRow{u"deepseek", u"DeepSeek", u"assets/svgs/deep_seek_icon.svg",
                u"https://platform.deepseek.com/api_keys"},
    ProviderRow{u"mimo", u"Mimo", u"assets/svgs/ai_mimo_icon.svg",
                u"https://platform.xiaomimimo.com"},
    ProviderRow{u"openrouter", u"OpenRouter", u"assets/svgs/openrouter_icon.svg",
                u"https://openrouter.ai/keys"},
    ProviderRow{u"nvidia", u"Nvidia", u"assets/svgs/nvidia_icon.svg", u"https://build.nvidia.com"},
    ProviderRow{u"superai", u"Super AI", u"assets/svgs/superai_icon.svg", u""},
    ProviderRow{u"ollama", u"Qxlama", u"assets/svgs/qxlama.svg", u""},
};

// Rows 0 to 7, "chatgpt" to "superai", are listed by default, and "ollama" at index 8 is not. A
// row added ahead of "superai" needs this raised to 9, or "superai" drops off the list.
constexpr qsizetype kBuiltInCount = 8;

// The match is exact, letter case included. The pointer leads into the constant table and stays
// valid; an unknown key gives null, which each lookup below turns into its fallback.
const ProviderRow *rowOf(const QString &provider)
{
    for (const ProviderRow &row : kProviderTable) {
        if (row.key == provider)
            return &row;
    }
    return nullptr;
}

} // namespace

QString maskProviderKey(QStringView key)
{
    if (key.isEmpty())
        return {};
    if (key.size() <= 8)
        return QString(8, QChar(0x2022));
    // Both masks have a fixed length, so they do not tell how long the key is: 9 or 60 characters
    // alike give 27. Up to 8 characters no tail is shown, as five would be most or all of the key.
    return QString(22, QChar(0x2022)) + key.right(5).toString();
}

QString AiProvider::displayName(const QString &provider)
{
    const ProviderRow *row = rowOf(provider);
    return row ? row->name.toString() : provider;
}

QString AiProvider::svgIconForProvider(const QString &provider)
{
    const ProviderRow *row = rowOf(provider);
    return row ? row->icon.toString() : u"assets/svgs/ai_api.svg"_s;
}

QString AiProvider::providerUrl(const QString &provider)
{
    const ProviderRow *row = rowOf(provider);
    return row ? row->url.toString() : QString();
}

AiProvider AiProvider::builtIn(const QString &provider)
{
    AiProvider entry;
    entry.provider = provider;
    entry.name = displayName(provider);
    entry.icon = svgIconForProvider(provider);
    entry.url = providerUrl(provider);
    return entry;
}

const QList<AiProvider> &AiProvider::defaultProviders()
{
    // Built on the first call and shared from then on, so the returned reference holds for the
    // rest of the program.
    static const QList<AiProvider> list = [] {
        QList<AiProvider> built;
        for (qsizetype i = 0; i < kBuiltInCount; ++i)
            built.append(builtIn(kProviderTable.at(std::size_t(i)).key.toString()));
        return built;
    }();
    return list;
}

QString AiProviderLabels::localizedName(const QString &provider)
{
    // The one key whose label differs from the table, where it reads "Mimo".
    if (provider == u"mimo")
        return u"Xiaomi MIMO"_s;
    return AiProvider::displayName(provider);
}

QColor AiProviderLabels::brandColor(const QString &provider)
{
    static const QHash<QString, QRgb> colours{{u"chatgpt"_s, 0xFF67A090},
                                              {u"gemini"_s, 0xFF448DD7},
                                              {u"claude"_s, 0xFFD97757},
                                              {u"deepseek"_s, 0xFF4D6BFE},
                                              {u"mimo"_s, 0xFF655E5A}};
    // Table keys without a colour here, such as "openrouter", get the same default as unknown
    // keys. The leading FF is the alpha, so each colour is opaque.
    return QColor::fromRgba(colours.value(provider, 0xFF2437E0));
}

QString llmStreamEventKindText(LlmStreamEventKind kind)
{
    // There is no default branch, which lets the compiler warn when a new kind is not handled; the
    // return below covers values outside the enum.
    switch (kind) {
    case LlmStreamEventKind::meta: return u"LlmStreamEventKind.meta"_s;
    case LlmStreamEventKind::delta: return u"LlmStreamEventKind.delta"_s;
    case LlmStreamEventKind::done: return u"LlmStreamEventKind.done"_s;
    case LlmStreamEventKind::error: return u"LlmStreamEventKind.error"_s;
    }
    return {};
}

// For [x, gemini A, gemini B], order becomes [x, gemini] and the hash keeps B. The result is the
// eight built-in places with B in second, then x as the ninth.
QList<AiProvider> mergeWithDefaultProviders(const QList<AiProvider> &configs)
{
    QStringList order;
    QHash<QString, AiProvider> byKey;
    for (const AiProvider &config : configs) {
        if (!byKey.contains(config.provider))
            order.append(config.provider);
        byKey.insert(config.provider, config);
    }
    QList<AiProvider> merged;
    for (const AiProvider &builtIn : AiProvider::defaultProviders())
        merged.append(byKey.contains(builtIn.provider) ? byKey.take(builtIn.provider) : builtIn);
    for (const QString &key : order) {
        // The first pass took the built-in keys out of the hash, so only the other keys are still
        // found here.
        if (byKey.contains(key))
            merged.append(byKey.take(key));
    }
    return merged;
}

QList<AiProvider> withSavedProvider(QList<AiProvider> list, const AiProvider &saved)
{
    for (AiProvider &entry : list) {
        if (entry.provider != saved.provider)
            continue;
        // The loop does not stop at the first match, so saved is copied for each matching entry
        // and not moved from.
        AiProvider replaced = saved;
        replaced.name = entry.name;
        replaced.icon = entry.icon;
        replaced.url = entry.url;
        entry = std::move(replaced);
    }
    return list;
}

} // namespace tavrin
