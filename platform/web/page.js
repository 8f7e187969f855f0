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

  function wait(ms, showing) {
    // The program took the input and waits with nothing new to show: the input changed nothing
    // on the screen (a right answer's Enter is followed by the praise's pause), so the next
    // picture is not its answer.
    if (inputTaken && !showing) {
      stats.pendingInputMs = -1;
      inputTaken = false;
    }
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

  // A key or click of pendingInputMs has been taken by the program.
  var inputTaken = false;

  function takeEvent() {
    if (!queue.length) return null;
    inputTaken = stats.pendingInputMs >= 0;
    return queue.shift();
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
    inputTaken = false;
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
      inputTaken = false;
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

  var DATA_HOME = "/store/data";  // the program's per-user folder is quorbix/ in it
  var saving = false, saveAgain = false;

  function mountStorage() {
    FS.mkdir("/store");
    FS.mount(IDBFS, {}, "/store");
    ENV.XDG_DATA_HOME = DATA_HOME;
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

  // ---- the site's settings: "quorbix.conf" beside the page, the machine's settings file

  // The program reads the site's file as a desktop reads the machine's (/site/quorbix/
  // quorbix.conf), with its own parser. Only the page knows where it was loaded from, so it
  // makes each drive's folder ("drive N = /class/") the address of that folder on this site;
  // a folder of another site is left out.
  var SITE_SETTINGS_DIR = "/site";
  var DRIVE_LINE = /^(\s*drive\s+([A-Za-z]):?\s*=\s*)(.*?)\s*$/;
  var classFolder = null;  // {letter, url}: the first folder of this site the file maps

  function pageFolder() {
    // Without the page's own user name or password, which a URL of the site may carry.
    return location.origin + location.pathname.replace(/[^\/]*$/, "");
  }

  function siteFolderAddress(folder) {
    var url;
    try {
      url = new URL(folder, pageFolder());
    } catch (e) {
      return null;
    }
    if (url.origin !== location.origin || url.username || url.password) return null;
    var href = url.origin + url.pathname;
    return /\/$/.test(href) ? href : href + "/";
  }

  function siteSettings(text) {
    var refused = [];
    var lines = text.split(/\r?\n/).map(function (line) {
      var m = DRIVE_LINE.exec(line);
      if (!m || !m[3]) return line;
      var address = siteFolderAddress(m[3]);
      if (!address) {
        refused.push(m[3]);
        return "# not on this site: " + line.trim();
      }
      if (!classFolder) classFolder = {letter: m[2].toUpperCase(), url: address};
      return m[1] + address;
    });
    if (refused.length) {
      showMessage("The class folder must be on this site; not used: " + refused.join(", "));
    }
    return lines.join("\n");
  }

  function readSiteSettings() {
    if (typeof fetch === "undefined" || typeof location === "undefined") return;
    addRunDependency("quorbix.conf");
    fetch(pageFolder() + "quorbix.conf", {cache: "no-store", credentials: "same-origin"})
      .then(function (reply) { return reply.ok ? reply.text() : null; })
      .catch(function () { return null; })
      .then(function (text) {
        if (text !== null) {
          FS.mkdirTree(SITE_SETTINGS_DIR + "/quorbix");
          FS.writeFile(SITE_SETTINGS_DIR + "/quorbix/quorbix.conf", siteSettings(text));
          ENV.XDG_CONFIG_DIRS = SITE_SETTINGS_DIR;
        }
        removeRunDependency("quorbix.conf");
      });
  }

  // ---- records for the teacher: the class folder's record files and this browser's, each
  // offered as the file itself and as CSV (made by the program's own export)

  var RECORD_NAME = /\.rec$/i;
  var BROWSER_FILES = DATA_HOME + "/quorbix";  // drive C:'s files that this browser keeps
  var LISTING = '<?xml version="1.0" encoding="utf-8"?>\n' +
      '<D:propfind xmlns:D="DAV:"><D:prop><D:resourcetype/></D:prop></D:propfind>\n';

  function download(name, bytes, type) {
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], {type: type}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
  }

  var csvAnswer = null;

  function takeRecordsCsv(made, text) {
    csvAnswer = {made: made, text: text};
  }

  function recordsCsv(bytes) {
    var at = Module._quorbix_record_file_buffer(bytes.length);
    if (!at) return {made: false, text: "This is not a record file."};
    HEAPU8.set(bytes, at);
    csvAnswer = null;
    Module._quorbix_records_csv();
    return csvAnswer || {made: false, text: "The records cannot be exported."};
  }

  // The class folder's record files: [{name, read}], read answering a promise of the bytes.
  function classRecordFiles() {
    var folder = classFolder.url;
    var headers = {"Depth": "1", "Content-Type": "application/xml; charset=utf-8"};
    return fetch(folder, {method: "PROPFIND", body: LISTING, headers: headers, cache: "no-store",
                          credentials: "same-origin"})
      .then(function (reply) {
        if (reply.status !== 207) throw new Error("status " + reply.status);
        return reply.text();
      })
      .then(function (text) {
        var xml = new DOMParser().parseFromString(text, "application/xml");
        var hrefs = xml.getElementsByTagNameNS("DAV:", "href"), files = [];
        for (var i = 0; i < hrefs.length; ++i) {
          var url = new URL(hrefs[i].textContent.trim(), folder).href;
          var name = lastPartOf(url);
          if (url.indexOf(folder) === 0 && RECORD_NAME.test(name)) files.push(classFile(url, name));
        }
        return files;
      });
  }

  function lastPartOf(url) {
    try {
      return decodeURIComponent(url.slice(url.lastIndexOf("/") + 1));
    } catch (e) {
      return "";  // not an escaped name: not a record file of the game's
    }
  }

  function classFile(url, name) {
    return {name: classFolder.letter + ":\\" + name, read: function () {
      return fetch(url, {cache: "no-store", credentials: "same-origin"}).then(function (reply) {
        if (!reply.ok) throw new Error("status " + reply.status);
        return reply.arrayBuffer();
      }).then(function (bytes) { return new Uint8Array(bytes); });
    }};
  }

  // This browser's record files on drive C:, in its folders too.
  function browserRecordFiles(folder, files) {
    var names = [];
    try {
      names = FS.readdir(folder);
    } catch (e) {
      return files;
    }
    names.sort().forEach(function (name) {
      if (name === "." || name === "..") return;
      var path = folder + "/" + name;
      if (FS.isDir(FS.stat(path).mode)) {
        browserRecordFiles(path, files);
      } else if (RECORD_NAME.test(name)) {
        files.push({name: "C:\\" + path.slice(BROWSER_FILES.length + 1).replace(/\//g, "\\"),
                    read: function () { return Promise.resolve(FS.readFile(path)); }});
      }
    });
    return files;
  }

  function recordLink(file, kind) {
    var base = file.name.slice(file.name.lastIndexOf("\\") + 1);
    var name = kind === "csv" ? base.replace(RECORD_NAME, "") + ".csv" : base;
    var link = document.createElement("a");
    link.href = "#";
    link.textContent = kind === "csv" ? "as CSV (" + name + ")" : "the record file (" + name + ")";
    link.dataset.file = file.name;
    link.dataset.kind = kind;
    link.addEventListener("click", function (e) {
      e.preventDefault();
      file.read().then(function (bytes) {
        if (kind !== "csv") {
          download(name, bytes, "application/octet-stream");
          return;
        }
        var csv = recordsCsv(bytes);
        if (csv.made) download(name, csv.text, "text/csv");
        else say(file.name + ": " + csv.text);
      }).catch(function () {
        say(file.name + " cannot be read: the class folder does not answer.");
      });
    });
    return link;
  }

  function listRecordFiles(title, files) {
    var list = element("record-list");
    var heading = document.createElement("li");
    heading.textContent = files.length ? title : title + ": none yet";
    list.appendChild(heading);
    files.forEach(function (file) {
      var item = document.createElement("li");
      item.appendChild(document.createTextNode(file.name + ": "));
      item.appendChild(recordLink(file, "rec"));
      item.appendChild(document.createTextNode(", "));
      item.appendChild(recordLink(file, "csv"));
      list.appendChild(item);
    });
  }

  // With a class folder its record files come first; this browser's follow where it has any,
  // so that no record is kept only here.
  function showRecords() {
    if (typeof document === "undefined" || !running) return;
    var list = element("record-list");
    var listed = classFolder ? classRecordFiles() : Promise.resolve(null);
    listed.catch(function () { return "unanswered"; }).then(function (classFiles) {
      list.textContent = "";
      var title = "The class's records (drive " + (classFolder ? classFolder.letter : "") + ":)";
      if (classFiles === "unanswered") {
        listRecordFiles(title + ": the class folder does not answer", []);
      } else if (classFiles) {
        listRecordFiles(title, classFiles);
      }
      var own = browserRecordFiles(BROWSER_FILES, []);
      if (!classFolder || own.length) listRecordFiles("This browser's records", own);
      element("records").hidden = false;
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
    if (classFolder) {
      element("kept").textContent = "Drive " + classFolder.letter + ": is the class folder on " +
          "this site; everything else is kept in this browser.";
    }
    showRecords();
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
    element("records-again").addEventListener("click", showRecords);
    element("fullscreen").addEventListener("click", function () {
      unlockAudio();
      toggleFullscreen();
      canvas.focus();
    });
  }

  // ---- the language: the page's choice (kept in this browser) is the program's --lang; else
  // the site's quorbix.conf may name one (its lang line); else the first of the browser's
  // languages that the page offers, handed to the program as its locale (LANGUAGE), as a
  // desktop's locale stands behind the command line and the configuration file.

  var LANGUAGE_KEY = "quorbix-language";

  function offeredLanguages() {
    var offered = [];
    var options = element("language").options;
    for (var i = 0; i < options.length; ++i) {
      if (options[i].value) offered.push(options[i].value);
    }
    return offered;
  }

  function storedLanguage() {
    try {
      return window.localStorage.getItem(LANGUAGE_KEY) || "";
    } catch (e) {
      return "";  // storage refused (private browsing): the browser's language
    }
  }

  function browsersLanguage(offered) {
    var wanted = navigator.languages && navigator.languages.length ? navigator.languages
                                                                    : [navigator.language || ""];
    for (var i = 0; i < wanted.length; ++i) {
      var primary = String(wanted[i]).split("-")[0].toLowerCase();
      if (offered.indexOf(primary) >= 0) return primary;
    }
    return "en";
  }

  function chooseLanguage() {
    var select = element("language");
    var chosen = storedLanguage();
    if (offeredLanguages().indexOf(chosen) < 0) chosen = "";
    select.value = chosen;
    select.addEventListener("change", function () {
      try {
        if (select.value) window.localStorage.setItem(LANGUAGE_KEY, select.value);
        else window.localStorage.removeItem(LANGUAGE_KEY);
      } catch (e) {}
      location.reload();  // the program takes its language as it starts
    });
    return chosen;
  }

  function useBrowsersLanguage() {
    var language = browsersLanguage(offeredLanguages());
    ENV.LANG = language + ".UTF-8";
    ENV.LANGUAGE = language;
  }

  // "?trace" in the page's address writes the program's trace (JSON lines, as on the desktop)
  // in memory, for the tests: Module.web.traceText() reads it.
  var TRACE_FILE = "/tmp/quorbix-trace.jsonl";
  function programArguments(language) {
    var args = language ? ["--lang", language] : [];
    if (typeof location !== "undefined" && /[?&]trace(&|=|$)/.test(location.search))
      args.push("--trace", TRACE_FILE);
    return args;
  }

  function traceText() {
    try {
      return new TextDecoder().decode(FS.readFile(TRACE_FILE));
    } catch (e) {
      return "";
    }
  }

  // The program's files beside the page, by addresses without the user name and password the
  // page's own address may carry (fetch refuses those; the browser has the login by then).
  if (typeof location !== "undefined") {
    Module.locateFile = function (path) { return pageFolder() + path; };
  }
  Module.preRun = [].concat(Module.preRun || [], [mountStorage, readSiteSettings]);
  if (typeof document !== "undefined") Module.preRun.push(useBrowsersLanguage);
  Module.setStatus = function (text) { if (!running) say(text || "Starting..."); };
  Module.onAbort = function () {
    running = false;
    say("Quorbix stopped because of an error. Reload the page to play again.");
  };
  if (typeof document !== "undefined") {
    setUp();
    Module.arguments = programArguments(chooseLanguage());
  }

  return {
    wait: wait, takeEvent: takeEvent, present: present, start: start, stop: stop,
    showMessage: showMessage, saveStorage: saveStorage, offerFile: offerFile,
    audioOpen: audioOpen, audioMayOpenLater: function () { return audioSupported() && !audio.unlocked; },
    audioPlay: audioPlay, audioClose: audioClose, stats: stats, traceText: traceText,
    davSend: davSend, davReply: function () { return davLast; }, takeRecordsCsv: takeRecordsCsv
  };
})();
