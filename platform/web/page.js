// SPDX-License-Identifier: GPL-3.0-or-later
// The page's side of the browser backend, placed in quorbix.js before the program: the canvas,
// keyboard and mouse events, the wait the program's idle gives the browser, WebAudio, the
// browser's storage for drive C:'s files, and printouts offered as downloads. index.html gives
// the elements; browser_backend.cpp and browser_audio.cpp call Module.web.
Module.web = (function () {
  "use strict";

  var PLANE_WIDTH = 320, PLANE_HEIGHT = 200, UNITS_HIGH = 240;
  var EVENT = {key: 1, move: 2, buttonDown: 3, buttonUp: 4, wheel: 5};
  var WHEEL_STEP_PIXELS = 50;  // a notch of a mouse wheel is 100 pixels in most browsers
  var MODIFIER_KEYS = ["Control", "Alt", "Shift", "Meta", "AltGraph", "CapsLock", "NumLock",
                       "OS", "Fn"];
  var BROWSER_KEYS = ["F11", "F12"];  // full screen and the developer tools stay the browser's

  var element = function (id) { return document.getElementById(id); };
  var canvas = null, context = null, picture = null, pictureContext = null, image = null;
  var pixels32 = null;
  var queue = [], waker = null, running = false;
  var wheelPixels = 0;
  var stats = {firstPictureMs: -1, presents: 0, keyDelays: [], pendingInputMs: -1, audioBlocks: 0,
               audioState: "none"};

  // ---- waiting and events

  function push(event) {
    queue.push(event);
    if (waker) waker();
  }

  function wait(ms) {
    return new Promise(function (resolve) {
      if (queue.length) { resolve(); return; }
      var timer = setTimeout(done, ms);
      function done() {
        clearTimeout(timer);
        waker = null;
        resolve();
      }
      waker = done;
    });
  }

  function takeEvent() {
    return queue.length ? queue.shift() : null;
  }

  function modifiers(e) {
    // AltGr types characters on many layouts: then it is neither Ctrl nor Alt.
    var altGr = e.getModifierState && e.getModifierState("AltGraph");
    return (e.ctrlKey && !altGr ? 1 : 0) | (e.altKey && !altGr ? 2 : 0) | (e.shiftKey ? 4 : 0);
  }

  function onKeyDown(e) {
    unlockAudio();
    if (!running || MODIFIER_KEYS.indexOf(e.key) >= 0 || BROWSER_KEYS.indexOf(e.key) >= 0) return;
    e.preventDefault();  // F1, Tab, Backspace, Ctrl and Alt letters are the game's
    if (e.key === "Enter" && e.altKey) {
      if (!e.repeat) toggleFullscreen();
      return;
    }
    stats.pendingInputMs = performance.now();
    push({kind: EVENT.key, a: modifiers(e), key: e.key, code: e.code});
  }

  // The plane pixel under a pointer event, clamped to the plane.
  function planePoint(e) {
    var r = canvas.getBoundingClientRect();
    var x = Math.floor((e.clientX - r.left) * PLANE_WIDTH / r.width);
    var y = Math.floor((e.clientY - r.top) * PLANE_HEIGHT / r.height);
    return {x: Math.min(Math.max(x, 0), PLANE_WIDTH - 1), y: Math.min(Math.max(y, 0), PLANE_HEIGHT - 1)};
  }

  function buttonBit(e) {
    return e.button === 0 ? 1 : e.button === 2 ? 2 : 0;
  }

  function onPointer(e) {
    if (!running) return;
    var p = planePoint(e);
    if (e.type === "pointermove") {
      // Only the latest position of moves not yet taken matters.
      var last = queue[queue.length - 1];
      if (last && last.kind === EVENT.move) {
        last.a = p.x;
        last.b = p.y;
      } else {
        push({kind: EVENT.move, a: p.x, b: p.y});
      }
      return;
    }
    var bit = buttonBit(e);
    if (!bit) return;
    e.preventDefault();
    if (e.type === "pointerdown") {
      unlockAudio();
      canvas.focus();
      if (canvas.setPointerCapture) canvas.setPointerCapture(e.pointerId);
      stats.pendingInputMs = performance.now();
    }
    push({kind: e.type === "pointerdown" ? EVENT.buttonDown : EVENT.buttonUp, a: p.x, b: p.y, c: bit});
  }

  // Steps of the wheel, positive towards the user; a touchpad's small movements add up.
  function onWheel(e) {
    if (!running) return;
    e.preventDefault();
    wheelPixels += e.deltaMode === 0 ? e.deltaY : e.deltaY * 33;
    var steps = Math.trunc(wheelPixels / WHEEL_STEP_PIXELS);
    if (!steps) return;
    wheelPixels -= steps * WHEEL_STEP_PIXELS;
    var p = planePoint(e);
    push({kind: EVENT.wheel, a: p.x, b: p.y, c: steps});
  }

  // ---- the picture

  // The 4:3 picture in whole units of 320 x 240 where it fits the space, else as large as fits.
  function layOut() {
    var box = element("screen");
    var fullscreen = document.fullscreenElement === box;
    var width = fullscreen ? window.innerWidth : Math.max(320, window.innerWidth - 32);
    var height = fullscreen ? window.innerHeight
                            : Math.max(240, window.innerHeight - element("bar").offsetHeight - 48);
    var scale = Math.min(width / PLANE_WIDTH, height / UNITS_HIGH);
    if (scale >= 1) scale = Math.floor(scale);
    var cssWidth = Math.round(PLANE_WIDTH * scale), cssHeight = Math.round(UNITS_HIGH * scale);
    var ratio = window.devicePixelRatio || 1;
    canvas.style.width = cssWidth + "px";
    canvas.style.height = cssHeight + "px";
    canvas.width = Math.round(cssWidth * ratio);
    canvas.height = Math.round(cssHeight * ratio);
    draw();
  }

  function draw() {
    if (!picture) return;
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, canvas.width, canvas.height);
  }

  // The presented picture: one 0xRRGGBB a pixel, 320 or 640 wide, 200 high; only the part
  // x, y, w, h of it changed, and only that part is converted and put on the canvas.
  var anyInkShown = false;
  function present(rgb, width, height, x, y, w, h) {
    if (!image || image.width !== width) {
      picture.width = width;
      picture.height = height;
      image = pictureContext.createImageData(width, height);
      pixels32 = new Uint32Array(image.data.buffer);
      x = 0; y = 0; w = width; h = height;
    }
    for (var row = y; row < y + h; ++row) {
      for (var i = row * width + x, end = i + w; i < end; ++i) {
        var c = rgb[i];
        anyInkShown = anyInkShown || c !== 0;
        // ImageData holds R, G, B, A bytes: little-endian words 0xAABBGGRR.
        pixels32[i] = 0xFF000000 | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
      }
    }
    var anyInk = anyInkShown;
    pictureContext.putImageData(image, 0, 0, x, y, w, h);
    draw();
    noteShown(anyInk);
  }

  // A picture within a second of a key or a click is taken as its answer (keys that change
  // nothing on the screen have none).
  var ANSWER_WITHIN_MS = 1000;

  function noteShown(anyInk) {
    var now = performance.now();
    stats.presents++;
    if (anyInk && stats.firstPictureMs < 0) stats.firstPictureMs = now;
    if (stats.pendingInputMs >= 0) {
      var delay = now - stats.pendingInputMs;
      if (delay < ANSWER_WITHIN_MS && stats.keyDelays.length < 1000) stats.keyDelays.push(delay);
      stats.pendingInputMs = -1;
    }
  }

  function toggleFullscreen() {
    var box = element("screen");
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (box.requestFullscreen) {
      box.requestFullscreen().catch(function () {});
    }
  }

  // ---- sound: the emulated speaker through WebAudio

  var BLOCK = 2048;  // samples a callback: about 43 ms at 48 kHz
  var audio = {context: null, node: null, unlocked: false, playing: false};

  function audioSupported() {
    return typeof AudioContext === "function";
  }

  // Browsers let a page sound only once the user pressed a key or clicked on it.
  function unlockAudio() {
    if (audio.unlocked || audio.context || !audioSupported()) return;
    try {
      audio.context = new AudioContext({sampleRate: 48000});
    } catch (e) {
      return;
    }
    audio.context.resume().then(function () {
      audio.unlocked = true;
      if (!audio.playing) audio.context.suspend();
    });
  }

  function fillAudio(e) {
    var out = e.outputBuffer.getChannelData(0);
    if (!audio.playing) {
      out.fill(0);
      return;
    }
    stats.audioBlocks++;
    var at = Module._quorbix_fill_audio(out.length) >> 1;
    var samples = HEAP16.subarray(at, at + out.length);
    for (var i = 0; i < out.length; ++i) out[i] = samples[i] / 32768;
  }

  function audioOpen(sampleRate) {
    if (!audio.unlocked || audio.context.sampleRate !== sampleRate) return false;
    if (!audio.node) {
      audio.node = audio.context.createScriptProcessor(BLOCK, 0, 1);
      audio.node.onaudioprocess = fillAudio;
      audio.node.connect(audio.context.destination);
    }
    return true;
  }

  function audioPlay() {
    audio.playing = true;
    stats.audioState = "playing";
    audio.context.resume();
  }

  // Closed for silence: the suspended context costs nothing until the next sound.
  function audioClose() {
    audio.playing = false;
    stats.audioState = "suspended";
    if (audio.context && audio.unlocked) audio.context.suspend();
  }

  // ---- drive C:'s files in the browser's storage (IndexedDB)

  var saving = false, saveAgain = false;

  function mountStorage() {
    FS.mkdir("/store");
    FS.mount(IDBFS, {}, "/store");
    ENV.XDG_DATA_HOME = "/store/data";
    ENV.XDG_CONFIG_HOME = "/store/config";
    addRunDependency("storage");
    FS.syncfs(true, function (error) {
      if (error) say("Saved files could not be read from this browser's storage.");
      removeRunDependency("storage");
    });
  }

  function saveStorage() {
    if (saving) {
      saveAgain = true;
      return;
    }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) say("This browser did not keep the last change: its storage may be full.");
      if (saveAgain) {
        saveAgain = false;
        saveStorage();
      }
    });
  }

  // ---- printouts

  var TYPES = {prn: "application/octet-stream", txt: "text/plain", png: "image/png"};

  function offerFile(path) {
    var name = path.split("/").pop();
    var type = TYPES[name.split(".").pop().toLowerCase()] || "application/octet-stream";
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([FS.readFile(path)], {type: type}));
    link.download = name;
    link.textContent = name;
    var item = document.createElement("li");
    item.appendChild(link);
    var list = element("printout-list");
    list.insertBefore(item, list.firstChild);
    element("printouts").hidden = false;
  }

  // ---- the class folder: "quorbix.conf" beside the page names a WebDAV folder of this site

  // "drive N = /class/" (the configuration file's syntax): the folder's address when it is of
  // this page's origin; anything else is refused.
  function classFolderOf(text) {
    var lines = text.split(/\r?\n/);
    for (var i = 0; i < lines.length; ++i) {
      var m = /^\s*drive\s+([D-Zd-z]):?\s*=\s*(\S+)\s*$/.exec(lines[i]);
      if (!m) continue;
      var url;
      try {
        url = new URL(m[2], location.href);
      } catch (e) {
        continue;
      }
      if (url.origin !== location.origin || url.username || url.password) {
        say("The class folder " + m[2] + " is not on this site; it is not used.");
        continue;
      }
      var href = url.href.replace(/[?#].*$/, "");
      return {letter: m[1].toUpperCase(), url: /\/$/.test(href) ? href : href + "/"};
    }
    return null;
  }

  var classFolder = null;

  function readSiteConfiguration() {
    if (typeof fetch === "undefined" || typeof location === "undefined") return;
    addRunDependency("quorbix.conf");
    fetch("quorbix.conf", {cache: "no-store"}).then(function (reply) {
      return reply.ok ? reply.text() : "";
    }).catch(function () { return ""; }).then(function (text) {
      classFolder = classFolderOf(text);
      // In place: the program took the array itself when it loaded.
      if (classFolder) Module.arguments.push("--drive", classFolder.letter + "=" + classFolder.url);
      removeRunDependency("quorbix.conf");
    });
  }

  var davLast = {body: new Uint8Array(0), headers: {}};
  var DAV_TIMEOUT_MS = 15000;

  // One WebDAV request of the program (same origin: the browser's own login for the site
  // applies); the status, 0 when no answer came.
  function davSend(method, url, headerLines, body) {
    var headers = new Headers();
    headerLines.split("\n").forEach(function (line) {
      var colon = line.indexOf(":");
      if (colon > 0) headers.append(line.slice(0, colon).trim(), line.slice(colon + 1).trim());
    });
    var abort = new AbortController();
    var timer = setTimeout(function () { abort.abort(); }, DAV_TIMEOUT_MS);
    return fetch(url, {method: method, headers: headers, body: body, cache: "no-store",
                       credentials: "same-origin", signal: abort.signal})
      .then(function (reply) {
        return reply.arrayBuffer().then(function (bytes) {
          davLast = {body: new Uint8Array(bytes), headers: {
            "etag": reply.headers.get("ETag") || "",
            "lock-token": reply.headers.get("Lock-Token") || ""}};
          return reply.status;
        });
      })
      .catch(function () {
        davLast = {body: new Uint8Array(0), headers: {}};
        return 0;
      })
      .finally(function () { clearTimeout(timer); });
  }

  // ---- the page

  function say(text) {
    element("status").textContent = text;
  }

  function showMessage(text) {
    var box = element("message");
    box.textContent = text;
    box.hidden = false;
  }

  function start() {
    running = true;
    element("screen").hidden = false;
    say("");
    layOut();
    canvas.focus();
  }

  function stop() {
    running = false;
    audioClose();
    say("Quorbix has ended. Reload the page to play again.");
  }

  function setUp() {
    canvas = element("canvas");
    context = canvas.getContext("2d");
    picture = document.createElement("canvas");
    pictureContext = picture.getContext("2d");
    window.addEventListener("keydown", onKeyDown);
    ["pointerdown", "pointermove", "pointerup"].forEach(function (type) {
      canvas.addEventListener(type, onPointer);
    });
    canvas.addEventListener("wheel", onWheel, {passive: false});
    canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
    window.addEventListener("resize", layOut);
    document.addEventListener("fullscreenchange", layOut);
    element("fullscreen").addEventListener("click", function () {
      unlockAudio();
      toggleFullscreen();
      canvas.focus();
    });
  }

  // "?trace" in the page's address writes the program's trace (JSON lines, as on the desktop)
  // in memory, for the tests: Module.web.traceText() reads it.
  var TRACE_FILE = "/tmp/quorbix-trace.jsonl";
  Module.arguments = Module.arguments || [];
  if (typeof location !== "undefined" && /[?&]trace(&|=|$)/.test(location.search)) {
    Module.arguments.push("--trace", TRACE_FILE);
  }

  function traceText() {
    try {
      return new TextDecoder().decode(FS.readFile(TRACE_FILE));
    } catch (e) {
      return "";
    }
  }

  Module.preRun = [].concat(Module.preRun || [], [mountStorage, readSiteConfiguration]);
  Module.setStatus = function (text) { if (!running) say(text || "Starting..."); };
  Module.onAbort = function () {
    running = false;
    say("Quorbix stopped because of an error. Reload the page to play again.");
  };
  if (typeof document !== "undefined") setUp();

  return {
    wait: wait, takeEvent: takeEvent, present: present, start: start, stop: stop,
    showMessage: showMessage, saveStorage: saveStorage, offerFile: offerFile,
    audioOpen: audioOpen, audioMayOpenLater: function () { return audioSupported() && !audio.unlocked; },
    audioPlay: audioPlay, audioClose: audioClose, stats: stats, traceText: traceText,
    davSend: davSend, davReply: function () { return davLast; },
    classFolder: function () { return classFolder; }
  };
})();
