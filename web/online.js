// The page as a client of the game's server, when the server serves it: a shift played online
// for the world's boards (the server's seed, the answers streamed as they are played, the result
// and the name sent), the boards and the runs played now beside the picture, a live run watched,
// and a finished run's replay opened from its address, /r/<id>. Opened without a server, the page
// says so and plays offline with the browser's own table.
'use strict';

const tsubahakiOnline = (() => {
  const $ = (id) => document.getElementById(id);
  // Answers go to the server at most this often: the server's pace judge allows for the delay.
  const BATCH_MS = 75;
  // How long the server has to answer before the page gives up on it.
  const ANSWER_WAIT_MS = 20000;
  const CONNECT_WAIT_MS = 5000;
  const REFRESH_MS = 3000;
  const TOP_SHOWN = 10;

  const state = { host: null, online: null, shift: null, watched: null, refresher: null };

  function socketAddress(path) {
    const scheme = window.location.protocol === 'https:' ? 'wss:' : 'ws:';
    return `${scheme}//${window.location.host}${path}`;
  }

  function gameVersion() {
    return document.querySelector('meta[name="tsubahaki-version"]')?.content || '';
  }

  // One line saying how the page plays: for the world's boards, or offline and why.
  function sayOnline(text) {
    $('online-state').textContent = text;
  }

  // The text messages of a socket, taken in order by whoever waits for them.
  class Messages {
    constructor(socket) {
      this.queue = [];
      this.waiters = [];
      this.closed = null;
      socket.addEventListener('message', (event) => {
        if (typeof event.data !== 'string') return;
        let message;
        try {
          message = JSON.parse(event.data);
        } catch {
          return;
        }
        this.queue.push(message);
        this.wake();
      });
      socket.addEventListener('close', (event) => {
        this.closed = event;
        this.wake();
      });
    }

    wake() {
      const waiters = this.waiters;
      this.waiters = [];
      for (const waiter of waiters) waiter();
    }

    // The next message; an error when the socket closes first or the server is too slow.
    async next(timeout = ANSWER_WAIT_MS) {
      const until = performance.now() + timeout;
      while (this.queue.length === 0) {
        if (this.closed) throw new Error('the link to the server was lost');
        const left = until - performance.now();
        if (left <= 0) throw new Error('the server did not answer');
        await new Promise((resolve) => {
          const timer = setTimeout(resolve, left);
          this.waiters.push(() => {
            clearTimeout(timer);
            resolve();
          });
        });
      }
      const message = this.queue.shift();
      if (message.type === 'error') throw new Error(`the server refused: ${message.message || message.code}`);
      return message;
    }
  }

  // A socket open, or an error saying why not.
  function openSocket(path) {
    return new Promise((resolve, reject) => {
      const socket = new WebSocket(socketAddress(path));
      socket.binaryType = 'arraybuffer';
      const timer = setTimeout(() => {
        socket.close();
        reject(new Error('no game server answers here'));
      }, CONNECT_WAIT_MS);
      const messages = new Messages(socket);
      socket.addEventListener('open', () => {
        clearTimeout(timer);
        resolve({ socket, messages });
      }, { once: true });
      socket.addEventListener('error', () => {
        clearTimeout(timer);
        reject(new Error('no game server answers here'));
      }, { once: true });
    });
  }

  // Whether the game's server serves this page: asked over HTTP first, since a socket to a site
  // with none behind it is an error the browser reports on the page (Firefox does).
  async function serverAnswers() {
    try {
      const response = await fetch('/api/live', { cache: 'no-store' });
      const type = response.headers.get('Content-Type') || '';
      return response.ok && type.startsWith('application/json');
    } catch {
      return false;
    }
  }

  function entryLines(top) {
    return (top || []).map((entry) => `${String(entry.name).replace(/[\t\n]/g, ' ')}\t${entry.pay}\n`).join('');
  }

  async function boardTop(daily) {
    const response = await fetch(daily ? '/api/boards/daily' : '/api/boards/alltime?limit=5');
    if (!response.ok) throw new Error(`the board cannot be read (${response.status})`);
    return (await response.json()).runs;
  }

  // A shift played online: what the program's Module.page.world calls, and the stream of its
  // answers. A link lost mid-run ends it for the server; the run itself goes on to its end, and
  // its replay can still be downloaded.
  class OnlineShift {
    constructor(page, link, started, daily) {
      this.page = page;
      this.link = link;
      this.id = started.id;
      this.daily = daily;
      this.lost = null;
      this.done = false;
      this.timer = setInterval(() => this.send(), BATCH_MS);
      link.socket.addEventListener('close', () => this.linkLost('the link to the server was lost'));
    }

    linkLost(why) {
      clearInterval(this.timer);
      if (this.done || this.lost) return;
      this.lost = why;
      if (state.shift === this) {
        state.host.say(`This run cannot reach the world table: ${why}. Its replay can still be downloaded.`);
        sayOnline('The server is gone: the next shift is played offline, for this browser\'s table.');
        state.online = false;
      }
    }

    // The answers played since the last batch, as the program records them.
    send() {
      const module = this.page.module;
      if (this.lost || this.done || !module || this.page.stopped) return;
      const data = module._tsubahaki_unsent_answers_data();
      const size = module._tsubahaki_recording_size();
      if (size > 0 && this.link.socket.readyState === WebSocket.OPEN) this.link.socket.send(module.HEAPU8.slice(data, data + size));
    }

    async finish() {
      this.send();
      if (this.lost) return null;
      try {
        this.link.socket.send(JSON.stringify({ type: 'finish' }));
        const result = await this.link.messages.next();
        if (result.reason) state.host.say(`This run stands on no board: ${result.reason}.`);
        const top = result.place ? [] : await boardTop(this.daily);
        if (!result.place) this.finished();
        return `${result.place || 0}\n${String(result.reason || '').replace(/\n/g, ' ')}\n${entryLines(top)}`;
      } catch (error) {
        this.linkLost(error.message);
        return null;
      }
    }

    async name(utf8) {
      if (this.lost) return null;
      try {
        this.link.socket.send(JSON.stringify({ type: 'name', name: utf8 }));
        const ranked = await this.link.messages.next();
        this.finished();
        return entryLines(ranked.top);
      } catch (error) {
        this.linkLost(error.message);
        return null;
      }
    }

    // The server holds the run: its link and the boards around it are shown.
    finished() {
      this.done = true;
      clearInterval(this.timer);
      this.link.socket.close();
      showRunLink(this.id);
      refreshBoards(this.id);
    }

    stop() {
      clearInterval(this.timer);
      if (!this.done) this.link.socket.close();
      this.done = true;
    }
  }

  function showRunLink(id) {
    const address = `${window.location.origin}/r/${encodeURIComponent(id)}`;
    $('run-address').href = address;
    $('run-address').textContent = address;
    $('run-link').hidden = !id;
  }

  // A shift: online when the server is there, offline (the browser's table) when it is not.
  async function startShift(page, launch, daily) {
    state.shift?.stop();
    state.watched?.stop();
    state.shift = null;
    if (state.online === false) {
      launch(page, []);
      return;
    }
    const listed = !$('unlisted').checked;
    try {
      if (!(await serverAnswers())) throw new Error('no game server answers here');
      const link = await openSocket('/api/play');
      link.socket.send(JSON.stringify({ type: 'start', daily, listed, version: gameVersion() }));
      const started = await link.messages.next();
      if (started.type !== 'started') throw new Error('the server answered something else');
      state.online = true;
      state.shift = new OnlineShift(page, link, started, daily);
      page.world = state.shift;
      $('world').hidden = false;
      $('run-link').hidden = true;
      sayOnline(daily ? `Playing the daily shift (${started.day || 'today'}) for the world's daily board.`
        : 'Playing online: this shift goes to the world table.');
      startRefreshing();
      launch(page, ['--world-seed', String(started.seed)]);
    } catch (error) {
      state.online = false;
      sayOnline(`Playing offline, for this browser's table: ${error.message}.`);
      launch(page, []);
    }
  }

  function cell(row, text) {
    const td = document.createElement('td');
    td.textContent = text;
    row.append(td);
    return td;
  }

  // A board's rows: place, name, pay and the run's link; an unlisted run's entry has none.
  function showBoard(table, runs, mine) {
    const body = table.tBodies[0];
    body.replaceChildren();
    for (const entry of runs) {
      const row = document.createElement('tr');
      if (mine && entry.id === mine) row.className = 'mine';
      cell(row, String(entry.place));
      cell(row, entry.name);
      cell(row, String(entry.pay));
      const link = cell(row, '');
      if (entry.id) {
        const a = document.createElement('a');
        a.href = `/r/${encodeURIComponent(entry.id)}`;
        a.textContent = 'replay';
        link.append(a);
      }
      body.append(row);
    }
  }

  async function readJson(path) {
    const response = await fetch(path);
    if (!response.ok) throw new Error(`${response.status}`);
    return response.json();
  }

  // The boards as the server has them now; after a run, the entries around it too.
  async function refreshBoards(mine) {
    try {
      const [alltime, daily] = await Promise.all([readJson(`/api/boards/alltime?limit=${TOP_SHOWN}`),
        readJson('/api/boards/daily')]);
      showBoard($('world-alltime'), alltime.runs, mine);
      $('world-daily-title').textContent = `Today (${daily.day || ''})`;
      showBoard($('world-daily'), daily.runs.slice(0, TOP_SHOWN), mine);
      if (mine) {
        const board = state.shift?.daily ? 'daily' : 'alltime';
        const around = await readJson(`/api/runs/${encodeURIComponent(mine)}/around?board=${board}`);
        showBoard($('world-around'), around.runs, mine);
        $('world-around-part').hidden = false;
      }
    } catch {
      // The boards stay as they were shown; the next refresh tries again.
    }
  }

  // The runs played now, each a button that watches it.
  async function refreshLive() {
    try {
      const live = await readJson('/api/live');
      const list = $('live-runs');
      list.replaceChildren();
      for (const run of live.runs) {
        const item = document.createElement('li');
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'watch';
        button.dataset.run = run.id;
        button.textContent = `Watch ${run.daily ? 'a daily shift' : 'a shift'} (${Math.floor(run.tick / 100)} s in)`;
        button.addEventListener('click', () => {
          button.blur();
          state.host.watch(run.id);
        });
        item.append(button);
        list.append(item);
      }
      if (live.runs.length === 0) list.textContent = 'No one is playing now.';
    } catch {
      // As above.
    }
  }

  function startRefreshing() {
    $('world').hidden = false;
    if (state.refresher) return;
    const refresh = () => {
      refreshLive();
      if (!state.shift || state.shift.done || state.shift.lost) refreshBoards(state.shift?.done ? state.shift.id : null);
    };
    refresh();
    state.refresher = setInterval(refresh, REFRESH_MS);
  }

  // A run watched as it is played: the server's answers fed to the page's own game core.
  class WatchedRun {
    constructor(page, link) {
      this.page = page;
      this.link = link;
      this.pending = [];
      this.ready = false;
      this.ended = null;
      this.waiter = null;
      page.waitForAnswers = () => new Promise((resolve) => {
        if (this.pending.length > 0 || this.ended !== null) resolve();
        else this.waiter = resolve;
      });
    }

    // Everything that came before the program was ready goes in at once: it is caught up on first.
    begin() {
      this.ready = true;
      this.flush();
    }

    frame(bytes) {
      this.pending.push(new Uint8Array(bytes));
      if (this.ready) this.flush();
    }

    end(note) {
      if (this.ended !== null) return;
      this.ended = note;
      if (this.ready) this.flush();
    }

    flush() {
      const module = this.page.module;
      if (this.page.stopped) return;
      for (const bytes of this.pending.splice(0)) {
        const memory = module._malloc(Math.max(1, bytes.length));
        module.HEAPU8.set(bytes, memory);
        module._tsubahaki_feed_answers(memory, bytes.length);
        module._free(memory);
      }
      if (this.ended !== null) {
        const size = module.lengthBytesUTF8(this.ended) + 1;
        const memory = module._malloc(size);
        module.stringToUTF8(this.ended, memory, size);
        module._tsubahaki_feed_end(memory);
        module._free(memory);
      }
      const waiter = this.waiter;
      this.waiter = null;
      waiter?.();
    }

    stop() {
      this.link.socket.close();
    }
  }

  async function watch(page, launch, id) {
    state.shift?.stop();
    state.watched?.stop();
    try {
      const link = await openSocket(`/api/watch/${encodeURIComponent(id)}`);
      const run = await link.messages.next();
      if (run.type !== 'run') throw new Error('the server answered something else');
      const watched = new WatchedRun(page, link);
      state.watched = watched;
      let launched = false;
      link.socket.addEventListener('message', (event) => {
        if (typeof event.data === 'string') {
          const message = JSON.parse(event.data);
          if (message.type === 'end') {
            watched.end(message.outcome === 'abandoned' ? 'The run being watched was abandoned by its player.' : '');
          }
          return;
        }
        watched.frame(event.data);
        if (!launched) {
          launched = true;
          launch(page, ['--watch-seed', String(run.seed)], () => watched.begin());
        }
      });
      link.socket.addEventListener('close', () => watched.end('The link to the server was lost.'));
      sayOnline(run.over ? 'Watching a run that is over.' : 'Watching a run as it is played.');
    } catch (error) {
      state.host.say(`This run cannot be watched: ${error.message}.`);
    }
  }

  // /r/<id>: that run's replay, from the server.
  function runOfAddress() {
    const found = /^\/r\/([A-Za-z0-9_-]{1,64})$/.exec(window.location.pathname);
    return found ? found[1] : null;
  }

  return {
    attach(host) {
      state.host = host;
    },
    startShift,
    watch,
    runOfAddress,
    startRefreshing,
    get online() {
      return state.online;
    },
  };
})();
