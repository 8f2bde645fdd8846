// What the page's tests stand on: a scratch folder served on this machine only, headless
// Chromium driven through puppeteer-core, the terminal game for the pictures to compare with.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import puppeteer from 'puppeteer-core';

export const GREETING = 'なにかキーを押してね';
export const PAY_LINE = /それを考慮して給料は(-?\d+)円だ/;
// The shown picture, in the raster's coordinates: the canvas starts at its top left corner.
export const REGION = { left: 30, top: 50, width: 840, height: 600 };

export function scratchDirectory() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'tsubahaki-page-'));
}

// The page's own server (tools/serve_page.py), so every test runs the page under its content
// security policy and headers, as a player's browser gets it.
export const PAGE_SERVER = path.join(path.dirname(new URL(import.meta.url).pathname), '../../tools/serve_page.py');

// The page's files copied into a folder of the scratch directory, served with the tests' own
// fixtures beside them by the page's server on 127.0.0.1.
export async function serveSite(pageDir, scratch) {
  const site = path.join(scratch, 'site');
  fs.mkdirSync(site);
  for (const file of fs.readdirSync(pageDir)) fs.copyFileSync(path.join(pageDir, file), path.join(site, file));
  const server = spawn('python3', ['-u', PAGE_SERVER, '--port', '0', site], { stdio: ['ignore', 'pipe', 'pipe'] });
  const port = await new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`the server did not start: ${seen}`)), 10000);
    server.stdout.on('data', (data) => {
      seen += data;
      const found = /port (\d+)/.exec(seen);
      if (found) {
        clearTimeout(timer);
        resolve(Number(found[1]));
      }
    });
    server.on('exit', (code) => reject(new Error(`the server ended (${code}): ${seen}`)));
  });
  server.stderr.resume();
  return { site, url: `http://127.0.0.1:${port}/`, stop: () => server.kill() };
}

// What the tests of one file share: the page served from a scratch folder and one browser,
// started before the first test and stopped after the last, the scratch folder removed with
// them. served(site) may put fixtures beside the page first.
export function sharedBrowser(pageDir, browserKind, served = () => {}) {
  const shared = { scratch: scratchDirectory(), site: null, browser: null };
  before(async () => {
    shared.site = await serveSite(pageDir, shared.scratch);
    served(shared.site);
    shared.browser = await launchBrowser(shared.scratch, browserKind);
  });
  after(async () => {
    await shared.browser?.close();
    shared.site?.stop();
    fs.rmSync(shared.scratch, { recursive: true, force: true });
  });
  return shared;
}

// A browser program of the system, found on PATH.
export function programPath(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, name);
    if (fs.existsSync(candidate)) return candidate;
  }
  return null;
}

// Headless Chromium (the default) or Firefox ESR, with a new empty profile of its own and nothing
// that calls out; Firefox is driven through WebDriver BiDi.
export async function launchBrowser(scratch, kind = 'chromium') {
  const userDataDir = fs.mkdtempSync(path.join(scratch, 'profile-'));
  const defaultViewport = { width: 1400, height: 900 };
  if (kind === 'firefox') {
    return puppeteer.launch({
      product: 'firefox', protocol: 'webDriverBiDi', executablePath: programPath('firefox-esr'), userDataDir,
      headless: true, defaultViewport,
      extraPrefsFirefox: { 'app.update.enabled': false, 'browser.safebrowsing.malware.enabled': false,
        'browser.safebrowsing.phishing.enabled': false, 'network.captive-portal-service.enabled': false },
    });
  }
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--window-size=1400,900'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: programPath('chromium'), userDataDir, headless: true, args, defaultViewport });
}

export async function waitUntil(page, condition, what, timeout = 20000, ...args) {
  try {
    await page.waitForFunction(condition, { timeout, polling: 20 }, ...args);
  } catch (error) {
    const state = await page.evaluate(() => ({
      run: document.body.dataset.run,
      text: document.getElementById('console').textContent.slice(-300),
      message: document.getElementById('message').textContent,
    }));
    throw new Error(`${what}: not within ${timeout} ms (${JSON.stringify(state)})`);
  }
}

export const consoleText = (page) => page.evaluate(() => document.getElementById('console').textContent);
export const keyWaits = (page) => page.evaluate(() => window.tsubahakiRun?.keyWaitTimes.length ?? 0);

// Waits for the run's key wait number n (counted from 1: the greeting's).
export function untilKeyWait(page, n, timeout) {
  return waitUntil(page, (count) => (window.tsubahakiRun?.keyWaitTimes.length ?? 0) >= count,
    `key wait ${n}`, timeout, n);
}

// The terminal game run on a replay at once, without a display: its output and its last picture.
export function terminalReplay(binary, replayPath, snapshotPath) {
  const run = spawnSync(binary, ['--replay', replayPath, '--speed', '0', '--display=none', '--snapshot', snapshotPath],
    { env: { ...process.env, LC_ALL: 'C.UTF-8' }, stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8',
      timeout: 60000 });
  if (run.status !== 0) throw new Error(`the terminal game failed (${run.status}): ${run.stderr}`);
  return run.stdout;
}

// A replay of the given answers (readKey codes only) with a header as the game writes it.
export function replayBytes(seed, readKeyCodes) {
  const version = Buffer.from('0.1.0');
  const header = Buffer.concat([Buffer.from('TSUBAREP'), Buffer.from([1, version.length]), version,
    Buffer.from([seed & 0xff, (seed >> 8) & 0xff, (seed >> 16) & 0xff, (seed >>> 24) & 0xff])]);
  return Buffer.concat([header, ...readKeyCodes.map((code) => Buffer.from([0x81, code]))]);
}

// How the canvas differs from a PNG the site serves: the count of differing pixels and the first.
export function compareWithPicture(page, pictureUrl) {
  return page.evaluate(async (url) => {
    const blob = await (await fetch(url)).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const scratch = new OffscreenCanvas(bitmap.width, bitmap.height);
    const drawn = scratch.getContext('2d');
    drawn.drawImage(bitmap, 0, 0);
    const expected = drawn.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const canvas = document.getElementById('picture');
    if (canvas.width !== bitmap.width || canvas.height !== bitmap.height) {
      return { sizes: `${canvas.width}x${canvas.height} against ${bitmap.width}x${bitmap.height}` };
    }
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0;
    let first = null;
    for (let i = 0; i < shown.length; i += 4) {
      if (shown[i] !== expected[i] || shown[i + 1] !== expected[i + 1] || shown[i + 2] !== expected[i + 2]) {
        differing += 1;
        if (!first) first = { x: (i / 4) % canvas.width, y: Math.floor(i / 4 / canvas.width) };
      }
    }
    return { differing, first };
  }, pictureUrl);
}

// Where the worker is and what the road holds, read from the canvas (raster coordinates): the
// worker's height from his red lips (the column through them, as long as he keeps to x 200),
// each car's extent and colour from the road's middle column, between the road's covers.
export function readField(page) {
  return page.evaluate((region) => {
    const context = document.getElementById('picture').getContext('2d');
    const column = (x, top, bottom) => {
      const data = context.getImageData(x - region.left, top - region.top, 1, bottom - top).data;
      return (y) => [data[(y - top) * 4], data[(y - top) * 4 + 1], data[(y - top) * 4 + 2]];
    };
    const lips = column(232, 60, 640);
    let redCount = 0;
    let redSum = 0;
    for (let y = 60; y < 640; y += 1) {
      const [r, g, b] = lips(y);
      if (r === 255 && g === 0 && b === 0) {
        redCount += 1;
        redSum += y;
      }
    }
    const road = column(555, 161, 540);
    const isRoad = ([r, g, b]) => r === 180 && g === 180 && b === 180;
    const isBlack = ([r, g, b]) => r === 0 && g === 0 && b === 0;
    const cars = [];
    let start = null;
    for (let y = 161; y <= 540; y += 1) {
      const pixel = y < 540 ? road(y) : [0, 0, 0];
      const body = !isRoad(pixel) && !isBlack(pixel);
      if (body && start === null) start = y;
      if (!body && start !== null) {
        cars.push({ top: start, bottom: y, colour: road(Math.floor((start + y) / 2)) });
        start = null;
      }
    }
    return { workerY: redCount ? Math.round(redSum / redCount) : null, cars };
  }, REGION);
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export const isRepainted = (car) => car.colour.join() !== '255,255,255';

// Spits and moves the worker so that the spit, which flies at his height, crosses the cars' band
// where a car will be then: the cars' speed is read from two looks at the road. The worker's
// height is counted from the steps sent (each key is one step of 5 in its own tick). True once a
// car is repainted.
export async function spitOntoACar(page, worker) {
  await page.keyboard.press('t');
  const launched = Date.now();
  const crossing = launched + 770;  // 4 pixels a tick from x 245: the band (530..580) at 710..840 ms
  let previous = null;
  while (Date.now() < launched + 1100) {
    const now = Date.now();
    const cars = (await readField(page)).cars.filter((car) => car.bottom - car.top > 40)
      .map((car) => ({ centre: (car.top + car.bottom) / 2, repainted: isRepainted(car) }));
    if (cars.some((car) => car.repainted)) return true;
    let speed = 0;  // pixels a millisecond, the same for every car
    if (previous) {
      const moved = cars.map((car) => Math.min(...previous.cars.map((before) => car.centre - before.centre)
        .filter((delta) => delta >= 0 && delta < 40)));
      const steps = moved.filter(Number.isFinite);
      if (steps.length > 0) speed = Math.min(...steps) / Math.max(1, now - previous.at);
    }
    previous = { at: now, cars };
    if (cars.length > 0) {
      const ahead = Math.max(0, crossing - now) * speed;
      const targets = cars.map((car) => car.centre + ahead).filter((y) => y > 175 && y < 525);
      if (targets.length > 0) {
        const target = targets.reduce((a, b) => (Math.abs(b - worker.y) < Math.abs(a - worker.y) ? b : a));
        const steps = Math.max(-3, Math.min(3, Math.round((target - worker.y) / 5)));
        for (let i = 0; i < Math.abs(steps); i += 1) await page.keyboard.press(steps > 0 ? 's' : 'w');
        worker.y += 5 * steps;
      }
    }
    await sleep(15);
  }
  return (await readField(page)).cars.some(isRepainted);
}

// From the greeting's wait (the run's key wait number first) to the open name field: a shift in
// which the worker repaints a car, its ending, and a key. False when no spit met a car.
export async function playToTheNameField(page, first = 1) {
  await page.keyboard.press('a');
  await untilKeyWait(page, first + 1);
  await page.keyboard.press('a');
  await waitUntil(page, () => document.getElementById('picture').getContext('2d')
    .getImageData(525, 50, 1, 500).data.some((v, i) => i % 4 === 0 && v === 180), 'the shift drawn', 5000);
  const worker = { y: 350 };
  let repainted = false;
  for (let attempt = 0; attempt < 3 && !repainted; attempt += 1) repainted = await spitOntoACar(page, worker);
  if (!repainted) return false;
  await untilKeyWait(page, first + 2, 25000);
  await page.keyboard.press('a');
  await waitUntil(page, () => !document.getElementById('name-form').hidden, 'the name field', 10000);
  return true;
}
