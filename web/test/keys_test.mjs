// The page's keys in a real browser: the browser's own keys stay the browser's, a key counts in
// the shift as the same physical key counts on Windows, and the name is typed as in a terminal.
//   node keys_test.mjs PAGE_DIR [chromium|firefox]
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  GREETING, consoleText, keyWaits, playToTheNameField, sharedBrowser, sleep, untilKeyWait, waitUntil,
} from './harness.mjs';

const [pageDir, browserKind = 'chromium'] = process.argv.slice(2);
const shared = sharedBrowser(pageDir, browserKind);

async function startedGame() {
  const page = await shared.browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(shared.site.url);
  await waitUntil(page, (greeting) => document.getElementById('console').textContent.includes(greeting),
    'the greeting', 10000, GREETING);
  // Each keydown as the page left it, seen after the page's own handler on the document.
  await page.evaluate(() => {
    window.keydowns = [];
    window.addEventListener('keydown', (event) => {
      window.keydowns.push({ key: event.key, kept: !event.defaultPrevented });
    });
  });
  return page;
}

const keysHanded = (page) => page.evaluate(() => window.tsubahakiRun.keyTimes.length);
const lastKeydown = (page) => page.evaluate(() => window.keydowns.at(-1));

// Presses a key with the modifiers held: how many key presses the game was handed for the key
// itself (a modifier key alone is handed over too, and gives the game nothing).
async function pressWith(page, modifiers, key) {
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  const before = await keysHanded(page);
  await page.keyboard.press(key);
  const handed = (await keysHanded(page)) - before;
  for (const modifier of [...modifiers].reverse()) await page.keyboard.up(modifier);
  return handed;
}

// Nothing is drawn before the greeting's wait ends: a white picture is a greeting still waiting.
const pictureIsBlank = (page) => page.evaluate(() => document.getElementById('picture').getContext('2d')
  .getImageData(0, 0, 840, 600).data.every((value) => value === 255));

async function assertLeftToTheBrowser(page, what, handed) {
  const seen = await lastKeydown(page);
  assert.ok(seen?.kept, `${what}: the browser does what it does with it (${JSON.stringify(seen)})`);
  assert.equal(handed, 0, `${what}: the game gets no key`);
  assert.ok(await pictureIsBlank(page), `${what}: the greeting still waits`);
}

test('the browser keeps its zoom, focus and copy keys, and the game still gets its Ctrl keys', async () => {
  const page = await startedGame();
  const browserKeys = [[['Control'], '='], [['Control'], '-'], [['Control'], '0'], [['Control'], 'NumpadAdd'],
    [['Control', 'Shift'], 'Equal'], [['Control'], 'v'], [['Meta'], '='], [[], 'Tab']];
  for (const [modifiers, key] of browserKeys) {
    await assertLeftToTheBrowser(page, `${modifiers.join('+')}+${key}`, await pressWith(page, modifiers, key));
  }
  assert.notEqual(await page.evaluate(() => document.activeElement?.tagName), 'BODY', 'Tab moved the focus');
  await page.evaluate(() => document.activeElement.blur());

  await page.evaluate(() => window.getSelection().selectAllChildren(document.getElementById('console')));
  await assertLeftToTheBrowser(page, 'Ctrl+C on a selection', await pressWith(page, ['Control'], 'c'));
  assert.equal(await page.evaluate(() => String(window.getSelection()).trim()), GREETING, 'the selection stays');

  // Without a selection Ctrl+C is the game's 3, and it ends the greeting's wait; Ctrl+Right is no
  // browser key either, and its first step ends the title's: the shift begins.
  await page.evaluate(() => window.getSelection().removeAllRanges());
  assert.equal(await pressWith(page, ['Control'], 'c'), 1);
  assert.equal((await lastKeydown(page)).kept, false, 'Ctrl+C without a selection is the game\'s');
  assert.equal(await pressWith(page, ['Control'], 'ArrowRight'), 1);
  assert.equal((await lastKeydown(page)).kept, false, 'Ctrl+Right is the game\'s');
  await waitUntil(page, () => document.getElementById('picture').getContext('2d')
    .getImageData(525, 50, 1, 500).data.some((v, i) => i % 4 === 0 && v === 180), 'the shift drawn', 5000);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Keys typed on keyboards of other layouts, as the browser reports them: the character, and the
// position of the key that typed it.
const FOREIGN_KEYS = [
  { key: 'é', code: 'Digit2', keyCode: 50 },  // AZERTY
  { key: 'ü', code: 'BracketLeft', keyCode: 186 },  // QWERTZ
  { key: '€', code: 'KeyE', keyCode: 69 },
];

test('keys of other layouts pressed during the shift are the shift\'s: the ending still waits for a key', async () => {
  const page = await startedGame();
  await page.keyboard.press('a');
  await untilKeyWait(page, 2);
  await page.keyboard.press('a');
  await waitUntil(page, () => window.tsubahakiRun.keyTimes.length === 2 && window.tsubahakiRun.keyWaiter === null,
    'the shift begun', 5000);
  for (let round = 0; round < 2; round += 1) {
    for (const pressed of FOREIGN_KEYS) {
      await page.evaluate((init) => {
        document.body.dispatchEvent(new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true }));
        document.body.dispatchEvent(new KeyboardEvent('keyup', { ...init, bubbles: true, cancelable: true }));
      }, pressed);
      await sleep(50);  // keys pressed over a while, not in one turn
    }
  }
  assert.equal(await keysHanded(page), 2 + 2 * FOREIGN_KEYS.length, 'the keys reached the game');
  // The shift of 15 s and its ending; keys left queued would answer the ending's wait and the last
  // one without a wait at all, and end the run.
  await waitUntil(page, () => (window.tsubahakiRun.keyWaitTimes.length >= 3 || document.body.dataset.run === 'ended'),
    'the ending\'s wait', 30000);
  assert.equal(await page.evaluate(() => document.body.dataset.run), 'playing');
  assert.equal(await keyWaits(page), 3);
  assert.ok(await page.evaluate(() => window.tsubahakiRun.keyWaiter !== null), 'the ending waits for a key');
  await page.keyboard.press('a');
  await waitUntil(page, () => window.tsubahakiRun.keyWaitTimes.length >= 4 || document.body.dataset.run === 'ended',
    'past the ending', 10000);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The console's lines: the prompt and what follows it on the same line.
function linesAfter(text, prompt) {
  return text.split('\n').filter((line) => line.startsWith(prompt)).map((line) => line.slice(prompt.length));
}

test('the name is typed as in a terminal: echoed after the prompt shown once, every key the field\'s', async () => {
  const page = await startedGame();
  assert.ok(await playToTheNameField(page), 'a spit repainted a car');
  const prompt = await page.evaluate(() => document.getElementById('name').getAttribute('aria-label'));
  assert.ok(prompt.length > 0);
  const shown = await page.evaluate(() => document.body.innerText);
  assert.equal(shown.split(prompt).length - 1, 1, `the prompt stands once on the page: ${shown}`);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'name', 'the field has the focus');

  const tooLong = 'あいうえおかきく';  // 16 bytes in code page 932: one too many
  await page.type('#name', tooLong);
  await page.keyboard.press('Enter');
  await waitUntil(page, (p) => document.getElementById('console').textContent.split(p).length === 3,
    'asked again', 5000, prompt);
  const refused = await consoleText(page);
  assert.equal(linesAfter(refused, prompt)[0], tooLong, 'the name echoed on the prompt\'s line, nothing after it');
  const afterEcho = refused.split('\n')[refused.split('\n').indexOf(prompt + tooLong) + 1];
  assert.match(afterEcho, /15/, 'the refusal on a line of its own');

  // A click elsewhere gives the focus back to the field; a key the document gets meanwhile is
  // nobody's, never the game's.
  const handed = await keysHanded(page);
  await page.click('#picture');
  await waitUntil(page, () => document.activeElement.id === 'name', 'the focus back in the field', 5000);
  await page.evaluate(() => {
    for (const key of ['x', 'Enter', ' ']) {
      document.body.dispatchEvent(new KeyboardEvent('keydown', { key, code: key === ' ' ? 'Space' : `Key${key}`,
        bubbles: true, cancelable: true }));
    }
  });
  assert.equal(await keysHanded(page), handed, 'keys outside the field are not queued for the game');
  await page.type('#name', 'taro');
  assert.equal(await page.evaluate(() => document.getElementById('name').value), 'taro');
  const waitsBefore = await keyWaits(page);
  await page.keyboard.press('Enter');

  // The last wait after the table waits for a key of its own.
  await waitUntil(page, (n) => window.tsubahakiRun.keyWaitTimes.length > n || document.body.dataset.run === 'ended',
    'the last wait', 10000, waitsBefore);
  assert.equal(await page.evaluate(() => document.body.dataset.run), 'playing', 'the last wait still waits');
  const text = await consoleText(page);
  const lines = text.split('\n');
  const named = lines.indexOf(prompt + 'taro');
  assert.ok(named >= 0, `the name echoed after the prompt: ${text}`);
  assert.ok(lines[named + 1].trim().length > 0, 'the table starts on its own line');
  assert.ok(lines.slice(named + 1).some((line) => line.includes('taro')), 'the table shows the name');
  assert.equal(text.split(prompt).length - 1, 2, 'the prompt once for each ask');
  await page.keyboard.press('a');
  await waitUntil(page, () => document.body.dataset.run === 'ended', 'the run ends', 5000);
  assert.deepEqual(page.errors, []);
  await page.close();
});
