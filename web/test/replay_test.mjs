// A replay steered by its viewer in a real browser: a pause that holds the picture, a step of one
// tick, a seek that shows the same picture as playing there, the pace, by buttons and by keys.
//   node replay_test.mjs PAGE_DIR SHIFT_REPLAY [chromium|firefox]
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { PAY_LINE, consoleText, sharedBrowser, waitUntil } from './harness.mjs';

const [pageDir, shiftReplay, browserKind = 'chromium'] = process.argv.slice(2);
const shared = sharedBrowser(pageDir, browserKind, (site) => fs.copyFileSync(shiftReplay, path.join(site.site, 'shift.rep')));

const canvasPixels = (page) => page.evaluate(() => {
  const canvas = document.getElementById('picture');
  return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
});
const place = (page) => page.evaluate(() => ({ state: document.body.dataset.replay, tick: Number(document.body.dataset.replayTick) }));

function differing(a, b) {
  assert.equal(a.length, b.length);
  let count = 0;
  for (let i = 0; i < a.length; i += 1) if (a[i] !== b[i]) count += 1;
  return count;
}

function untilHeldAt(page, tick, what) {
  return waitUntil(page, (wanted) => document.body.dataset.replay === 'paused' && document.body.dataset.replayTick === String(wanted),
    what, 30000, tick);
}

async function seekTo(page, tick) {
  await page.evaluate((wanted) => {
    document.getElementById('replay-tick').value = String(wanted);
    document.querySelector('#replay-seek button[type="submit"]').click();
  }, tick);
  await untilHeldAt(page, tick, `held at tick ${tick} after the seek`);
}

test('a pause holds the picture, a step plays one tick, a seek shows the picture played there', async () => {
  const page = await shared.browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${shared.site.url}?replay=shift.rep&speed=4`);
  await waitUntil(page, () => !document.getElementById('replay-controls').hidden, 'the replay controls shown');
  // Into the shift (its greeting and title linger 200 ticks each), then paused by the key.
  await waitUntil(page, () => Number(document.body.dataset.replayTick) > 600, 'the replay well into the shift', 30000);
  await page.keyboard.press(' ');
  await waitUntil(page, () => document.body.dataset.replay === 'paused', 'paused by Space');
  const paused = await place(page);
  const pausedPicture = await canvasPixels(page);

  // Held: a second later (40 s of the game at this pace) the picture and the place are the same.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.deepEqual(await place(page), paused, 'the pause holds its place');
  assert.equal(differing(await canvasPixels(page), pausedPicture), 0, 'the pause holds the picture');

  await page.keyboard.press('.');
  await untilHeldAt(page, paused.tick + 1, 'a step by the key plays one tick');
  const stepped = await canvasPixels(page);
  await page.click('#replay-step');
  await untilHeldAt(page, paused.tick + 2, 'a step by the button plays one tick');
  const steppedTwice = await canvasPixels(page);
  assert.notEqual(differing(steppedTwice, pausedPicture), 0, 'two ticks on, the shift has moved');

  // Back (the replay played anew, unseen, to the tick) and on (played on in the same run, unseen).
  await seekTo(page, paused.tick);
  assert.equal(differing(await canvasPixels(page), pausedPicture), 0, 'going back shows the picture played there');
  await seekTo(page, paused.tick + 1);
  assert.equal(differing(await canvasPixels(page), stepped), 0, 'going on shows the picture the step showed');
  await page.keyboard.press('.');
  await untilHeldAt(page, paused.tick + 2, 'a step after the seek');
  assert.equal(differing(await canvasPixels(page), steppedTwice), 0);

  // The pace by its keys and buttons, then on to the end, to the replay's own pay.
  await page.keyboard.press('+');
  await page.click('#replay-faster');
  assert.equal(await page.evaluate(() => document.getElementById('replay-speed').textContent), '×16');
  await page.keyboard.press('-');
  assert.equal(await page.evaluate(() => document.getElementById('replay-speed').textContent), '×8');
  await page.click('#replay-pause');
  await waitUntil(page, (tick) => Number(document.body.dataset.replayTick) > tick, 'playing on', 20000, paused.tick + 2);
  await waitUntil(page, () => document.body.dataset.run === 'ended', 'the replay played to its end', 60000);
  const played = await consoleText(page);
  assert.match(played, PAY_LINE);

  // A seek back once it is over plays it anew to there.
  await seekTo(page, paused.tick);
  assert.equal(differing(await canvasPixels(page), pausedPicture), 0, 'a seek after the end');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a seek past the end plays to the end, with the pay of the whole replay', async () => {
  const page = await shared.browser.newPage();
  await page.goto(`${shared.site.url}?replay=shift.rep&speed=0`);
  await waitUntil(page, () => document.body.dataset.run === 'ended', 'the replay played at once', 30000);
  const pay = PAY_LINE.exec(await consoleText(page))[1];
  const end = await canvasPixels(page);
  await page.evaluate(() => {
    window.runBefore = window.tsubahakiRun;
    document.getElementById('replay-tick').value = '999999';
    document.querySelector('#replay-seek button[type="submit"]').click();
  });
  await waitUntil(page, () => window.tsubahakiRun !== window.runBefore && document.body.dataset.run === 'ended',
    'the replay played anew and sought past its end', 30000);
  assert.equal(PAY_LINE.exec(await consoleText(page))[1], pay);
  assert.equal(differing(await canvasPixels(page), end), 0);
  await page.close();
});
