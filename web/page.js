// The page's side of the web back-end (src/platform/web/backend_web.cpp): the
// loading of the game and Data/ with a progress bar, the canvas, the
// question box, Web Audio, full screen, touch controls, and the player's
// files (the save file, the settings, the unlock marker) kept in the
// browser's storage. Built into varko-zeel.js in front of the game.
//
// The page's address passes the game its command line: every item of the
// query is one argument, e.g. index.html?--headless&--seed=5&--frames=300.
// `vzscript=TEXT` becomes a script file for --script; a harness run puts its
// outputs into files that window.vzReadFile(path) reads once
// window.vzEnded is set; window.vzState() gives the game state at any time.

var VZ = (function () {
  const GAME = '/game';
  const $ = (id) => document.getElementById(id);
  const canvas = $('vz-canvas');
  const context = canvas.getContext('2d', { alpha: false });
  const params = location.search.replace(/^\?/, '').split('&').filter((s) => s).map(decodeURIComponent);
  const args = [];
  let scriptText = null;
  for (const p of params) {
    if (p.startsWith('vzscript=')) scriptText = p.slice(9);
    else args.push(p);
  }
  if (scriptText !== null) args.push('--script=/tmp/vz-script.txt');
  const harness = args.includes('--headless');

  const vz = { answer: 2, args: args, touch: { active: false, x: 0, y: 0, jump: false } };
  const packFiles = new Set();
  let image = null;

  function status(text, fraction) {
    $('vz-status').textContent = text;
    if (fraction === undefined) $('vz-progress').removeAttribute('value');
    else $('vz-progress').value = fraction;
  }
  function fail(text) {
    $('vz-loading').hidden = false;
    $('vz-loading').classList.add('failed');  // the bar stops
    $('vz-status').textContent = text;
  }

  // ---- the game and Data/: both downloaded at once, with one progress bar --

  const loads = {};  // name: [bytes so far, total]
  function progress() {
    let got = 0, total = 0, known = true;
    for (const [g, t] of Object.values(loads)) {
      got += g;
      total += t;
      if (!t) known = false;
    }
    const mb = (n) => (n / 1048576).toFixed(1);
    status('Loading Varko Zeel… ' + mb(got) + (known ? ' of ' + mb(total) : '') + ' MB',
           known && total ? got / total : undefined);
  }
  async function download(name) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ' could not be downloaded (' + response.status + ')');
    loads[name] = [0, Number(response.headers.get('Content-Length')) || 0];
    const reader = response.body.getReader();
    const parts = [];
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      got += value.length;
      loads[name][0] = got;
      progress();
    }
    const bytes = new Uint8Array(got);
    let at = 0;
    for (const part of parts) { bytes.set(part, at); at += part.length; }
    return bytes;
  }
  async function fetchPack() {
    let bytes = await download('data.vzpack');
    // Stored gzipped; a server may already have unpacked it on the way.
    if (bytes[0] === 0x1f && bytes[1] === 0x8b) {
      const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
      bytes = new Uint8Array(await new Response(stream).arrayBuffer());
    }
    return bytes;
  }
  const packReady = fetchPack();
  packReady.catch((e) => fail('Varko Zeel cannot start: ' + e.message + '. Check the connection and load the page again.'));
  Module.instantiateWasm = (imports, done) => {
    download('varko-zeel.wasm')
      .then((bytes) => WebAssembly.instantiate(bytes, imports))
      .then((result) => done(result.instance, result.module))
      .catch((e) => fail('Varko Zeel cannot start: ' + e.message + '. Check the connection and load the page again.'));
    return {};
  };

  // "VZPACK01", a count, then (path length, path, data length, data) each,
  // 32-bit little-endian counts (written by tools/webpack).
  function unpack(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const magic = new TextDecoder().decode(bytes.subarray(0, 8));
    if (magic !== 'VZPACK01') throw new Error('data.vzpack is not a Varko Zeel pack');
    const count = view.getUint32(8, true);
    let at = 12;
    for (let i = 0; i < count; ++i) {
      const pathLength = view.getUint32(at, true);
      const path = new TextDecoder().decode(bytes.subarray(at + 4, at + 4 + pathLength));
      at += 4 + pathLength;
      const size = view.getUint32(at, true);
      at += 4;
      if (at + size > bytes.length || path.includes('..')) throw new Error('data.vzpack is damaged');
      const full = GAME + '/' + path;
      FS.mkdirTree(full.slice(0, full.lastIndexOf('/')));
      packFiles.add(full);
      FS.writeFile(full, bytes.subarray(at, at + size), { canOwn: true });
      at += size;
    }
  }

  // ---- the player's files: the save file, the settings, the unlock marker --

  // Kept in IndexedDB, and mirrored at once into localStorage: a page that
  // goes away cannot wait for IndexedDB, but localStorage is written before
  // the call returns. Where neither can be had (storage blocked, a private
  // window of some browsers) the game plays all the same, and a line in the
  // page says that its progress will not be kept. A harness run keeps nothing.
  const MIRROR = 'vz-file:';
  let idb = true;
  let local = null;
  try {
    local = window.localStorage;
    local.setItem('vz-probe', '1');
    local.removeItem('vz-probe');
  } catch (e) {
    local = null;
  }
  function note(text) {
    $('vz-note').textContent = text;
    $('vz-note').hidden = false;
  }
  function syncFs(populate) {
    if (!idb) return Promise.resolve();
    return new Promise((resolve) => FS.syncfs(populate, (e) => {
      if (e) console.warn('varko-zeel: cannot ' + (populate ? 'read' : 'keep') + ' the saved files', e);
      resolve();
    }));
  }
  const absolute = (path) => (path.startsWith('/') ? path : FS.cwd() + '/' + path);
  const ours = (path) => typeof path === 'string' && path.startsWith(GAME + '/') && !packFiles.has(path);
  function mirror(path) {
    if (!local || !ours(path)) return;
    try {
      const data = FS.readFile(path);
      let text = '';
      for (let i = 0; i < data.length; i += 8192) text += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
      local.setItem(MIRROR + path, btoa(text));
    } catch (e) {
      console.warn('varko-zeel: cannot keep ' + path, e);
    }
  }
  function unmirror(path) {
    if (local && ours(path)) local.removeItem(MIRROR + path);
  }
  // What the mirror holds is the newest: IndexedDB may have missed the last
  // writes of a page that went away.
  function restoreMirror() {
    if (!local) return;
    const kept = new Set();
    for (let i = 0; i < local.length; ++i) {
      const name = local.key(i);
      if (!name.startsWith(MIRROR)) continue;
      const path = name.slice(MIRROR.length);
      if (!ours(path) || path.includes('..')) continue;
      kept.add(path);
      const text = atob(local.getItem(name));
      const data = new Uint8Array(text.length);
      for (let j = 0; j < text.length; ++j) data[j] = text.charCodeAt(j);
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, data);
    }
    const eachFile = (dir, visit) => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const path = dir + '/' + name;
        if (FS.isDir(FS.stat(path).mode)) eachFile(path, visit);
        else if (ours(path) && !kept.has(path)) visit(path);
      }
    };
    if (local.getItem('vz-mirror') !== '1') {
      // The first visit with the mirror: what IndexedDB holds goes into it.
      eachFile(GAME, mirror);
      local.setItem('vz-mirror', '1');
    } else {
      // A file removed (game over removes the save) stays removed.
      eachFile(GAME, (path) => FS.unlink(path));
    }
  }

  function mountGame() {
    FS.mkdir(GAME);
    if (harness) return Promise.resolve();
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) idb = false;
    } catch (e) {
      idb = false;  // blocked: even looking at it throws
    }
    if (idb) {
      const localSet = IDBFS.getLocalSet;
      IDBFS.getLocalSet = (mount, callback) => localSet(mount, (e, set) => {
        if (set) for (const path of Object.keys(set.entries)) if (packFiles.has(path)) delete set.entries[path];
        callback(e, set);
      });
      try {
        FS.mount(IDBFS, {}, GAME);
      } catch (e) {
        idb = false;
      }
    }
    // One sync at a time, never while the saved files are being read back
    // (that writes them too), and one more after a sync if asked meanwhile.
    let reading = true, busy = false, again = false;
    const keep = () => {
      if (reading || !idb) return;
      if (busy) { again = true; return; }
      busy = true;
      setTimeout(() => syncFs(false).then(() => {
        busy = false;
        if (again) { again = false; keep(); }
      }), 0);
    };
    // Whenever the game has written, removed or renamed one of its files.
    const close = FS.close;
    FS.close = function (stream) {
      const written = (stream.flags & 3) !== 0 && ours(stream.path);
      const result = close.apply(this, arguments);
      if (written) { mirror(stream.path); keep(); }
      return result;
    };
    const unlink = FS.unlink;
    FS.unlink = function (path) {
      const result = unlink.apply(this, arguments);
      unmirror(absolute(path));
      keep();
      return result;
    };
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      unmirror(absolute(from));
      mirror(absolute(to));
      keep();
      return result;
    };
    vz.keepNow = () => keep();
    const read = new Promise((resolve) => {
      if (!idb) return resolve();
      FS.syncfs(true, (e) => {
        // Storage blocked: IndexedDB is there but refuses (a SecurityError).
        if (e) { console.warn('varko-zeel: cannot read the saved files', e); idb = false; }
        resolve();
      });
    });
    return read.then(() => {
      reading = false;
      restoreMirror();
      if (!idb && !local) note('This browser does not let the page keep anything: progress will not be kept after the page is closed.');
    });
  }

  async function load() {
    try {
      const bytes = await packReady;
      await mountGame();
      status('Starting…');
      unpack(bytes);
      if (scriptText !== null) FS.writeFile('/tmp/vz-script.txt', scriptText);
      FS.chdir(GAME);
    } catch (e) {
      fail('Varko Zeel cannot start: ' + e.message);
      throw e;
    }
  }

  // ---- leaving the page ----------------------------------------------------

  // A page closed, reloaded or hidden keeps what closing the window keeps:
  // a level in play is saved as Escape would save it, and the files are
  // written through at once.
  let started = false;
  function leaving() {
    if (!started || harness) return;
    try { _WebLeavePage(); } catch (e) { console.warn('varko-zeel: cannot keep the game on leaving', e); }
    if (vz.keepNow) vz.keepNow();
  }
  window.addEventListener('pagehide', leaving);
  // Playable offline after the first visit, and installable.
  if (!harness && 'serviceWorker' in navigator && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('varko-zeel: no offline play', e));
  window.addEventListener('beforeunload', leaving);
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') leaving(); });

  Module.preRun = [() => {
    addRunDependency('vz-data');
    load().then(() => removeRunDependency('vz-data'));
  }];
  Module.onRuntimeInitialized = () => {
    started = true;
    callMain(args);
  };
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);

  // ---- the display ---------------------------------------------------------

  const screen = $('vz-screen');
  function requestFullScreen() {
    if (screen.requestFullscreen) screen.requestFullscreen().catch(() => {});
  }
  vz.openDisplay = (width, height, fullScreen) => {
    $('vz-loading').hidden = true;
    canvas.width = width;
    canvas.height = height;
    image = context.createImageData(width, height);
    fit();
    if (fullScreen) requestFullScreen();
    canvas.focus();
  };
  vz.showFrame = (pointer, width, height) => {
    if (!image || image.width !== width || image.height !== height) image = context.createImageData(width, height);
    image.data.set(HEAPU8.subarray(pointer, pointer + width * height * 4));
    context.putImageData(image, 0, 0);
  };
  vz.toggleFullScreen = () => {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else requestFullScreen();
  };
  vz.hideMouse = () => screen.classList.add('nomouse');

  // Whole game pixels on whole device pixels where the window has room for
  // one at least, letterboxed; a smaller window scales the picture down.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const w = canvas.width, h = canvas.height;
    let scale = Math.floor(Math.min(innerWidth * ratio / w, innerHeight * ratio / h));
    if (scale < 1) scale = Math.min(innerWidth * ratio / w, innerHeight * ratio / h);
    canvas.style.width = (w * scale / ratio) + 'px';
    canvas.style.height = (h * scale / ratio) + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  // ---- touch controls: a stick and a jump button, one player's pad ---------

  const stick = $('vz-stick'), knob = $('vz-knob'), jump = $('vz-jump');
  window.addEventListener('touchstart', () => {
    if (!vz.touch.active) { vz.touch.active = true; $('vz-touch').hidden = false; }
  }, { capture: true, passive: true });
  let stickPointer = null;
  function moveStick(e) {
    const r = stick.getBoundingClientRect();
    let x = (e.clientX - (r.left + r.width / 2)) / (r.width / 2);
    let y = (e.clientY - (r.top + r.height / 2)) / (r.height / 2);
    const d = Math.hypot(x, y);
    if (d > 1) { x /= d; y /= d; }
    vz.touch.x = x;
    vz.touch.y = y;
    knob.style.left = (50 + 50 * x) + '%';
    knob.style.top = (50 + 50 * y) + '%';
  }
  stick.addEventListener('pointerdown', (e) => {
    stickPointer = e.pointerId;
    stick.setPointerCapture(e.pointerId);
    moveStick(e);
    e.preventDefault();
  });
  stick.addEventListener('pointermove', (e) => { if (e.pointerId === stickPointer) moveStick(e); });
  const releaseStick = (e) => {
    if (e.pointerId !== stickPointer) return;
    stickPointer = null;
    vz.touch.x = vz.touch.y = 0;
    knob.style.left = knob.style.top = '50%';
  };
  stick.addEventListener('pointerup', releaseStick);
  stick.addEventListener('pointercancel', releaseStick);
  jump.addEventListener('pointerdown', (e) => { vz.touch.jump = true; jump.setPointerCapture(e.pointerId); e.preventDefault(); });
  jump.addEventListener('pointerup', () => { vz.touch.jump = false; });
  jump.addEventListener('pointercancel', () => { vz.touch.jump = false; });

  // ---- the question box ----------------------------------------------------

  vz.ask = (text, caption) => {
    $('vz-loading').hidden = true;
    $('vz-caption').textContent = caption;
    const question = $('vz-question');
    question.textContent = '';
    for (const line of text.split('\r')) {
      const p = document.createElement('p');
      p.textContent = line;
      question.appendChild(p);
    }
    vz.answer = 2;
    $('vz-dialog').hidden = false;
    $('vz-yes').focus();
  };
  const buttons = ['vz-yes', 'vz-no', 'vz-cancel'];
  function answer(value) {
    if ($('vz-dialog').hidden) return;
    $('vz-dialog').hidden = true;
    vz.answer = value;
    startSound();  // an answer is the player's first gesture, whatever the input
    canvas.focus();
  }
  $('vz-yes').onclick = () => answer(1);
  $('vz-no').onclick = () => answer(0);
  $('vz-cancel').onclick = () => answer(-1);
  // The box takes every key while it is up: arrows and Tab move between the
  // buttons, Enter or Space chooses, Escape is Cancel.
  window.addEventListener('keydown', (e) => {
    if ($('vz-dialog').hidden) return;
    const at = Math.max(0, buttons.indexOf(document.activeElement && document.activeElement.id));
    if (e.key === 'Escape') answer(-1);
    else if (e.key === 'Enter' || e.key === ' ') answer([1, 0, -1][at]);
    else if (e.key === 'Tab' || e.key.startsWith('Arrow')) {
      const back = (e.key === 'Tab' && e.shiftKey) || e.key === 'ArrowLeft' || e.key === 'ArrowUp';
      $(buttons[(at + (back ? 2 : 1)) % 3]).focus();
    } else return;
    e.preventDefault();
    e.stopImmediatePropagation();
  }, true);

  // ---- sound: our mixer feeds Web Audio ------------------------------------

  let audio = null;
  function startSound() {
    if (audio && audio.state === 'suspended') audio.resume();
  }
  vz.openAudio = () => {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
      audio = new Context({ sampleRate: 44100, latencyHint: 'interactive' });
    } catch (e) {
      console.warn('varko-zeel: no sound in this browser; playing silent');
      return 0;
    }
    const frames = 1024;
    const buffer = _malloc(frames * 4);
    const node = audio.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = (e) => {
      const left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
      const n = Math.min(left.length, frames);
      _WebMixAudio(buffer, n);
      const samples = HEAP16.subarray(buffer >> 1, (buffer >> 1) + 2 * n);
      for (let i = 0; i < n; ++i) {
        left[i] = samples[2 * i] / 32768;
        right[i] = samples[2 * i + 1] / 32768;
      }
    };
    node.connect(audio.destination);
    audio.node = node;
    // Browsers start sound only after the player has clicked or pressed a key.
    for (const type of ['pointerdown', 'keydown', 'touchstart']) window.addEventListener(type, startSound, true);
    startSound();
    return 1;
  };
  vz.closeAudio = () => {
    if (!audio) return;
    audio.node.disconnect();
    audio.close();
    audio = null;
  };

  // ---- the end of the game -------------------------------------------------

  let work = null;
  vz.ended = (workMedian, workWorst, workFrames) => {
    work = { workMedian, workWorst, workFrames };
    $('vz-dialog').hidden = true;
    $('vz-loading').hidden = true;
    if (!harness) $('vz-ended').hidden = false;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  };
  // The game's exit status comes last, once its files are kept. (The first
  // wait inside main returns to the page as if main had ended: not an end.)
  Module.quit = (status, toThrow) => {
    if (!work) throw toThrow;
    const done = () => { window.vzEnded = Object.assign({ status }, work); };
    if (harness) done();
    else syncFs(false).then(done);
    throw toThrow;
  };
  window.vzState = () => (runtimeInitialized ? JSON.parse(UTF8ToString(_WebStateJson())) : null);
  window.vzAudioState = () => (audio ? audio.state : 'none');
  window.vzReadFile = (path) => {
    try { return FS.readFile(path, { encoding: 'utf8' }); } catch (e) { return null; }
  };
  return vz;
})();
