// The browser side of WebStorage (linked with --js-library).
mergeInto(LibraryManager.library, {
  tolvane_sync_storage: function() {
    const state = Module.tolvaneSync || (Module.tolvaneSync = {running: false, again: false});
    if (state.running) {
      state.again = true;
      return;
    }
    const run = () => {
      state.running = true;
      state.again = false;
      FS.syncfs(false, (error) => {
        state.running = false;
        if (error) console.warn('tolvane: saving to the browser failed: ' + error);
        if (state.again) run();
        else if (Module.onSynced) Module.onSynced();
      });
    };
    run();
  },
});
