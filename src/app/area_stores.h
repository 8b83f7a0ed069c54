#pragma once

namespace tavrin {

class AppDatabase;
class SharedPrefUtils;

/// The device's stores as a session's sign-out sees them. Either may be null
/// (a cleaner or probe over a missing store finds and clears nothing).
struct AreaStores {
    AppDatabase *database = nullptr;
    SharedPrefUtils *prefs = nullptr;
};

} // namespace tavrin
