// The browser side of the web device and frame loop (linked with --js-library).
mergeInto(LibraryManager.library, {
  tolvane_open_url: function(url) {
    // With noopener the browser hands back no window even when it opened one.
    window.open(UTF8ToString(url), '_blank', 'noopener');
    return 1;
  },
  tolvane_copy_text: function(text) {
    const value = UTF8ToString(text);
    const fallback = () => {
      const area = document.createElement('textarea');
      area.value = value;
      document.body.appendChild(area);
      area.select();
      try {
        document.execCommand('copy');
      } catch (e) {
      }
      area.remove();
    };
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(value).catch(fallback);
    else fallback();
  },
  tolvane_share_text: function(subject, text) {
    if (!navigator.share) return 0;
    // The player may close the sheet: that is no error.
    navigator.share({title: UTF8ToString(subject), text: UTF8ToString(text)}).catch(() => {});
    return 1;
  },
  tolvane_watch_page: function() {
    const sound = () => Module['SDL2'] && Module['SDL2'].audioContext;
    // Browsers keep sound suspended until the player touches the page, and a touch counts only
    // as it ends (touchstart does not, and the game takes the touch before the browser makes a
    // mouse click of it): sound starts when the first touch ends.
    const wake = () => {
      const context = sound();
      if (context && context.state === 'suspended' && document.visibilityState !== 'hidden')
        context.resume().catch(() => {});
    };
    ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach((name) => document.addEventListener(name, wake, true));
    const tell = (hidden) => {
      const context = sound();
      if (context && hidden) context.suspend().catch(() => {});
      if (context && !hidden && (!navigator.userActivation || navigator.userActivation.hasBeenActive)) wake();
      Module._TolvanePageHidden(hidden ? 1 : 0);
    };
    document.addEventListener('visibilitychange', () => tell(document.visibilityState === 'hidden'));
    window.addEventListener('pagehide', () => tell(true));
    window.addEventListener('pageshow', () => tell(document.visibilityState === 'hidden'));
  },
  // Main's frames (the engine, the store, the window) stay where they are between the frames, but
  // the exception that leaves main for the browser's loop passes the wrappers of calls that may
  // throw, and those set the stack pointer back above them. Once main has been left, the
  // pointer goes back below them, before any other call into the program can write over them.
  tolvane_keep_stack: function(deep) {
    if (!Module['postRun']) Module['postRun'] = [];
    if (typeof Module['postRun'] == 'function') Module['postRun'] = [Module['postRun']];
    Module['postRun'].unshift(() => stackRestore(deep));
  },
  tolvane_safe_area_inset: function(side) {
    return Module.safeAreaInset ? Module.safeAreaInset(side) : 0;
  },
  tolvane_frame_done: function(ms, first) {
    if (Module.onFrame) Module.onFrame(ms, first);
  },
  tolvane_game_exit: function(status) {
    if (Module.onGameExit) Module.onGameExit(status);
  },
});
