// The game's web page in a real browser: headless Chromium against the page served on this
// machine, compared with the terminal game's own pictures and texts.
//   node page_test.mjs PAGE_DIR TERMINAL_GAME SHIFT_REPLAY [chromium|firefox]
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
  GREETING, PAY_LINE, compareWithPicture, consoleText, readField, replayBytes, sharedBrowser, sleep, spitOntoACar,
  terminalReplay, untilKeyWait, waitUntil,
} from './harness.mjs';

const [pageDir, terminalGame, shiftReplay, browserKind = 'chromium'] = process.argv.slice(2);
const shared = sharedBrowser(pageDir, browserKind);

// A fresh tab, the game started; the page's own errors fail the test that caused them.
async function openPage(address = '') {
  const page = await shared.browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(shared.site.url + address);
  return page;
}

async function startedGame(address = '') {
  const page = await openPage(address);
  await waitUntil(page, (greeting) => document.getElementById('console').textContent.includes(greeting),
    'the greeting', 10000, GREETING);
  return page;
}

// The terminal game's last picture of a replay, and what it printed, in the served folder.
function terminalPictureOf(replayFile, name) {
  const output = terminalReplay(terminalGame, path.join(shared.site.site, replayFile), path.join(shared.site.site, name));
  return { output, url: shared.site.url + name };
}

test('the greeting is in the page as soon as the game starts, and a key brings the title', async () => {
  const replayName = 'greeting-only.rep';
  fs.writeFileSync(path.join(shared.site.site, replayName), replayBytes(1, [0x61]));
  const title = terminalPictureOf(replayName, 'title.png');

  const page = await startedGame();
  assert.equal((await consoleText(page)).trim(), GREETING);
  await page.keyboard.press('a');
  await untilKeyWait(page, 2);
  const difference = await compareWithPicture(page, title.url);
  assert.deepEqual(difference, { differing: 0, first: null }, 'the title as the terminal game draws it');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("keys move the worker and spit, a repaint ranks, and the ranking outlives a reload", async () => {
  const page = await startedGame();
  await page.keyboard.press('a');
  await untilKeyWait(page, 2);
  await page.keyboard.press('a');
  await waitUntil(page, () => document.getElementById('picture').getContext('2d')
    .getImageData(525, 50, 1, 500).data.some((v, i) => i % 4 === 0 && v === 180), 'the shift drawn', 5000);
  const start = await readField(page);
  assert.equal(start.workerY, 350, 'the worker starts at 350');
  for (let i = 0; i < 4; i += 1) await page.keyboard.press('s');
  await sleep(200);
  assert.equal((await readField(page)).workerY, 370, 'four steps down');

  // Spit, and steer the spit (it flies at the worker's height) onto a car.
  const worker = { y: 370 };
  let repainted = false;
  for (let attempt = 0; attempt < 2 && !repainted; attempt += 1) repainted = await spitOntoACar(page, worker);
  assert.ok(repainted, 'the spit repainted a car');

  await untilKeyWait(page, 3, 20000);
  await page.keyboard.press('a');
  await waitUntil(page, () => !document.getElementById('name-form').hidden, 'the name field', 5000);
  const tooLong = 'あいうえおかきく';  // 16 bytes in code page 932: one too many
  await page.type('#name', tooLong);
  await page.keyboard.press('Enter');
  await waitUntil(page, () => document.getElementById('console').textContent.includes('15'), 'refused', 5000);
  await waitUntil(page, () => !document.getElementById('name-form').hidden, 'asked again', 5000);
  await page.type('#name', 'つば吐き');
  await page.keyboard.press('Enter');
  await untilKeyWait(page, 4, 10000);
  const text = await consoleText(page);
  assert.match(text, /つば吐き/, 'the table shows the name');
  const pay = Number(PAY_LINE.exec(text)[1]);
  assert.ok(pay >= 100, `the pay ${pay} ranks`);
  await page.keyboard.press('a');
  await waitUntil(page, () => document.body.dataset.run === 'ended', 'the run ends', 5000);
  assert.equal(await page.evaluate(() => document.body.dataset.status), '0');

  await page.reload();
  await waitUntil(page, () => document.body.dataset.run === 'playing', 'the game again', 10000);
  const stored = Buffer.from(await page.evaluate(async () => Array.from(await tsubahakiRanking.load())));
  assert.equal(stored.length, 120, 'exactly the ranking file\'s 120 bytes');
  const name = new TextDecoder('shift_jis').decode(stored.subarray(0, stored.indexOf(0)));
  assert.equal(name, 'つば吐き', 'place 1 is the name typed, in Shift_JIS');
  assert.equal(stored.readInt32LE(20), pay, 'with its pay');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("a replay recorded by the terminal game plays to the same pay and the same last picture", async () => {
  fs.copyFileSync(shiftReplay, path.join(shared.site.site, 'shift.rep'));
  const terminal = terminalPictureOf('shift.rep', 'shift-last.png');
  const terminalPay = PAY_LINE.exec(terminal.output);
  assert.ok(terminalPay, `the terminal's pay in ${terminal.output}`);

  const page = await openPage('?replay=shift.rep&speed=0');
  await waitUntil(page, () => document.body.dataset.run === 'ended', 'the replay ends', 30000);
  assert.equal(await page.evaluate(() => document.body.dataset.status), '0');
  const pagePay = PAY_LINE.exec(await consoleText(page));
  assert.ok(pagePay, 'the page shows the pay');
  assert.equal(pagePay[1], terminalPay[1]);
  assert.deepEqual(await compareWithPicture(page, terminal.url), { differing: 0, first: null });
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a shift without keys lasts 15.0 s within 1 %', async (t) => {
  const page = await startedGame();
  await page.keyboard.press('a');
  await untilKeyWait(page, 2);
  await page.keyboard.press('a');
  await untilKeyWait(page, 3, 25000);
  const [keyTimes, waitTimes] = await page.evaluate(
    () => [window.tsubahakiRun.keyTimes, window.tsubahakiRun.keyWaitTimes],
  );
  const shift = (waitTimes[2] - keyTimes[1]) / 1000;
  t.diagnostic(`the shift took ${shift.toFixed(3)} s`);
  assert.ok(Math.abs(shift - 15.0) <= 0.15, `the shift took ${shift.toFixed(3)} s`);
  await page.close();
});

test('a bad replay gets a clear message and nothing else happens', async () => {
  fs.writeFileSync(path.join(shared.site.site, 'bad.rep'), 'this is no replay at all');
  const fromAddress = await openPage('?replay=bad.rep');
  await waitUntil(fromAddress, () => document.body.dataset.run === 'refused', 'refused', 10000);
  assert.match(await fromAddress.evaluate(() => document.getElementById('message').textContent),
    /This replay cannot be played: not a tsubahaki replay/);
  assert.equal(await consoleText(fromAddress), '', 'no game started');
  await fromAddress.close();

  // A replay cut short is no bad replay: it plays up to where the recording stopped.
  fs.writeFileSync(path.join(shared.site.site, 'cut.rep'), replayBytes(1, [0x61]));
  const cut = await openPage('?replay=cut.rep&speed=0');
  await waitUntil(cut, () => document.body.dataset.run === 'ended', 'the cut replay ends', 10000);
  assert.match(await cut.evaluate(() => document.getElementById('message').textContent), /The replay ends here/);
  assert.equal((await consoleText(cut)).trim(), GREETING);
  await cut.close();

  const page = await startedGame();
  await page.keyboard.press('a');
  await untilKeyWait(page, 2);
  const before = await page.evaluate(() => document.getElementById('picture').toDataURL());
  const input = await page.$('#replay-file');
  await input.uploadFile(path.join(shared.site.site, 'bad.rep'));
  await waitUntil(page, () => !document.getElementById('message').hidden, 'the message', 10000);
  assert.match(await page.evaluate(() => document.getElementById('message').textContent),
    /This replay cannot be played: not a tsubahaki replay/);
  assert.equal(await page.evaluate(() => document.body.dataset.run), 'playing', 'the run goes on');
  assert.equal(await page.evaluate(() => document.getElementById('picture').toDataURL()), before, 'the same picture');
  assert.equal((await consoleText(page)).trim(), GREETING);
  await page.keyboard.press('a');
  await untilKeyWait(page, 3, 25000);
  await page.close();
});
