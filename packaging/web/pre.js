// The page's side of rowerek in the browser (emcc --pre-js): the URL's options as the command
// line, the save folder kept in IndexedDB, sound, motion sensor, fullscreen and landscape unlocked
// by the first touch, click or key.
(function () {
  // Thread workers load this file too; the page's part runs on the page only.
  if (typeof importScripts === 'function' || typeof window === 'undefined') return;

  // ?autopilot=1&level=1 is `--autopilot --level 1`: the desktop's options by their long names.
  var FLAGS = { autopilot: 1, cabinet: 1, fresh: 1 };
  var PAGE = { isolate: 1 };  // read by index.html, not options of the game
  var args = [];
  new URLSearchParams(window.location.search).forEach(function (value, key) {
    if (PAGE[key]) return;
    if (FLAGS[key]) {
      if (value !== '0' && value !== 'false') args.push('--' + key);
    } else {
      args.push('--' + key, value);
    }
  });
  Module['arguments'] = (Module['arguments'] || []).concat(args);
  Module['canvas'] = Module['canvas'] || document.getElementById('canvas');
  Module['print'] = Module['print'] || function (t) { console.log(t); };
  Module['printErr'] = Module['printErr'] || function (t) { console.warn(t); };

  // The save folder lives in IndexedDB: read in before main runs, copied back after the game's
  // writer committed (see src/app/web_loop.cpp), one copy at a time.
  var SAVE = '/save';
  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    ENV['ROWEREK_DATA'] = '/data';
    ENV['XDG_DATA_HOME'] = SAVE;
    FS.mkdir(SAVE);
    FS.mount(IDBFS, {}, SAVE);
    // The save's lock file means nothing in a browser (every tab has its own files), so a second
    // tab of the game would copy its save over the first one's. The page that holds the lock
    // writes; another one plays from its own copy and writes nothing back.
    if (navigator.locks && navigator.locks.request) {
      addRunDependency('rowerek-lock');
      navigator.locks.request('rowerek-save', { ifAvailable: true }, function (lock) {
        if (!lock) {
          Module['saveShared'] = true;
          console.warn('rowerek: the game is open in another tab; this one plays without saving');
        }
        removeRunDependency('rowerek-lock');
        if (lock) return new Promise(function () {});  // held while the page lives
      });
    }
    addRunDependency('rowerek-save');
    FS.syncfs(true, function (err) {
      if (err) console.warn('rowerek: the save could not be read from IndexedDB: ' + err);
      removeRunDependency('rowerek-save');
    });
  });

  function signature(dir) {
    var s = '';
    var names;
    try { names = FS.readdir(dir); } catch (e) { return s; }
    names.forEach(function (n) {
      if (n === '.' || n === '..') return;
      var p = dir + '/' + n;
      var st = FS.stat(p);
      if (FS.isDir(st.mode)) s += signature(p);
      else s += p + ':' + st.size + ':' + (+st.mtime) + ';';
    });
    return s;
  }
  var syncing = false, queued = false, synced = '';
  Module['saveSyncs'] = 0;
  Module['rowerekSyncSave'] = function (force) {
    if (Module['saveShared']) return;
    var sig = signature(SAVE);
    if (syncing) { queued = queued || force || sig !== synced; return; }
    if (!force && sig === synced) return;
    syncing = true;
    synced = sig;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('rowerek: the save could not be written to IndexedDB: ' + err);
      else Module['saveSyncs']++;
      if (queued) { queued = false; Module['rowerekSyncSave'](true); }
    });
  };
  window.addEventListener('pagehide', function () {
    if (Module['_rowerek_page_hidden']) Module['_rowerek_page_hidden']();
  });

  // Sound may start only from a touch, click or key; iOS asks for the motion sensor from a tap;
  // a phone rides fullscreen and sideways.
  var phone = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  function firstGesture() {
    try {
      if (typeof AL !== 'undefined' && AL.contexts)
        for (var id in AL.contexts) {
          var c = AL.contexts[id];
          if (c && c.audioCtx && c.audioCtx.state !== 'running') c.audioCtx.resume();
        }
    } catch (e) {}
    // iOS asks once, from a tap; an answer of "denied" leaves the arrows to steer with.
    if (!asked && typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission === 'function') {
      asked = true;
      attempt(function () { return DeviceMotionEvent.requestPermission(); }).then(function (answer) {
        if (answer !== 'granted') console.log('rowerek: the motion sensor was not allowed (' + answer + '); steer with the arrows');
      }, function (e) { console.log('rowerek: the motion sensor was not allowed (' + e + '); steer with the arrows'); });
    }
    if (phone && !fullscreenTried && document.documentElement.requestFullscreen && !document.fullscreenElement) {
      fullscreenTried = true;
      attempt(function () { return document.documentElement.requestFullscreen({ navigationUI: 'hide' }); }).then(function () {
        if (screen.orientation && screen.orientation.lock) return attempt(function () { return screen.orientation.lock('landscape'); });
      }).then(function () {
        console.log('rowerek: fullscreen, landscape');
      }, function (e) {
        // Refused (a browser without the orientation lock, a page in a frame ...): the game plays
        // on as it is, and says so once.
        console.log('rowerek: fullscreen or landscape refused: ' + (e && e.name ? e.name + ': ' + e.message : e));
      });
    }
  }
  var asked = false, fullscreenTried = false;
  // A browser call that may throw, return a promise or return nothing (older browsers): a promise.
  function attempt(f) {
    try { return Promise.resolve(f()); } catch (e) { return Promise.reject(e); }
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (ev) {
    window.addEventListener(ev, firstGesture, { capture: true });
  });
})();
