// Starts the game on the page: the loading bar, where the game's files come from (the service
// worker's copy of this build once the page has been installed, the network before), and what
// a phone's page needs around the game (the first touch starts the sound, the back gesture is
// the game's back key, no menu or selection on a long press).
(function () {
  "use strict";
  var loading = document.getElementById("loading");
  var status = document.getElementById("status");
  var bar = document.querySelector("#bar > div");
  var workers = "serviceWorker" in navigator && window.isSecureContext ? navigator.serviceWorker : null;

  // The loading bar: how much of the game's files has come (0..1).
  function show(text, fraction) {
    if (!loading) return;
    status.textContent = text;
    if (fraction !== undefined) {
      Module.salonLoaded = Math.max(0, Math.min(1, fraction));
      bar.style.width = (100 * Module.salonLoaded).toFixed(1) + "%";
    }
  }
  Module.salonLoaded = 0;
  // Emscripten reports its download of salon.data as "Downloading data... (LOADED/TOTAL)".
  Module.setStatus = function (text) {
    var m = /\((\d+)\/(\d+)\)/.exec(text);
    if (m && +m[2] > 0) show("Loading Pearlbox Salon...", +m[1] / +m[2]);
  };
  Module.onRuntimeInitialized = function () {
    if (loading) loading.remove();
    loading = null;
  };
  Module.onAbort = function (what) {
    show("The game stopped: " + what);
  };
  window.addEventListener("error", function () {
    show("The game stopped (see the console).");
  });

  // The game's script, once: the tag Emscripten wrote into the page's template.
  var gameLoading = false;
  function loadGame() {
    if (gameLoading) return;
    gameLoading = true;
    Module.salonControlled = !!(workers && workers.controller);
    var written = document.getElementById("game-script").content.querySelector("script");
    var script = document.createElement("script");
    script.src = written.getAttribute("src");
    document.body.appendChild(script);
  }

  // The service worker keeps this build's files for offline starts. On the first start the
  // page waits until it has fetched them (one download, not two), then loads the game through
  // it. A newer build that a later start finds is fetched by its own worker while this one
  // plays; it takes over once no page of the old build is open (the app closed, the tab gone),
  // so the start after that is the new build, whole.
  function start() {
    if (!workers) return loadGame();
    workers.addEventListener("message", function (e) {
      var m = e.data || {};
      if (m.salon === "progress" && m.total > 0) show("Loading Pearlbox Salon...", m.loaded / m.total);
    });
    workers.register("sw.js").then(function (reg) {
      if (workers.controller) {
        loadGame();
        // Is there a newer build? Its worker fetches it now and waits for the next start.
        if (navigator.onLine && !reg.installing && !reg.waiting) reg.update().catch(function () {});
        return;
      }
      var installing = reg.installing || reg.waiting;
      if (!installing || reg.active) return loadGame();  // a forced reload passes the worker by
      workers.addEventListener("controllerchange", loadGame);
      installing.addEventListener("statechange", function () {
        if (installing.state === "redundant") loadGame();  // it could not fetch the build
      });
    }, function (err) {
      console.warn("salon: no offline copy (" + err + ")");
      loadGame();
    });
  }

  // A phone's page: the sound may start only after a touch (the browser's autoplay rule), and
  // a history entry that the back gesture may take needs one too. Heard on every touch; acts
  // on the first.
  function touched() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
    if (!history.state || !history.state.salonBack) history.pushState({ salonBack: true }, "");
  }
  ["pointerup", "touchend", "mousedown", "keydown"].forEach(function (type) {
    document.addEventListener(type, touched, true);
  });
  // The browser's back (the gesture, the button) is the game's back key while the game runs;
  // once it has ended, the next one leaves the page.
  Module.salonHistoryBacks = 0;
  window.addEventListener("popstate", function () {
    if (!Module.salonSession || Module.salonEnded) return;
    Module._salon_back_key(Module.salonSession);
    Module.salonHistoryBacks++;
    history.pushState({ salonBack: true }, "");
  });
  ["contextmenu", "selectstart", "gesturestart", "dblclick"].forEach(function (type) {
    document.addEventListener(type, function (e) {
      e.preventDefault();
    });
  });

  start();
})();
