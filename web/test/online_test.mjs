// The page as a client of the game's real server: a shift played for the world table, watched
// live by a second page and by a late joiner, replayed from its address, and a server that goes
// away mid-run, and the terminal game watching a run the page plays.
//   node online_test.mjs PAGE_DIR SERVER_PROGRAM [chromium|firefox] [TERMINAL_GAME]
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { PAY_LINE, consoleText, launchBrowser, playToTheNameField, scratchDirectory, untilKeyWait,
  waitUntil } from './harness.mjs';

const [pageDir, serverProgram, browserKind = 'chromium', terminalGame] = process.argv.slice(2);
const shared = { scratch: scratchDirectory(), server: null, browser: null };

// The real server on a free port, its SQLite store in the scratch folder, the built page its site.
function startServer(dataName) {
  const data = path.join(shared.scratch, dataName);
  const child = spawn(serverProgram, ['--port', '0', '--data', data, '--site', pageDir],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`the server did not start: ${seen}`)), 20000);
    const look = (chunk) => {
      seen += chunk;
      const found = /listening on \S+ port (\d+)/.exec(seen);
      if (found) {
        clearTimeout(timer);
        resolve({ child, url: `http://127.0.0.1:${found[1]}/`, stop: () => child.kill('SIGTERM') });
      }
    };
    child.stdout.on('data', look);
    child.stderr.on('data', look);
    child.on('exit', (code) => reject(new Error(`the server ended (${code}): ${seen}`)));
  });
}

before(async () => {
  shared.server = await startServer('data');
  shared.browser = await launchBrowser(shared.scratch, browserKind);
});
after(async () => {
  await shared.browser?.close();
  shared.server?.stop();
  fs.rmSync(shared.scratch, { recursive: true, force: true });
});

async function newTab(url) {
  const page = await shared.browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(url);
  return page;
}

const onlineState = (page) => page.evaluate(() => document.getElementById('online-state').textContent);
const canvasPixels = (page) => page.evaluate(() => {
  const canvas = document.getElementById('picture');
  return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
});

function samePixels(a, b) {
  assert.equal(a.length, b.length);
  let differing = 0;
  for (let i = 0; i < a.length; i += 1) if (a[i] !== b[i]) differing += 1;
  return differing;
}

// How many answers a replay's records hold (its header skipped).
function answersIn(bytes) {
  assert.equal(Buffer.from(bytes.slice(0, 8)).toString(), 'TSUBAREP');
  let count = 0;
  for (let i = 10 + bytes[9] + 4; i < bytes.length; i += 1) {
    const byte = bytes[i];
    if (byte < 0x80) count += byte + 1;
    else if (byte === 0x80) count += 1;
    else if (byte === 0x81 || byte === 0x82) {
      count += 1;
      i += 1;
    }
  }
  return count;
}

async function readJson(url) {
  const response = await fetch(url);
  assert.equal(response.status, 200, url);
  return response.json();
}

// The live runs' ids as the server lists them.
async function liveIds() {
  return (await readJson(new URL('/api/live', shared.server.url))).runs.map((run) => run.id);
}

async function untilLive(page) {
  await waitUntil(page, () => document.querySelector('#live-runs button.watch') !== null, 'a live run listed', 15000);
}

// Every part in one run, since a shift takes 15 s: the player's page plays and ranks; a watcher
// opens before the shift and follows it; a late joiner comes in mid-shift; both end on the
// player's picture; the run's address replays it to the same pay.
test('a shift played online reaches the world table, is watched live, and replays from its address', async () => {
  const player = await newTab(shared.server.url);
  await untilKeyWait(player, 1);
  await waitUntil(player, () => /online/.test(document.getElementById('online-state').textContent),
    'the page says it plays online');
  const [id] = await liveIds();
  assert.ok(id, 'the run is live on the server');

  const watcher = await newTab(shared.server.url);
  await untilLive(watcher);
  await watcher.evaluate((run) => document.querySelector(`#live-runs button[data-run="${run}"]`).click(), id);
  await waitUntil(watcher, () => /as it is played/.test(document.getElementById('online-state').textContent),
    'the watcher follows the run');

  // The late joiner's tab is opened now, so that no tab opened mid-shift takes the player's keys;
  // it starts watching 4 s into the shift.
  const joiner = await newTab(shared.server.url);
  await untilLive(joiner);
  await player.bringToFront();
  await player.keyboard.press('a');
  await untilKeyWait(player, 2);
  const late = (async () => {
    await new Promise((resolve) => setTimeout(resolve, 4000));
    await joiner.evaluate((run) => document.querySelector(`#live-runs button[data-run="${run}"]`).click(), id);
  })();
  await player.bringToFront();
  assert.ok(await playToTheNameField(player, 1), 'the spit repainted a car');
  const pay = Number(PAY_LINE.exec(await consoleText(player))[1]);
  assert.match(await consoleText(player), /あなたは「\d位」にランクインしました/);
  await player.type('#name', 'ＷＯＲＬＤ');
  await player.keyboard.press('Enter');
  await untilKeyWait(player, 4, 15000);
  await waitUntil(player, (wanted) => Array.from(document.querySelectorAll('#world-alltime tbody tr'))
    .some((row) => row.children[1].textContent === wanted), 'the name in the world table', 15000, 'ＷＯＲＬＤ');
  const board = await readJson(new URL('/api/boards/alltime', shared.server.url));
  assert.ok(board.runs.some((run) => run.id === id && run.name === 'ＷＯＲＬＤ' && run.pay === pay), 'on the server board');
  assert.match(await consoleText(player), /ＷＯＲＬＤ/, 'the world table printed in the console');
  const address = await player.evaluate(() => document.getElementById('run-address').textContent);
  assert.equal(new URL(address).pathname, `/r/${id}`);
  const played = await canvasPixels(player);

  await late;
  for (const [who, page] of [['the watcher', watcher], ['the late joiner', joiner]]) {
    await waitUntil(page, () => document.body.dataset.run === 'ended', `${who}'s run ended`, 30000);
    assert.equal(samePixels(await canvasPixels(page), played), 0, `${who}'s last picture is the player's`);
    assert.equal(Number(PAY_LINE.exec(await consoleText(page))[1]), pay, `${who} saw the same pay`);
    assert.deepEqual(page.errors, []);
  }

  const replay = await newTab(new URL(`/r/${id}?speed=0`, shared.server.url).href);
  await waitUntil(replay, () => document.body.dataset.run === 'ended', 'the replay played', 30000);
  assert.equal(Number(PAY_LINE.exec(await consoleText(replay))[1]), pay, 'the replay pays the same');
  assert.equal(samePixels(await canvasPixels(replay), played), 0, 'the replay ends on the same picture');
  assert.deepEqual(player.errors, []);
  for (const page of [player, watcher, joiner, replay]) await page.close();
});

// The canvas against a PNG of the terminal's, handed to the page as bytes: differing pixels.
function differingFromPng(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
      { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const scratch = new OffscreenCanvas(bitmap.width, bitmap.height);
    const drawn = scratch.getContext('2d');
    drawn.drawImage(bitmap, 0, 0);
    const expected = drawn.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const canvas = document.getElementById('picture');
    if (canvas.width !== bitmap.width || canvas.height !== bitmap.height) return -1;
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0;
    for (let i = 0; i < shown.length; i += 4) {
      if (shown[i] !== expected[i] || shown[i + 1] !== expected[i + 1] || shown[i + 2] !== expected[i + 2]) differing += 1;
    }
    return differing;
  }, png.toString('base64'));
}

// The terminal game watching one run, without a display, its last picture kept: its exit status.
function terminalWatch(url, snapshot) {
  const child = spawn(terminalGame, ['--watch', url, '--display=none', '--snapshot', snapshot],
    { env: { ...process.env, LC_ALL: 'C.UTF-8' }, stdio: ['ignore', 'pipe', 'pipe'] });
  let said = '';
  child.stdout.on('data', (data) => { said += data; });
  child.stderr.on('data', (data) => { said += data; });
  const ended = new Promise((resolve) => child.on('exit', (code) => resolve({ code, said })));
  return { ended, stop: () => child.kill('SIGTERM') };
}

test('the terminal game watches a run played in the page, to the same last picture', { skip: !terminalGame }, async () => {
  const earlier = new Set(await liveIds());
  const player = await newTab(shared.server.url);
  await untilKeyWait(player, 1);
  await waitUntil(player, () => /online/.test(document.getElementById('online-state').textContent),
    'the page says it plays online');
  const ids = (await liveIds()).filter((id) => !earlier.has(id));
  assert.equal(ids.length, 1, 'one new run live: the page\'s');
  const snapshot = path.join(shared.scratch, 'watched.png');
  const watching = terminalWatch(new URL(ids[0], shared.server.url).href, snapshot);
  try {
    await player.keyboard.press('a');
    await untilKeyWait(player, 2);
    assert.ok(await playToTheNameField(player, 1), 'the spit repainted a car');
    await player.type('#name', 'term');
    await player.keyboard.press('Enter');
    await untilKeyWait(player, 4, 15000);
    const { code, said } = await watching.ended;
    assert.equal(code, 0, said);
    assert.equal(await differingFromPng(player, fs.readFileSync(snapshot)), 0, 'the terminal\'s last picture is the page\'s');
    assert.deepEqual(player.errors, []);
  } finally {
    watching.stop();
    await player.close();
  }
});

test('a server stopped mid-run: the page says so, plays on and keeps the replay', async () => {
  const server = await startServer('gone');
  try {
    const page = await newTab(server.url);
    await untilKeyWait(page, 1);
    assert.match(await onlineState(page), /online/);
    await page.keyboard.press('a');
    await untilKeyWait(page, 2);
    server.stop();
    await waitUntil(page, () => /cannot reach the world table/.test(document.getElementById('message').textContent),
      'the page says the server is gone', 15000);
    await page.keyboard.press('a');
    await untilKeyWait(page, 3, 25000);
    const replay = await page.evaluate(() => {
      const module = window.tsubahakiRun.module;
      const data = module._tsubahaki_recording_data();
      return Array.from(module.HEAPU8.slice(data, data + module._tsubahaki_recording_size()));
    });
    // Greeting, title, the shift's 1500 key tests, the ending's key: all of them in the replay.
    assert.ok(answersIn(replay) > 1500, `the run's replay is kept whole (${answersIn(replay)} answers)`);
    await page.close();
  } finally {
    server.stop();
  }
});

test('a page with no game server behind it says so and plays offline', async () => {
  const { serveSite } = await import('./harness.mjs');
  const site = await serveSite(pageDir, fs.mkdtempSync(path.join(shared.scratch, 'plain-')));
  try {
    const page = await newTab(site.url);
    await untilKeyWait(page, 1);
    await waitUntil(page, () => /Playing offline/.test(document.getElementById('online-state').textContent),
      'the page says it plays offline');
    assert.equal(await page.evaluate(() => document.getElementById('world').hidden), true);
    await page.close();
  } finally {
    site.stop();
  }
});
