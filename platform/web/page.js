// The page side of the web build, run before the game starts (emscripten's --pre-js): the store's
// folder on IndexedDB, the device's orientation, the first touch that browsers want before sound
// plays, full screen and the landscape lock, the page's visibility, and the command line from the
// page address.
Module.preRun = Module.preRun || [];

// Saved progress lives in /data, a file system kept in IndexedDB: read back before main() runs. A
// browser without IndexedDB, or one that refuses it (private modes, embedded views, a full disk),
// leaves /data in memory: the game plays, tankerStoreProblem says in a player's words why nothing is
// kept, and tankerStoreDetail what the browser said.
Module.tankerStoreProblem = '';
Module.tankerStoreDetail = '';
Module.tankerStoreFailed = function (problem, detail) {
  if (Module.tankerStoreProblem) return;
  Module.tankerStoreProblem = problem;
  Module.tankerStoreDetail = String(detail); // the game logs it (platform/web/SyncedStore.cpp)
};
Module.preRun.push(function () {
  FS.mkdir('/data');
  var idb = null;
  try {
    idb = typeof indexedDB !== 'undefined' ? indexedDB : null;
  } catch (e) {
    idb = null; // some browsers throw on the very name when storage is off
  }
  if (!idb) {
    Module.tankerStoreFailed('this browser keeps no saved games', 'no IndexedDB');
    return;
  }
  try {
    FS.mount(IDBFS, {}, '/data');
  } catch (e) {
    Module.tankerStoreFailed('this browser keeps no saved games', 'IndexedDB could not be used: ' + e);
    return;
  }
  addRunDependency('tanker-store');
  var settled = false;
  function done(error) {
    if (settled) return;
    settled = true;
    if (error) {
      Module.tankerStoreFailed('the browser refused to keep saved games',
                               'IndexedDB refused to read saved progress: ' + error);
      // Whatever was read is dropped: the game starts from memory, with nothing half-read.
      try {
        FS.unmount('/data');
      } catch (e) {}
    }
    removeRunDependency('tanker-store');
  }
  try {
    FS.syncfs(true, done);
  } catch (e) {
    done(e);
  }
  // A browser that neither answers nor fails (a blocked open) must not hold the game back.
  setTimeout(function () { done('no answer after 5 s'); }, 5000);
});

// Writes /data to IndexedDB; a write that comes while one is on its way is sent after it. A write
// that fails sets tankerStoreProblem: the game tells the player that progress is not being kept.
Module.tankerStoreSync = { busy: false, again: false, writes: 0 };
Module.tankerSyncStore = function () {
  var state = Module.tankerStoreSync;
  if (Module.tankerStoreProblem) return;
  if (state.busy) {
    state.again = true;
    return;
  }
  state.busy = true;
  try {
    FS.syncfs(false, finish);
  } catch (e) {
    finish(e);
  }
  function finish(error) {
    state.busy = false;
    if (error) {
      Module.tankerStoreFailed('the browser refused to keep saved games',
                               'IndexedDB refused to save progress: ' + error);
      return;
    }
    state.writes++;
    if (state.again) {
      state.again = false;
      Module.tankerSyncStore();
    }
  }
};

// The latest device orientation (degrees), read by the game once a frame.
Module.tankerOrientation = { seen: false, beta: 0, gamma: 0 };
window.addEventListener('deviceorientation', function (e) {
  if (e.beta === null || e.gamma === null) return;
  var o = Module.tankerOrientation;
  o.seen = true;
  o.beta = e.beta;
  o.gamma = e.gamma;
});
Module.tankerScreenAngle = function () {
  if (screen.orientation && typeof screen.orientation.angle === 'number') return screen.orientation.angle;
  return typeof window.orientation === 'number' ? window.orientation : 0;
};

// The sound: browsers start an audio context only from a gesture that counts as one (touchend,
// pointerup, click, keydown: not touchstart). Every such gesture resumes SDL's context until it runs,
// which also covers a context made after the first tap; the orientation events of phones that ask for
// permission are asked for at the first one. A hidden page suspends the sound, and shown again it
// resumes (the page has had its gesture by then).
Module.tankerAudioContext = function () {
  var sdl = Module['SDL2'];
  return sdl && sdl.audioContext ? sdl.audioContext : null;
};
(function () {
  var asked = false;
  function gesture() {
    Module.tankerHeardGesture = true;
    var context = Module.tankerAudioContext();
    if (context && context.state !== 'running' && !document.hidden && !Module.tankerPortrait())
      context.resume().catch(function () {});
    if (!asked && typeof DeviceOrientationEvent !== 'undefined' &&
        typeof DeviceOrientationEvent.requestPermission === 'function') {
      asked = true;
      DeviceOrientationEvent.requestPermission().catch(function () {});
    }
    if (Module.tankerFullScreenWanted) Module.tankerEnterFullScreen();
  }
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (type) {
    window.addEventListener(type, gesture, { capture: true, passive: true });
  });
  document.addEventListener('visibilitychange', function () {
    var context = Module.tankerAudioContext();
    if (!context) return;
    if (document.hidden) context.suspend().catch(function () {});
    else if (!Module.tankerPortrait()) context.resume().catch(function () {});
  });
})();

// Full screen, asked for by the game (the tap on Play, the pause panel's button, a level's start).
// Browsers grant it only close to a gesture: a request that is refused is kept and made again inside
// the next gesture's own handler. Once full screen, the phone is held in landscape where the browser
// allows a lock; leaving full screen (the back gesture, Escape) lets it go.
Module.tankerFullScreenWanted = false;
Module.tankerEnterFullScreen = function () {
  var root = document.documentElement;
  if (document.fullscreenElement || document.webkitFullscreenElement) {
    Module.tankerFullScreenWanted = false;
    return;
  }
  var request = root.requestFullscreen || root.webkitRequestFullscreen;
  if (!request) return; // no Fullscreen API (an iPhone's browser): the page stays as it is
  Module.tankerFullScreenWanted = true;
  var asked;
  try {
    asked = request.call(root, { navigationUI: 'hide' });
  } catch (e) {
    return;
  }
  if (asked && asked.then) {
    asked.then(function () { Module.tankerFullScreenWanted = false; }, function () {});
  }
};
Module.tankerLeaveFullScreen = function () {
  Module.tankerFullScreenWanted = false;
  var leave = document.exitFullscreen || document.webkitExitFullscreen;
  if ((document.fullscreenElement || document.webkitFullscreenElement) && leave) {
    try {
      var left = leave.call(document);
      if (left && left.catch) left.catch(function () {});
    } catch (e) {}
  }
};
Module.tankerIsFullScreen = function () {
  return !!(document.fullscreenElement || document.webkitFullscreenElement);
};
['fullscreenchange', 'webkitfullscreenchange'].forEach(function (type) {
  document.addEventListener(type, function () {
    var lock = screen.orientation && screen.orientation.lock;
    if (Module.tankerIsFullScreen()) {
      Module.tankerFullScreenWanted = false;
      if (lock) screen.orientation.lock('landscape').catch(function () {});
    } else if (screen.orientation && screen.orientation.unlock) {
      try {
        screen.orientation.unlock();
      } catch (e) {}
    }
  });
});

// True while the page is taller than wide: the page shows its "Turn your phone" screen and the game
// stands still under it (platform/web/shell.html keeps the class up to date).
Module.tankerPortrait = function () {
  return document.body ? document.body.classList.contains('portrait') : false;
};

// The command line: every "arg" of the page address, in order (tanker-run.html?arg=--log).
if (typeof location !== 'undefined' && !Module.arguments) {
  Module.arguments = new URLSearchParams(location.search).getAll('arg');
}

// Navigation: Detour compiled to WebAssembly (the npm package @recast-navigation/wasm), loaded by the
// page's module script, which calls tankerNavLoaded. The game waits for it before main() runs (the
// wait is set up in preRun: run dependencies cannot be counted before the runtime has started).
Module.tankerNavLoaded = function (recast) {
  Module.tankerRecast = recast;
  Module.tankerNavArrived = true;
  if (Module.tankerNavWaiting) {
    Module.tankerNavWaiting = false;
    removeRunDependency('tanker-nav');
  }
};
Module.preRun.push(function () {
  if (Module.tankerNavArrived) return;
  Module.tankerNavWaiting = true;
  addRunDependency('tanker-nav');
});

// Detour queries over one tile each, by handle; see platform/web/PageNavQuery.cpp.
Module.tankerNav = {
  meshes: [],
  failed: function (status) { return ((status >>> 0) & 0x80000000) !== 0; },
  create: function (ptr, size) {
    var R = Module.tankerRecast;
    if (!R) return -1;
    var data = new R.UnsignedCharArray();
    data.copy(HEAPU8.subarray(ptr, ptr + size), size);
    var mesh = new R.NavMesh();
    if (!mesh.initSolo(data)) return -1;
    var query = new R.NavMeshQuery();
    if (this.failed(query.init(mesh, 2048))) return -1;
    var m = {
      data: data, mesh: mesh, query: query, filter: new R.dtQueryFilter(),
      ref: new R.UnsignedIntRef(), point: new R.Vec3(), over: new R.BoolRef(),
      salt: new R.UnsignedIntRef(), tile: new R.UnsignedIntRef(), poly: new R.UnsignedIntRef(),
      count: new R.IntRef(),
    };
    this.meshes.push(m);
    return this.meshes.length - 1;
  },
  polygons: function (id) { return this.meshes[id].mesh.getTile(0).get_header().get_polyCount(); },
  // The height range of each polygon (its own and its detail vertices), as the desktop computes it.
  heights: function (id, low, high) {
    var tile = this.meshes[id].mesh.getTile(0), count = tile.get_header().get_polyCount();
    for (var i = 0; i < count; i++) {
      var lo = 1e30, hi = -1e30, poly = tile.get_polys(i), detail = tile.get_detailMeshes(i);
      for (var v = 0; v < poly.get_vertCount(); v++) {
        var y = tile.get_verts(poly.get_verts(v) * 3 + 1);
        lo = Math.min(lo, y);
        hi = Math.max(hi, y);
      }
      for (var d = 0; d < detail.get_vertCount(); d++) {
        var dy = tile.get_detailVerts((detail.get_vertBase() + d) * 3 + 1);
        lo = Math.min(lo, dy);
        hi = Math.max(hi, dy);
      }
      HEAPF32[(low >> 2) + i] = lo;
      HEAPF32[(high >> 2) + i] = hi;
    }
  },
  destroy: function (id) {
    var m = this.meshes[id];
    if (!m) return;
    m.query.destroy();
    m.mesh.destroy();
    this.meshes[id] = null;
  },
  vec: function (ptr) { return [HEAPF32[ptr >> 2], HEAPF32[(ptr >> 2) + 1], HEAPF32[(ptr >> 2) + 2]]; },
  putPoint: function (m, ptr) {
    HEAPF32[ptr >> 2] = m.point.x;
    HEAPF32[(ptr >> 2) + 1] = m.point.y;
    HEAPF32[(ptr >> 2) + 2] = m.point.z;
  },
  nearest: function (id, center, extents, out) {
    var m = this.meshes[id];
    m.ref.value = 0;
    var status = m.query.findNearestPoly(this.vec(center), this.vec(extents), m.filter, m.ref, m.point, m.over);
    if (this.failed(status) || !m.ref.value) return 0;
    this.putPoint(m, out);
    return m.ref.value;
  },
  // Returns the status; the corridor goes to out (u32 each), its length to *countPtr.
  path: function (id, startRef, endRef, start, end, maxPolys, out, countPtr) {
    var R = Module.tankerRecast, m = this.meshes[id];
    var polys = new R.UnsignedIntArray();
    var status = m.query.findPath(startRef >>> 0, endRef >>> 0, this.vec(start), this.vec(end), m.filter, polys, maxPolys);
    var n = this.failed(status) ? 0 : Math.min(polys.size, maxPolys);
    for (var i = 0; i < n; i++) HEAPU32[(out >> 2) + i] = polys.get(i);
    HEAP32[countPtr >> 2] = n;
    polys.free();
    R.destroy(polys);
    return status;
  },
  closest: function (id, ref, pos, out) {
    var m = this.meshes[id];
    m.query.closestPointOnPoly(ref >>> 0, this.vec(pos), m.point, m.over);
    this.putPoint(m, out);
  },
  straight: function (id, start, end, polysPtr, polyCount, maxCorners, out, countPtr) {
    var R = Module.tankerRecast, m = this.meshes[id];
    var polys = new R.UnsignedIntArray();
    polys.copy(HEAPU32.subarray(polysPtr >> 2, (polysPtr >> 2) + polyCount), polyCount);
    var corners = new R.FloatArray(), flags = new R.UnsignedCharArray(), refs = new R.UnsignedIntArray();
    m.count.value = 0;
    var status = m.query.findStraightPath(this.vec(start), this.vec(end), polys, corners, flags, refs, m.count, maxCorners, 0);
    var n = this.failed(status) ? 0 : Math.min(m.count.value, maxCorners);
    for (var i = 0; i < n * 3; i++) HEAPF32[(out >> 2) + i] = corners.get(i);
    HEAP32[countPtr >> 2] = n;
    [polys, corners, flags, refs].forEach(function (a) { a.free(); R.destroy(a); });
    return status;
  },
  polyIndex: function (id, ref) {
    var m = this.meshes[id];
    m.mesh.decodePolyId(ref >>> 0, m.salt, m.tile, m.poly);
    return m.poly.value;
  },
};
