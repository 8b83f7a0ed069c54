#pragma once

#include <gcrypt.h>

namespace tavrin {

/// Whether libgcrypt can be used, after its one-time set-up. The library is
/// mapped in every Qt GUI process here before main (Qt Gui, Qt D-Bus, libdbus,
/// libsystemd), so using it maps nothing new; the set-up is done by whichever
/// library comes first (libsystemd does it the same way): no secure memory,
/// whose pool would need privileges. Any thread.
inline bool gcryptReady()
{
    static const bool ready = [] {
        if (!gcry_check_version(GCRYPT_VERSION))
            return false;
        if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        }
        return true;
    }();
    return ready;
}

} // namespace tavrin
