#pragma once

// The C boundary between the program and a plug-in library. Nothing but C types
// crosses it, so a library built by another compiler (mingw on Windows) still
// speaks to the program. Each library exports one registration function of the
// type TavrinPluginRegisterFunction.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define TAVRIN_PLUGIN_EXPORT __declspec(dllexport)
#else
#define TAVRIN_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#define TAVRIN_PLUGIN_ABI_VERSION 1u

typedef struct TavrinPluginRegistrar TavrinPluginRegistrar;
typedef TavrinPluginRegistrar *TavrinPluginRegistrarRef;

/// One pending answer to one incoming message; consumed by send_reply.
typedef struct TavrinPluginReply TavrinPluginReply;

/// Receives one message sent on a channel. The library must pass `reply` to
/// send_reply exactly once (an empty reply means "not implemented").
typedef void (*TavrinMessageCallback)(void *user_data, const uint8_t *message, size_t message_size,
                                      TavrinPluginReply *reply);
typedef void (*TavrinReleaseCallback)(void *data);

/// Functions the program offers to a library. Every call is made on the program's
/// UI thread; none may be called from another thread.
typedef struct TavrinPluginHostApi {
    uint32_t abi_version; /* TAVRIN_PLUGIN_ABI_VERSION */
    uint32_t struct_size; /* sizeof(TavrinPluginHostApi) */
    /* Installs (or, with a null callback, removes) the handler of `channel`.
       `release(user_data)` runs when the handler is replaced or the program tears
       the registrar down. */
    void (*set_message_handler)(TavrinPluginRegistrarRef registrar, const char *channel,
                                TavrinMessageCallback callback, void *user_data,
                                TavrinReleaseCallback release);
    void (*send_reply)(TavrinPluginRegistrarRef registrar, TavrinPluginReply *reply,
                       const uint8_t *data, size_t size);
    /* Hands a plug-in object to the program, which calls `destroy(plugin)` when it
       tears the registrar down (after every handler has been released). */
    void (*add_plugin)(TavrinPluginRegistrarRef registrar, void *plugin,
                       TavrinReleaseCallback destroy);
} TavrinPluginHostApi;

/// The registrar handle. Libraries read only `api`; the program keeps its own
/// state behind it.
struct TavrinPluginRegistrar {
    const TavrinPluginHostApi *api;
};

typedef void (*TavrinPluginRegisterFunction)(TavrinPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
