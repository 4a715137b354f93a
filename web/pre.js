// Runs inside the program's JavaScript before it starts: the page's query string becomes the program's
// argument, the browser's IndexedDB storage is mounted at /data and read in before main, the program's
// output goes to the console, and the browser's audio starts at the person's first touch or key.
Module['arguments'] = [typeof location !== 'undefined' ? location.search : ''];
Module['print'] = function (text) { console.log(text); };
Module['printErr'] = function (text) { console.warn(text); };
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  try {
    FS.mount(IDBFS, {}, '/data');
  } catch (error) {
    console.warn('jelly: no persistent storage (' + error + '): progress lasts as long as the page');
    return;
  }
  addRunDependency('jelly-storage');
  FS.syncfs(true, function (error) {
    if (error) {
      console.warn('jelly: the stored progress cannot be read (' + error + '): progress lasts as long as the page');
    } else {
      Module['jellyStoragePersistent'] = true;
    }
    removeRunDependency('jelly-storage');
  });
});
(function () {
  if (typeof document === 'undefined') return;
  var unlock = function () {
    if (typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx &&
        AL.currentCtx.audioCtx.state === 'suspended') {
      AL.currentCtx.audioCtx.resume();
    }
  };
  ['pointerdown', 'touchstart', 'keydown'].forEach(function (name) {
    document.addEventListener(name, unlock, { capture: true, passive: true });
  });
})();
