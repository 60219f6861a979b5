// The page's side of the web back-end (src/platform/web/backend_web.cpp): the
// loading of Data/ with a progress bar, the canvas, the question box, Web
// Audio, full screen, and the save file and unlock marker kept in the
// browser's IndexedDB. Built into varko-zeel.js in front of the game.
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

  const vz = { answer: 2, args: args };
  const packFiles = new Set();
  let image = null;

  function status(text, fraction) {
    $('vz-status').textContent = text;
    if (fraction === undefined) $('vz-progress').removeAttribute('value');
    else $('vz-progress').value = fraction;
  }

  // ---- Data/: one pack, fetched with a progress bar ------------------------

  async function fetchPack() {
    const response = await fetch('data.vzpack');
    if (!response.ok) throw new Error('data.vzpack: ' + response.status);
    const total = Number(response.headers.get('Content-Length')) || 0;
    const reader = response.body.getReader();
    const parts = [];
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      got += value.length;
      status('Loading Varko Zeel… ' + (got / 1048576).toFixed(1) + ' MB', total ? got / total : undefined);
    }
    let bytes = new Uint8Array(got);
    let at = 0;
    for (const part of parts) { bytes.set(part, at); at += part.length; }
    // Stored gzipped; a server may already have unpacked it on the way.
    if (bytes[0] === 0x1f && bytes[1] === 0x8b) {
      status('Unpacking…');
      const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
      bytes = new Uint8Array(await new Response(stream).arrayBuffer());
    }
    return bytes;
  }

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

  // ---- the player's files: the save file and the unlock marker --------------

  // The working folder lives in IndexedDB, all but the pack's own files,
  // which are loaded afresh every time. A harness run keeps nothing.
  function syncFs(populate) {
    return new Promise((resolve) => FS.syncfs(populate, (e) => {
      if (e) console.warn('varko-zeel: cannot ' + (populate ? 'read' : 'keep') + ' the saved files', e);
      resolve();
    }));
  }

  function mountGame() {
    FS.mkdir(GAME);
    if (harness) return Promise.resolve();
    const localSet = IDBFS.getLocalSet;
    IDBFS.getLocalSet = (mount, callback) => localSet(mount, (e, set) => {
      if (set) for (const path of Object.keys(set.entries)) if (packFiles.has(path)) delete set.entries[path];
      callback(e, set);
    });
    FS.mount(IDBFS, {}, GAME);
    // One sync at a time, never while the saved files are being read back
    // (that writes them too), and one more after a sync if asked meanwhile.
    let reading = true, busy = false, again = false;
    const keep = () => {
      if (reading) return;
      if (busy) { again = true; return; }
      busy = true;
      setTimeout(() => syncFs(false).then(() => {
        busy = false;
        if (again) { again = false; keep(); }
      }), 0);
    };
    // Whenever the game has written, removed or renamed one of its files.
    const ours = (path) => typeof path === 'string' && path.startsWith(GAME + '/') && !packFiles.has(path);
    const close = FS.close;
    FS.close = function (stream) {
      const written = (stream.flags & 3) !== 0 && ours(stream.path);
      const result = close.apply(this, arguments);
      if (written) keep();
      return result;
    };
    for (const name of ['unlink', 'rename']) {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(this, arguments);
        keep();
        return result;
      };
    }
    return syncFs(true).then(() => { reading = false; });
  }

  async function load() {
    try {
      const bytes = await fetchPack();
      await mountGame();
      status('Starting…');
      unpack(bytes);
      if (scriptText !== null) FS.writeFile('/tmp/vz-script.txt', scriptText);
      FS.chdir(GAME);
    } catch (e) {
      status('Varko Zeel cannot start: ' + e.message);
      throw e;
    }
  }

  Module.preRun = [() => {
    addRunDependency('vz-data');
    load().then(() => removeRunDependency('vz-data'));
  }];
  Module.onRuntimeInitialized = () => callMain(args);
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
  function answer(value) {
    if ($('vz-dialog').hidden) return;
    $('vz-dialog').hidden = true;
    vz.answer = value;
    canvas.focus();
  }
  $('vz-yes').onclick = () => answer(1);
  $('vz-no').onclick = () => answer(0);
  $('vz-cancel').onclick = () => answer(-1);
  window.addEventListener('keydown', (e) => {
    if ($('vz-dialog').hidden) return;
    if (e.key === 'Escape') answer(-1);
    else if (e.key === 'Enter') answer(document.activeElement === $('vz-no') ? 0 : document.activeElement === $('vz-cancel') ? -1 : 1);
    else return;
    e.preventDefault();
    e.stopImmediatePropagation();
  }, true);

  // ---- sound: our mixer feeds Web Audio ------------------------------------

  let audio = null;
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
    const start = () => { if (audio && audio.state === 'suspended') audio.resume(); };
    for (const type of ['pointerdown', 'keydown', 'touchstart']) window.addEventListener(type, start, true);
    start();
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
  window.vzReadFile = (path) => {
    try { return FS.readFile(path, { encoding: 'utf8' }); } catch (e) { return null; }
  };
  return vz;
})();
