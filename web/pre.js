// Runs inside the program's JavaScript before it starts: the page's query string becomes the program's
// argument, the browser's IndexedDB storage is mounted at /data and read in before main, the program's
// output goes to the console, and the browser's audio starts at the person's first touch or key.
//
// Storage. Every call to the browser's storage is given a time to answer (kStorageWait): a storage
// that is full, blocked or stuck never holds the game up. When progress cannot be kept the page says so
// once, with the reason (Module.jellyNotice). A load that keeps progress asks the browser to keep its
// storage for good, and owns the game: it writes its token under kOwnerKey in the page's local storage
// before it reads the stored progress, and every write first checks that the token is still its own.
// A newer tab thus takes the game over, and an older tab stops and says so (Module.jellyDisowned)
// instead of writing its stale copy over the newer progress. Reads and writes take turns across tabs
// under one lock (navigator.locks, where the browser has it), so a read never falls between the two
// halves of another tab's write.
Module['arguments'] = [typeof location !== 'undefined' ? location.search : ''];
Module['print'] = function (text) { console.log(text); };
Module['printErr'] = function (text) { console.warn(text); };
Module['preRun'] = Module['preRun'] || [];
(function () {
  var kStorageWait = 4000;
  var kOwnerKey = 'jelly-owner';
  var kLock = 'jelly-storage';
  var token = String(Date.now()) + '-' + Math.random().toString(36).slice(2);
  var query = typeof location !== 'undefined' ? location.search : '';
  var has = function (name) { return new RegExp('[?&]' + name + '(=|&|$)').test(query); };
  // As apps/web/main.cpp decides: the automatic player and a chosen level keep to memory unless told
  // to store ("store"); a chosen level never stores.
  var keeps = !has('level') && (has('store') || !has('autoplay'));
  var disowned = false;
  var say = function (text) {
    if (Module['jellyNotice']) Module['jellyNotice'](text); else console.warn('jelly: ' + text);
  };
  // Why the browser refused, in the player's words.
  var reason = function (error, timedOut) {
    var name = error && (error.name || (error.errno !== undefined ? '' : String(error))) || '';
    if (/Quota/i.test(name)) return 'the browser\'s storage for this page is full';
    if (/Security|NotAllowed|InvalidState/i.test(name)) {
      return 'the browser does not let this page store anything (a private window, or its site settings)';
    }
    if (timedOut) return 'the browser\'s storage did not answer';
    return 'the browser refused to store it';
  };
  // A write of a few bytes to a database of its own, to learn why the storage gave no answer: a full
  // storage aborts it with a quota error. Calls back with that error, or null.
  var probe = function (callback) {
    var over = false;
    var end = function (error) { if (!over) { over = true; callback(error); } };
    setTimeout(function () { end(null); }, kStorageWait);
    try {
      var open = indexedDB.open('jelly-probe', 1);
      open.onupgradeneeded = function () { open.result.createObjectStore('probe'); };
      open.onerror = function () { end(open.error); };
      open.onsuccess = function () {
        var db = open.result;
        var write = db.transaction('probe', 'readwrite');
        write.objectStore('probe').put(new Uint8Array(4096), 'probe');
        write.oncomplete = function () { db.close(); end(null); };
        write.onabort = write.onerror = function () { db.close(); end(write.error); };
      };
    } catch (error) {
      end(error);
    }
  };
  // "Progress is not being kept", once, with the reason; a storage that gave no answer is asked why.
  var refused = function (error, timedOut) {
    var tell = function (why) { say('Progress is not being kept: ' + why + '.'); };
    if (!timedOut) return tell(reason(error));
    probe(function (found) { tell(reason(found, true)); });
  };
  var owner = function () {
    if (disowned) return false;
    try {
      var now = localStorage.getItem(kOwnerKey);
      if (now !== null && now !== token) {
        disowned = true;
        if (Module['pauseMainLoop']) Module['pauseMainLoop']();
        if (Module['jellyDisowned']) Module['jellyDisowned']();
        console.log('jelly: another tab took the game over; this one stops and keeps nothing more');
        return false;
      }
    } catch (error) {
      // Without local storage the tabs cannot tell each other apart: each keeps its own.
    }
    return true;
  };
  // Runs `work(done)` under the storage lock; the wait for the lock and the work together have
  // kStorageWait to call done(error). `finished` hears once, with the error or 'timeout'.
  var guarded = function (work, finished) {
    var over = false;
    var release = function () {};
    var end = function (error) {
      if (over) return;
      over = true;
      clearTimeout(timer);
      release();
      finished(error);
    };
    var timer = setTimeout(function () { end('timeout'); }, kStorageWait);
    var run = function () {
      if (over) return undefined;  // the lock came too late: given back at once
      return new Promise(function (resolve) {
        release = resolve;
        try {
          work(end);
        } catch (error) {
          end(error || new Error('storage'));
        }
      });
    };
    if (typeof navigator !== 'undefined' && navigator.locks && navigator.locks.request) {
      navigator.locks.request(kLock, run).catch(end);
    } else {
      run();
    }
  };
  // A write that ran out of time may still be under way: the next waits for it to end (and is refused
  // meanwhile), so that two never run at once.
  var writing = false;
  Module['jellyWriteStore'] = function (done) {
    if (!owner()) { done(2); return; }
    if (writing) { done(0); return; }
    guarded(function (end) {
      if (!owner()) { end('disowned'); return; }
      writing = true;
      FS.syncfs(false, function (error) { writing = false; end(error || null); });
    }, function (error) {
      if (error === 'disowned') { done(2); return; }
      if (error) {
        refused(error === 'timeout' ? null : error, error === 'timeout');
        done(0);
        return;
      }
      done(1);
    });
  };
  Module['preRun'].push(function () {
    FS.mkdir('/data');
    if (keeps) {
      try {
        localStorage.setItem(kOwnerKey, token);
        // A newer tab writing its token stops this one at once.
        window.addEventListener('storage', function (event) { if (event.key === kOwnerKey) owner(); });
      } catch (error) {
        // Checked again below: IndexedDB refuses too where local storage is blocked.
      }
      if (typeof navigator !== 'undefined' && navigator.storage && navigator.storage.persist) {
        navigator.storage.persist().then(function (kept) {
          console.log('jelly: the browser ' + (kept ? 'keeps this page\'s storage for good'
                                                    : 'may clear this page\'s storage when it runs short of room'));
        }, function () {});
      }
    }
    try {
      FS.mount(IDBFS, {}, '/data');
    } catch (error) {
      if (keeps) refused(error);
      return;
    }
    addRunDependency('jelly-storage');
    guarded(function (end) {
      FS.syncfs(true, function (error) { end(error || null); });
    }, function (error) {
      if (!error) {
        Module['jellyStoragePersistent'] = true;
      } else if (keeps) {
        refused(error === 'timeout' ? null : error, error === 'timeout');
      }
      removeRunDependency('jelly-storage');
    });
  });
})();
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
