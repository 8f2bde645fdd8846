// The page around the game: it starts one instance of the program per run, hands it the page's
// keys, shows its pictures and texts, and offers the run's files for download.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const canvas = $('picture');
  const context = canvas.getContext('2d', { alpha: false });
  const consoleText = $('console');
  const nameForm = $('name-form');
  const nameField = $('name');
  const message = $('message');

  // A replay larger than this is no replay of this game (the program takes 1 MiB at most); it is
  // not read into memory at all.
  const LARGEST_REPLAY = 1 << 20;
  // The picture and the side panel share the window; the panel needs about this much beside it.
  const SIDE_ROOM = 380;
  // How long before a sleep's end its timer fires, the rest spent in turns of the event loop.
  const TIMER_MARGIN = 3;

  // Whole factors only, counted in device pixels, so that every pixel of the picture is a square
  // of whole screen pixels and nothing is smoothed.
  function fitPicture() {
    const ratio = window.devicePixelRatio || 1;
    const roomX = Math.max(window.innerWidth - SIDE_ROOM, canvas.width / ratio);
    const roomY = window.innerHeight - 24;
    const factor = Math.max(1, Math.floor(Math.min((roomX * ratio) / canvas.width, (roomY * ratio) / canvas.height)));
    canvas.style.width = `${(canvas.width * factor) / ratio}px`;
    canvas.style.height = `${(canvas.height * factor) / ratio}px`;
  }
  window.addEventListener('resize', fitPicture);
  fitPicture();

  function say(text) {
    message.textContent = text;
    message.hidden = !text;
  }

  function tell(text) {
    $('status').textContent = text;
    $('status').hidden = !text;
  }

  function setRunState(state, status) {
    document.body.dataset.run = state;
    if (status === undefined) delete document.body.dataset.status;
    else document.body.dataset.status = String(status);
  }

  // A zero-delay turn of the event loop: a timer would be clamped to whole milliseconds and more.
  const channel = new MessageChannel();
  const turns = [];
  channel.port1.onmessage = () => turns.shift()?.();
  const nextTurn = (then) => {
    turns.push(then);
    channel.port2.postMessage(0);
  };

  // What one instance of the program calls. Only the run on show draws and writes; a run that is
  // replaced is stopped: its waits never end, and the instance is let go.
  class RunPage {
    constructor() {
      this.shown = false;
      this.stopped = false;
      this.keyWaiter = null;
      this.nameWaiter = null;
      this.frameRequested = false;
      this.module = null;
      // When each key wait began and each key was handed over, on the page's clock.
      this.keyWaitTimes = [];
      this.keyTimes = [];
    }

    showPicture(rgba, width, height) {
      if (this.shown && !this.stopped) context.putImageData(new ImageData(rgba, width, height), 0, 0);
    }

    // The picture goes on the canvas when the browser draws its next frame.
    requestFrame() {
      if (this.frameRequested || this.stopped) return;
      this.frameRequested = true;
      requestAnimationFrame(() => {
        this.frameRequested = false;
        if (this.shown && !this.stopped) this.module._tsubahaki_show_frame();
      });
    }

    writeText(text, error) {
      if (!this.shown || this.stopped) return;
      const span = document.createElement('span');
      if (error) span.className = 'error';
      span.textContent = text;
      consoleText.append(span);
      consoleText.scrollTop = consoleText.scrollHeight;
    }

    waitForKey() {
      this.keyWaitTimes.push(performance.now());
      return new Promise((resolve) => { this.keyWaiter = resolve; });
    }

    keyArrived() {
      this.keyTimes.push(performance.now());
      const waiter = this.keyWaiter;
      this.keyWaiter = null;
      if (waiter && !this.stopped) waiter();
    }

    // A timer to a few milliseconds before the end, then turns of the event loop up to it: the
    // sleep ends at its absolute instant, not a timer's lateness after it (a busy page's timers
    // run late by a millisecond or two).
    sleepUntil(end) {
      return new Promise((resolve) => {
        const check = () => {
          if (this.stopped) return;
          const left = end - performance.now();
          if (left <= 0) resolve();
          else if (left > TIMER_MARGIN + 1) setTimeout(check, left - TIMER_MARGIN);
          else nextTurn(check);
        };
        check();
      });
    }

    // The prompt stands once, in the console just above the field, as the terminal shows it; the
    // field carries it only as its name for assistive tools.
    readNameLine(prompt) {
      nameField.setAttribute('aria-label', prompt);
      nameField.value = '';
      nameForm.hidden = false;
      nameField.focus();
      return new Promise((resolve) => { this.nameWaiter = resolve; });
    }

    nameSent(line) {
      const waiter = this.nameWaiter;
      this.nameWaiter = null;
      nameForm.hidden = true;
      if (waiter && !this.stopped) waiter(line);
    }

    storageFailed(reason) {
      if (this.stopped) return;
      say(`This browser keeps no ranking for the page (${reason}): it lasts while the page is open.`);
    }

    runRefused(reason) {
      say(reason);
      if (!current) setRunState('refused', 2);
    }

    runStarted(replay) {
      if (current) current.stop();
      this.replay = replay;
      current = this;
      this.shown = true;
      window.tsubahakiRun = this;
      consoleText.textContent = '';
      nameForm.hidden = true;
      say('');
      tell(replay ? 'Watching a replay: it reads no key.' : '');
      context.fillStyle = '#fff';
      context.fillRect(0, 0, canvas.width, canvas.height);
      setRunState('playing');
    }

    runEnded(status, reason) {
      if (this.stopped) return;
      if (reason) say(reason);
      tell(this.replay ? 'The replay is over.' : 'This run is over: "New shift" plays another.');
      setRunState('ended', status);
    }

    stop() {
      this.stopped = true;
      this.shown = false;
      nameForm.hidden = true;
    }
  }

  let current = null;

  // A new instance of the program, with the replay it is to play, if any. It replaces the run on
  // show only once it has started: a replay it refuses leaves everything as it was.
  function startRun(replayBytes, speed) {
    const page = new RunPage();
    const args = [];
    if (replayBytes) args.push('--replay', '/replay.rep');
    if (speed !== null && speed !== undefined) args.push('--speed', String(speed));
    createTsubahaki({
      page,
      arguments: args,
      preRun: [(module) => {
        page.module = module;
        if (replayBytes) module.FS.writeFile('/replay.rep', replayBytes);
      }],
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    }).catch((error) => say(`The game cannot start here: ${error}`));
  }

  // Keys typed into the name field or on the page's buttons are theirs, not the game's.
  function typedIntoControl(event) {
    const target = event.target;
    return target instanceof HTMLInputElement || target instanceof HTMLButtonElement;
  }

  // The browser's own keys stay the browser's, and the game never hears of them: zoom, focus,
  // copy and paste, reload, the address bar, tabs, full screen and its tools. Ctrl with Alt is
  // AltGr on Windows, a character of the layout, not a shortcut. Every other key is the game's,
  // its Ctrl two-step keys (Ctrl+Right, Ctrl+Home, Ctrl+F4...) among them.
  const BROWSER_KEYS = ['F5', 'F11', 'F12', 'Tab'];
  const BROWSER_CTRL_KEYS = ['+', '=', '-', '_', '0', 'v', 'r', 'l', 't', 'w', 'n'];
  const BROWSER_CTRL_CODES = ['Equal', 'Minus', 'Digit0', 'NumpadAdd', 'NumpadSubtract', 'Numpad0'];
  function browserKeeps(event) {
    if (BROWSER_KEYS.includes(event.key)) return true;
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return false;
    const key = event.key.toLowerCase();
    if (key === 'c') return String(window.getSelection()) !== '';
    return BROWSER_CTRL_KEYS.includes(key) || BROWSER_CTRL_CODES.includes(event.code);
  }

  // A string for the program, in memory it does not keep.
  function withString(module, text, use) {
    const size = module.lengthBytesUTF8(text) + 1;
    const bytes = module._malloc(size);
    module.stringToUTF8(text, bytes, size);
    try {
      use(bytes);
    } finally {
      module._free(bytes);
    }
  }

  // The key as Windows would tell it: its code says which physical key it was, which counts in
  // the shift's key test as the virtual-key code Windows gives that key. A character an input
  // method makes comes with no key ("Process", code "").
  function sendPageKey(run, event) {
    const module = run.module;
    const code = event.key === 'Process' ? '' : event.code || '';
    withString(module, event.key, (key) => withString(module, code, (position) => {
      module._tsubahaki_page_key(event.keyCode, key, position, modifiersOf(event));
    }));
    run.keyArrived();
  }

  function modifiersOf(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
      (event.location === KeyboardEvent.DOM_KEY_LOCATION_NUMPAD ? 8 : 0);
  }

  document.addEventListener('keydown', (event) => {
    if (typedIntoControl(event) || event.isComposing || !current || current.stopped) return;
    if (current.nameWaiter || browserKeeps(event)) return;
    event.preventDefault();
    sendPageKey(current, event);
  });

  // While the name is typed every key is the field's: focus taken elsewhere (a click on the
  // picture, the page's background) comes back to it. Its own OK button may take it.
  nameForm.addEventListener('focusout', (event) => {
    if (nameForm.hidden || nameForm.contains(event.relatedTarget)) return;
    setTimeout(() => {
      if (!nameForm.hidden) nameField.focus();
    });
  });

  nameForm.addEventListener('submit', (event) => {
    event.preventDefault();
    if (current) current.nameSent(nameField.value);
  });

  function download(bytes, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // A button clicked keeps no focus: the keys that follow are the game's.
  for (const button of document.querySelectorAll('#controls button')) {
    button.addEventListener('click', () => button.blur());
  }

  $('download-ranking').addEventListener('click', () => {
    if (!current) return;
    try {
      download(current.module.FS.readFile('/ranking/quelp.dat'), 'quelp.dat');
    } catch {
      say('There is no ranking yet: it is kept after the first shift.');
    }
  });

  $('download-replay').addEventListener('click', () => {
    if (!current) return;
    const module = current.module;
    const data = module._tsubahaki_recording_data();
    const size = module._tsubahaki_recording_size();
    if (size === 0) say('A replay being watched records nothing.');
    else download(module.HEAPU8.slice(data, data + size), 'tsubahaki.rep');
  });

  $('new-shift').addEventListener('click', () => startRun(null, null));

  $('replay-file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file) return;
    if (file.size > LARGEST_REPLAY) {
      say(`This replay cannot be played: ${file.name} is too large for a replay.`);
      return;
    }
    startRun(new Uint8Array(await file.arrayBuffer()), null);
  });

  // ?replay=URL plays a replay from this same site; &speed=N sets its pace (0: at once).
  async function replayFromAddress(parameters) {
    const address = new URL(parameters.get('replay'), window.location.href);
    if (address.origin !== window.location.origin) {
      say('This replay cannot be played: only replays from this same site are opened.');
      setRunState('refused', 2);
      return;
    }
    try {
      const response = await fetch(address, { mode: 'same-origin', credentials: 'same-origin' });
      if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
      const length = Number(response.headers.get('Content-Length') || 0);
      if (length > LARGEST_REPLAY) throw new Error('it is too large for a replay');
      startRun(new Uint8Array(await response.arrayBuffer()), parameters.get('speed'));
    } catch (error) {
      say(`This replay cannot be played: ${address.pathname} cannot be fetched (${error.message}).`);
      setRunState('refused', 2);
    }
  }

  const parameters = new URLSearchParams(window.location.search);
  if (parameters.has('replay')) replayFromAddress(parameters);
  else startRun(null, null);
})();
