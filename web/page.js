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

  // Whole factors, counted in device pixels, so that every pixel of the picture is a square of
  // whole screen pixels and nothing is smoothed. Where not even one fits (a phone's narrow
  // screen), the picture takes the room there is, still without smoothing: never wider than it.
  function fitPicture() {
    const ratio = window.devicePixelRatio || 1;
    const [roomX, roomY] = pictureRoom(ratio);
    const scale = Math.min((roomX * ratio) / canvas.width, (roomY * ratio) / canvas.height);
    const factor = scale >= 1 ? Math.floor(scale) : scale;
    canvas.style.width = `${(canvas.width * factor) / ratio}px`;
    canvas.style.height = `${(canvas.height * factor) / ratio}px`;
  }

  // Beside the side panel where the window has room for both, else alone in its row.
  function pictureRoom(ratio) {
    const roomY = window.innerHeight - 24;
    if (window.innerWidth - SIDE_ROOM >= canvas.width / ratio) return [window.innerWidth - SIDE_ROOM, roomY];
    const game = $('game');
    const style = getComputedStyle(game);
    return [game.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight), roomY];
  }

  // A change of the device pixel ratio alone (a zoom, a move to another screen) need not resize
  // the window: the query for the ratio of the moment tells, once, and is made anew.
  function refitOnRatioChange() {
    const query = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => {
      fitPicture();
      refitOnRatioChange();
    }, { once: true });
  }
  window.addEventListener('resize', fitPicture);
  // A scroll bar that comes or goes narrows or widens the page without resizing the window.
  new ResizeObserver(fitPicture).observe($('game'));
  fitPicture();
  refitOnRatioChange();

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
      this.ranking = tsubahakiRanking;
      // When each key wait began and each key was handed over, on the page's clock.
      this.keyWaitTimes = [];
      this.keyTimes = [];
      this.answeredWaits = 0;
      this.ended = false;
    }

    // From the key that ends the title (the shift begins) to the last wait, which comes once the
    // ranking is kept: leaving the page in between loses the result.
    holdsUnkeptResult() {
      return !this.replay && !this.stopped && !this.ended && this.answeredWaits >= 2 && this.keyWaitTimes.length < 4;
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
      if (waiter) this.answeredWaits += 1;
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
      keepNameFieldInView();
      return new Promise((resolve) => { this.nameWaiter = resolve; });
    }

    nameSent(line) {
      const waiter = this.nameWaiter;
      this.nameWaiter = null;
      nameForm.hidden = true;
      if (waiter && !this.stopped) waiter(line);
    }

    // A replay the viewer steers: the program waits here for a command, or until the page's
    // instant untilMs (none when below 0), and hears of each command as it is given.
    waitForCommand(untilMs) {
      return new Promise((resolve) => {
        this.commandWaiter = resolve;
        if (untilMs >= 0) this.sleepUntil(untilMs).then(resolve);
      });
    }

    command(kind, value = 0) {
      if (this.stopped || !this.module) return;
      this.module._tsubahaki_replay_command(kind, value);
      const waiter = this.commandWaiter;
      this.commandWaiter = null;
      waiter?.();
    }

    replayAt(ticks, held) {
      this.replayTicks = ticks;
      this.replayHeld = held;
      if (held || !this.replayShowRequested) showReplayPlace(this);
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
      showReplayControls(this);
      context.fillStyle = '#fff';
      context.fillRect(0, 0, canvas.width, canvas.height);
      setRunState('playing');
    }

    runEnded(status, reason) {
      if (this.stopped) return;
      this.ended = true;
      if (reason) say(reason);
      tell(this.replay ? 'The replay is over: press Enter or tap "New shift" to play a shift.'
        : 'This run is over: press Enter or tap "New shift" to play another.');
      setRunState('ended', status);
    }

    stop() {
      this.stopped = true;
      this.shown = false;
      nameForm.hidden = true;
    }
  }

  let current = null;

  // The phone's keyboard covers the lower part of the page: the name field is brought back into
  // the part still visible whenever that part changes.
  function keepNameFieldInView() {
    if (!nameForm.hidden) nameField.scrollIntoView({ block: 'center' });
  }
  window.visualViewport?.addEventListener('resize', keepNameFieldInView);
  nameField.addEventListener('focus', keepNameFieldInView);

  window.addEventListener('beforeunload', (event) => {
    if (!current?.holdsUnkeptResult()) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // A new instance of the program, with the replay it is to play, if any. It replaces the run on
  // show only once it has started: a replay it refuses leaves everything as it was.
  // A shift of the page's keys goes to the game's server when there is one (tsubahakiOnline).
  function startRun(replayBytes, speed, daily = false) {
    const page = new RunPage();
    if (!replayBytes) tsubahakiOnline.startShift(page, launchRun, daily);
    else launchReplay(page, replayBytes, speed ?? 1, null);
  }

  // onReady is called once the program's memory is set up, before its game starts.
  function launchRun(page, args, onReady, replayBytes) {
    createTsubahaki({
      page,
      arguments: args,
      preRun: [(module) => {
        page.module = module;
        if (replayBytes) module.FS.writeFile('/replay.rep', replayBytes);
      }],
      onRuntimeInitialized: () => onReady?.(),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    }).catch((error) => say(`The game cannot start here: ${error}`));
  }

  // A replay, steered by its viewer; seekTo, when given, is a tick it plays to unseen before it
  // shows anything, and holds there.
  function launchReplay(page, replayBytes, speed, seekTo) {
    page.replayBytes = replayBytes;
    page.replaySpeed = Number(speed);
    const args = ['--replay', '/replay.rep', '--speed', String(speed)];
    const onReady = seekTo === null ? null : () => page.module._tsubahaki_replay_command(3, seekTo);
    launchRun(page, args, onReady, replayBytes);
  }

  // The paces the viewer steps through; a pace from the address keeps its place among them.
  const REPLAY_SPEEDS = [0.25, 0.5, 1, 2, 4, 8, 16];

  function steeredReplay() {
    return current && current.replay && !current.stopped ? current : null;
  }

  function showReplayControls(run) {
    $('replay-controls').hidden = !run.replay;
    delete document.body.dataset.replay;
    delete document.body.dataset.replayTick;
    if (!run.replay) return;
    run.replayTicks = 0;
    run.replayHeld = false;
    $('replay-speed').textContent = run.replaySpeed === 0 ? 'at once' : `×${run.replaySpeed}`;
    showReplayPlace(run);
  }

  // Where the replay stands, shown once a frame while it plays and at once when it holds.
  function showReplayPlace(run) {
    const place = () => {
      run.replayShowRequested = false;
      if (run.stopped || !run.shown) return;
      document.body.dataset.replay = run.replayHeld ? 'paused' : 'playing';
      document.body.dataset.replayTick = String(run.replayTicks);
      $('replay-pause').textContent = run.replayHeld ? 'Play' : 'Pause';
      if (document.activeElement !== $('replay-tick')) $('replay-tick').value = String(run.replayTicks);
    };
    if (run.replayHeld) place();
    else if (!run.replayShowRequested) {
      run.replayShowRequested = true;
      requestAnimationFrame(place);
    }
  }

  function togglePause() {
    const run = steeredReplay();
    if (!run || run.ended) return;
    run.command(run.replayHeld ? 1 : 0);
  }

  function stepReplay() {
    const run = steeredReplay();
    if (run && !run.ended) run.command(2);
  }

  function changeSpeed(faster) {
    const run = steeredReplay();
    if (!run) return;
    const now = run.replaySpeed === 0 ? Infinity : run.replaySpeed;
    const next = faster ? REPLAY_SPEEDS.find((speed) => speed > now) : REPLAY_SPEEDS.findLast((speed) => speed < now);
    if (next === undefined) return;
    run.replaySpeed = next;
    $('replay-speed').textContent = `×${next}`;
    run.command(4, next);
  }

  // Going on from here plays on in this run, unseen; going back plays the replay anew up to the
  // tick, as the game cannot run backwards.
  function seekReplay(tick) {
    const run = steeredReplay();
    if (!run || !Number.isSafeInteger(tick) || tick < 0) return;
    if (!run.ended && tick >= run.replayTicks) {
      run.command(3, tick);
      return;
    }
    launchReplay(new RunPage(), run.replayBytes, run.replaySpeed, tick);
  }

  // The viewer's keys while a replay plays; true when the key was one of them.
  function replayKey(event) {
    if (!steeredReplay() || event.ctrlKey || event.metaKey || event.altKey) return false;
    const keys = {
      ' ': togglePause, '.': stepReplay, ArrowRight: stepReplay, '+': () => changeSpeed(true),
      '=': () => changeSpeed(true), '-': () => changeSpeed(false), g: () => $('replay-tick').focus(),
    };
    const act = keys[event.key];
    if (!act) return false;
    event.preventDefault();
    act();
    return true;
  }

  $('replay-pause').addEventListener('click', togglePause);
  $('replay-step').addEventListener('click', stepReplay);
  $('replay-slower').addEventListener('click', () => changeSpeed(false));
  $('replay-faster').addEventListener('click', () => changeSpeed(true));
  $('replay-seek').addEventListener('submit', (event) => {
    event.preventDefault();
    $('replay-tick').blur();
    seekReplay(Number($('replay-tick').value));
  });
  for (const button of document.querySelectorAll('#replay-controls button')) {
    button.addEventListener('click', () => button.blur());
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

  // One key for the run on show, from the keyboard or the touch controls alike, as Windows would
  // tell it: its code says which physical key it was, which counts in the shift's key test as the
  // virtual-key code Windows gives that key. While the name is typed no key is the game's; once
  // the run is over, Enter starts a new shift.
  function pressGameKey(keyCode, keyName, code, modifiers) {
    if (!current || current.stopped || current.nameWaiter) return;
    if (current.ended) {
      if (keyName === 'Enter') startRun(null, null);
      return;
    }
    const module = current.module;
    withString(module, keyName, (key) => withString(module, code, (position) => {
      module._tsubahaki_page_key(keyCode, key, position, modifiers);
    }));
    current.keyArrived();
  }

  function modifiersOf(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
      (event.location === KeyboardEvent.DOM_KEY_LOCATION_NUMPAD ? 8 : 0);
  }

  document.addEventListener('keydown', (event) => {
    if (typedIntoControl(event) || event.isComposing || !current || current.stopped) return;
    if (current.nameWaiter || browserKeeps(event) || replayKey(event)) return;
    event.preventDefault();
    // A character an input method makes comes with no key ("Process", code "").
    pressGameKey(event.keyCode, event.key, event.key === 'Process' ? '' : event.code || '', modifiersOf(event));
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

  // The table as stored now, whichever tab saved it; before a first result there is none.
  $('download-ranking').addEventListener('click', async () => {
    const bytes = await tsubahakiRanking.load();
    if (bytes.length === 0) say('There is no ranking yet: it is kept once a shift ranks.');
    else download(bytes, 'quelp.dat');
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

  const fullscreenButton = $('fullscreen');
  fullscreenButton.hidden = !document.fullscreenEnabled;
  fullscreenButton.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else $('game').requestFullscreen().catch((error) => say(`The page cannot go full screen: ${error.message}`));
  });

  // The touch controls press the game's keys: held, a direction repeats as a held key does, after
  // the keyboard's usual delay and at its usual rate.
  const KEY_CODES = { w: 87, a: 65, s: 83, d: 68, t: 84, Enter: 13 };
  const KEY_POSITIONS = { w: 'KeyW', a: 'KeyA', s: 'KeyS', d: 'KeyD', t: 'KeyT', Enter: 'Enter' };
  const REPEAT_DELAY = 500;
  const REPEAT_INTERVAL = 33;
  function holdTouchKey(button) {
    const key = button.dataset.key;
    let repeat = null;
    const release = () => {
      clearTimeout(repeat);
      repeat = null;
    };
    const again = (delay) => {
      repeat = setTimeout(() => {
        pressGameKey(KEY_CODES[key], key, KEY_POSITIONS[key], 0);
        again(REPEAT_INTERVAL);
      }, delay);
    };
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      release();
      pressGameKey(KEY_CODES[key], key, KEY_POSITIONS[key], 0);
      if ('wasd'.includes(key)) again(REPEAT_DELAY);
    });
    for (const end of ['pointerup', 'pointercancel', 'pointerleave']) button.addEventListener(end, release);
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }
  for (const button of document.querySelectorAll('#touch button')) holdTouchKey(button);
  // A tap on the picture is a key too: it answers the game's waits (during the shift it does nothing).
  canvas.addEventListener('pointerdown', (event) => {
    if (event.pointerType !== 'mouse') pressGameKey(KEY_CODES.Enter, 'Enter', KEY_POSITIONS.Enter, 0);
  });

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

  $('daily-shift').addEventListener('click', (event) => {
    event.target.blur();
    startRun(null, null, true);
  });
  tsubahakiOnline.attach({ say, watch: (id) => tsubahakiOnline.watch(new RunPage(), launchRun, id) });

  const parameters = new URLSearchParams(window.location.search);
  const runShown = tsubahakiOnline.runOfAddress();
  if (runShown) {
    parameters.set('replay', `/api/runs/${runShown}/replay`);
    tsubahakiOnline.startRefreshing();
  }
  if (parameters.has('replay')) replayFromAddress(parameters);
  else startRun(null, null, parameters.get('daily') === '1');
})();
