// Runs inside the page's module, before the game starts.

// Every line the game prints goes to the console, and is kept for the page's own checks.
Module.salonLog = [];
Module.salonScenes = [];
Module.salonDownloads = [];
Module.print = function (text) {
  Module.salonLog.push(text);
  console.log(text);
};
Module.printErr = function (text) {
  Module.salonLog.push(text);
  console.warn(text);
};
Module.salonScene = function (name) {
  Module.salonScenes.push(name);
};

// salon.html?hold: the game's clock waits for salonAllowSteps (the browser test plays a
// script frame for frame this way); a player's page runs on the browser's frames.
Module.salonHoldAtStart = /(^|[?&])hold(&|$)/.test(location.search.slice(1));
Module.salonHold = function (on) {
  Module._salon_hold(Module.salonSession, on ? 1 : 0);
};
Module.salonAllowSteps = function (steps) {
  Module._salon_allow_steps(Module.salonSession, steps);
};

// The writable directory /data lives in the browser's IndexedDB. It is read before the game
// starts, so the game finds its store as it left it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("salon-store");
  FS.syncfs(true, function (err) {
    if (err) console.warn("salon: the stored game could not be read (" + err + "); starting afresh");
    removeRunDependency("salon-store");
  });
});

// Writes /data back after a store flush. One write at a time: a flush during a write is
// written once that one ends. salonStoreWrites counts the writes finished.
Module.salonStoreWrites = 0;
Module.salonStoreBusy = false;
var salonStoreAgain = false;
Module.salonSyncStore = function () {
  if (Module.salonStoreBusy) {
    salonStoreAgain = true;
    return;
  }
  Module.salonStoreBusy = true;
  FS.syncfs(false, function (err) {
    if (err) console.warn("salon: the store could not be written to the browser's storage (" + err + ")");
    else Module.salonStoreWrites++;
    Module.salonStoreBusy = false;
    if (salonStoreAgain) {
      salonStoreAgain = false;
      Module.salonSyncStore();
    }
  });
};

// A saved picture is handed to the player as a download.
Module.salonOfferDownload = function (path, name) {
  var data;
  try {
    data = FS.readFile(path);
  } catch (e) {
    console.warn("salon: the saved picture " + path + " cannot be read (" + e + ")");
    return;
  }
  var url = URL.createObjectURL(new Blob([data], { type: "image/png" }));
  var link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
  Module.salonDownloads.push(name);
};
