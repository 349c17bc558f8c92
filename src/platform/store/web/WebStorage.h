#pragma once

namespace platform {

// The browser keeps the data folder in its IndexedDB (the page mounts it before the game
// starts). Files written there live in memory until synced: Sync() writes them back, one sync
// at a time, with one more after it when asked again meanwhile.
class WebStorage {
public:
    static void Sync();
};

}  // namespace platform
