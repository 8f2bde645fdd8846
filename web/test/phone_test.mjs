// The page on a phone and what a browser player expects around the picture: touch controls,
// the picture fitted to a narrow screen, the question before a result is lost, the key after a run.
//   node phone_test.mjs PAGE_DIR SHIFT_REPLAY [chromium|firefox]
// Touch is emulated by Chromium only; Firefox runs the rest.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { GREETING, consoleText, readField, sharedBrowser, sleep, untilKeyWait, waitUntil } from './harness.mjs';

const [pageDir, shiftReplay, browserKind = 'chromium'] = process.argv.slice(2);
const touchless = browserKind !== 'chromium' && 'the browser emulates no touch screen';
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const shared = sharedBrowser(pageDir, browserKind);

async function openPage(viewport, address = '') {
  const page = await shared.browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  if (viewport) await page.setViewport(viewport);
  await page.goto(shared.site.url + address);
  return page;
}

async function greeted(page) {
  await waitUntil(page, (greeting) => document.getElementById('console').textContent.includes(greeting),
    'the greeting', 10000, GREETING);
}

const centreOf = (page, selector) => page.$eval(selector, (element) => {
  const box = element.getBoundingClientRect();
  return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
});

async function tap(page, selector) {
  const { x, y } = await centreOf(page, selector);
  await page.touchscreen.tap(x, y);
}

// The road's grey in the picture: the shift has begun.
const untilShiftDrawn = (page) => waitUntil(page, () => document.getElementById('picture').getContext('2d')
  .getImageData(525, 50, 1, 500).data.some((v, i) => i % 4 === 0 && v === 180), 'the shift drawn', 10000);

const keysHanded = (page) => page.evaluate(() => window.tsubahakiRun.keyTimes.length);
const padButton = (key) => `#touch [data-key="${key}"]`;

// Whether leaving the page now would be asked about: a beforeunload the page cancels.
const asksBeforeLeaving = (page) => page.evaluate(() => {
  const event = new Event('beforeunload', { cancelable: true });
  window.dispatchEvent(event);
  return event.defaultPrevented;
});

test('the touch controls are shown on a touch screen only', async (t) => {
  const desktop = await openPage({ width: 1400, height: 900 });
  await greeted(desktop);
  assert.equal(await desktop.$eval('#touch', (element) => getComputedStyle(element).display), 'none');
  await desktop.close();
  if (touchless) return t.skip(touchless);
  const phone = await openPage(PHONE);
  await greeted(phone);
  for (const key of ['w', 'a', 's', 'd', 't', 'Enter']) {
    const box = await phone.$eval(padButton(key), (element) => element.getBoundingClientRect().toJSON());
    assert.ok(box.width >= 44 && box.height >= 44, `the ${key} button is a thumb's size: ${JSON.stringify(box)}`);
    assert.ok(box.right <= PHONE.width, `the ${key} button is on the screen`);
  }
  assert.deepEqual(phone.errors, []);
  await phone.close();
});

// The room the picture has on a phone-wide screen: the page's width less #game's padding.
const PHONE_SCREENS = [
  { width: 375, height: 667, deviceScaleFactor: 2, isMobile: true, hasTouch: true, wholeFits: false },
  { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, wholeFits: true },
  { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true, wholeFits: false },
  { width: 460, height: 900, deviceScaleFactor: 2, isMobile: true, hasTouch: true, wholeFits: true },
];

test('on phone screens the picture fits the width, by a whole factor where one fits', async () => {
  for (const { wholeFits, ...viewport } of PHONE_SCREENS) {
    const page = await openPage(viewport);
    await greeted(page);
    const shown = await page.evaluate(() => {
      const picture = document.getElementById('picture');
      const game = getComputedStyle(document.getElementById('game'));
      return {
        width: picture.getBoundingClientRect().width, height: picture.getBoundingClientRect().height,
        room: document.documentElement.clientWidth - parseFloat(game.paddingLeft) - parseFloat(game.paddingRight),
        page: document.documentElement.scrollWidth, screen: document.documentElement.clientWidth,
        ratio: window.devicePixelRatio, rendering: getComputedStyle(picture).imageRendering,
        font: parseFloat(getComputedStyle(document.getElementById('console')).fontSize),
      };
    });
    const what = `${viewport.width}x${viewport.height} at ${viewport.deviceScaleFactor}: ${JSON.stringify(shown)}`;
    assert.ok(shown.width <= shown.screen, `the picture within the screen, ${what}`);
    assert.ok(shown.page <= shown.screen, `no horizontal scrolling, ${what}`);
    assert.ok(Math.abs(shown.height * 840 - shown.width * 600) < 840, `the picture keeps its shape, ${what}`);
    assert.ok(shown.font >= 14, `the console text reads, ${what}`);
    const devicePixels = shown.width * shown.ratio;
    if (wholeFits) {
      assert.equal(devicePixels % 840, 0, `a whole factor, ${what}`);
      assert.ok(devicePixels + 840 > shown.room * shown.ratio, `the largest whole factor, ${what}`);
    } else {
      assert.ok(Math.abs(shown.width - shown.room) < 1, `the picture takes the width, ${what}`);
      assert.match(shown.rendering, /pixelated|crisp-edges/, `without smoothing, ${what}`);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

// Chromium's emulated ratio changes what the media queries match but fires no change of theirs;
// Firefox's fires it as a screen's does.
test('a change of the device pixel ratio alone refits the picture', async (t) => {
  if (browserKind === 'chromium') return t.skip("Chromium's emulated ratio fires no media query change");
  const page = await openPage({ width: 1400, height: 900, deviceScaleFactor: 1 });
  await greeted(page);
  const width = () => page.evaluate(() => document.getElementById('picture').getBoundingClientRect().width);
  assert.equal(await width(), 840);
  // 1020 CSS pixels beside the panel are 1530 device pixels at 1.5: one whole factor, 560 CSS pixels.
  await page.setViewport({ width: 1400, height: 900, deviceScaleFactor: 1.5 });
  await waitUntil(page, () => document.getElementById('picture').getBoundingClientRect().width === 560,
    'the picture refitted', 5000);
  await page.setViewport({ width: 1400, height: 900, deviceScaleFactor: 1 });
  await waitUntil(page, () => document.getElementById('picture').getBoundingClientRect().width === 840,
    'the picture refitted again', 5000);
  await page.close();
});

// Spits with the pad and steers the worker with it so that the spit, which flies at his height,
// crosses the cars' band where a car will be then (about 770 ms after the spit). True once a car
// is repainted.
async function spitOntoACarByTaps(page, worker) {
  await tap(page, padButton('t'));
  const crossing = Date.now() + 770;
  let previous = null;
  while (Date.now() < crossing + 330) {
    const cars = (await readField(page)).cars.filter((car) => car.bottom - car.top > 40);
    if (cars.some((car) => car.colour.join() !== '255,255,255')) return true;
    const now = Date.now();
    const centres = cars.map((car) => (car.top + car.bottom) / 2);
    let speed = 0;
    if (previous) {
      const moved = centres.map((c) => Math.min(...previous.centres.map((p) => c - p).filter((d) => d >= 0 && d < 40)))
        .filter(Number.isFinite);
      if (moved.length > 0) speed = Math.min(...moved) / Math.max(1, now - previous.at);
    }
    previous = { at: now, centres };
    const targets = centres.map((c) => c + Math.max(0, crossing - now) * speed).filter((y) => y > 175 && y < 525);
    if (targets.length > 0) {
      const target = targets.reduce((a, b) => (Math.abs(b - worker.y) < Math.abs(a - worker.y) ? b : a));
      const steps = Math.max(-3, Math.min(3, Math.round((target - worker.y) / 5)));
      for (let i = 0; i < Math.abs(steps); i += 1) await tap(page, padButton(steps > 0 ? 's' : 'w'));
      worker.y += 5 * steps;
    }
    await sleep(15);
  }
  return false;
}

async function untilWorkerAt(page, y) {
  const end = Date.now() + 5000;
  let seen = null;
  while (Date.now() < end) {
    seen = (await readField(page)).workerY;
    if (seen === y) return;
    await sleep(20);
  }
  assert.fail(`the worker at ${seen}, not at ${y}: one step a key`);
}

test('a shift played by taps on a phone reaches the ranking, the name typed in its field', async (t) => {
  if (touchless) return t.skip(touchless);
  const page = await openPage(PHONE);
  await greeted(page);
  await tap(page, '#picture');
  await untilKeyWait(page, 2);
  await tap(page, '#next');
  await untilShiftDrawn(page);
  assert.equal((await readField(page)).workerY, 350, 'the worker starts at 350');

  // A held button repeats as a held key does, and stops when let go.
  const handed = await keysHanded(page);
  const down = await centreOf(page, padButton('s'));
  await page.touchscreen.touchStart(down.x, down.y);
  await waitUntil(page, (count) => window.tsubahakiRun.keyTimes.length >= count, 'held keys repeat', 5000,
    handed + 4);
  await page.touchscreen.touchEnd();
  const released = await keysHanded(page);
  await sleep(300);
  assert.equal(await keysHanded(page), released, 'no key once the button is let go');
  await untilWorkerAt(page, 350 + 5 * (released - handed));

  const worker = { y: 350 + 5 * (released - handed) };
  let repainted = false;
  for (let attempt = 0; attempt < 3 && !repainted; attempt += 1) repainted = await spitOntoACarByTaps(page, worker);
  assert.ok(repainted, 'a tapped spit repainted a car');

  await untilKeyWait(page, 3, 20000);
  await tap(page, '#next');
  await waitUntil(page, () => !document.getElementById('name-form').hidden, 'the name field', 5000);
  await tap(page, '#name');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'name', 'the tapped field takes the typing');
  await page.keyboard.type('tap');
  await tap(page, '#name-form button');
  await untilKeyWait(page, 4, 10000);
  assert.match(await consoleText(page), /tap/, 'the table shows the name');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('leaving asks only while a result can be lost; Enter after the end starts a new shift', async () => {
  const page = await openPage();
  await greeted(page);
  assert.equal(await asksBeforeLeaving(page), false, 'at the greeting');
  await page.keyboard.press('a');
  await untilKeyWait(page, 2);
  assert.equal(await asksBeforeLeaving(page), false, 'at the title');
  await page.keyboard.press('a');
  await waitUntil(page, () => window.tsubahakiRun.answeredWaits >= 2, 'the shift', 5000);
  assert.equal(await asksBeforeLeaving(page), true, 'during the shift');
  await untilKeyWait(page, 3, 25000);
  assert.equal(await asksBeforeLeaving(page), true, 'at the ending, the result not yet placed');
  await page.keyboard.press('a');
  await untilKeyWait(page, 4, 10000);
  assert.equal(await asksBeforeLeaving(page), false, 'once the ranking is kept');
  await page.keyboard.press('a');
  await waitUntil(page, () => document.body.dataset.run === 'ended', 'the run ends', 5000);
  assert.equal(await asksBeforeLeaving(page), false, 'after the end');
  assert.match(await page.$eval('#status', (element) => element.textContent), /Enter/);

  const ended = await page.evaluateHandle(() => window.tsubahakiRun);
  await page.keyboard.press('Enter');
  await waitUntil(page, (old) => window.tsubahakiRun !== old && document.body.dataset.run === 'playing',
    'a new run', 10000, ended);
  await greeted(page);
  assert.equal((await consoleText(page)).trim(), GREETING, 'a fresh run at its greeting');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a replay being watched asks nothing before leaving', async () => {
  fs.copyFileSync(shiftReplay, path.join(shared.site.site, 'shift.rep'));
  const page = await openPage(null, '?replay=shift.rep&speed=1');
  await untilShiftDrawn(page);
  assert.equal(await asksBeforeLeaving(page), false);
  await page.close();
});

test('a loading notice shows until the game starts', async (t) => {
  if (touchless) return t.skip('the request is held through Chromium only');
  const page = await shared.browser.newPage();
  await page.setRequestInterception(true);
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  page.on('request', async (request) => {
    if (request.url().endsWith('.wasm')) await held;
    request.continue();
  });
  await page.goto(shared.site.url, { waitUntil: 'domcontentloaded' });
  assert.equal(await page.evaluate(() => document.body.dataset.run), 'loading');
  assert.notEqual(await page.$eval('#loading', (element) => getComputedStyle(element).display), 'none');
  release();
  await greeted(page);
  assert.equal(await page.$eval('#loading', (element) => getComputedStyle(element).display), 'none');
  await page.close();
});
