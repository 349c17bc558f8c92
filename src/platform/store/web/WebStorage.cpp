/*
 * Forwards Sync() to the page's script through an unmangled C symbol.
 */
#include "platform/store/web/WebStorage.h"

extern "C" void tolvane_sync_storage();  // storage.js

namespace platform {

void WebStorage::Sync() { tolvane_sync_storage(); }

}  // namespace platform
