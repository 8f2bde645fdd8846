// The page's ranking in a real browser: one table for every tab of the site, each result kept
// whatever the other tabs are waiting at, shown beside the game from the start.
//   node ranking_test.mjs PAGE_DIR [chromium|firefox]
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { GREETING, consoleText, playToTheNameField, sharedBrowser, untilKeyWait, waitUntil } from './harness.mjs';

const [pageDir, browserKind = 'chromium'] = process.argv.slice(2);
const shared = sharedBrowser(pageDir, browserKind);

// A fresh tab at the greeting; the page's own errors fail the test that caused them. Before the
// page's script runs, prepare may change what the browser offers it.
async function tabAtGreeting(prepare) {
  const page = await shared.browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  if (prepare) await page.evaluateOnNewDocument(prepare);
  await page.goto(shared.site.url);
  await untilKeyWait(page, 1);
  assert.match(await consoleText(page), new RegExp(GREETING));
  return page;
}

// From the greeting (the key wait first of the run's waits) to the name field: the spit steered
// onto a car makes a pay that ranks.
async function playToName(page, first = 1) {
  await page.bringToFront();
  assert.ok(await playToTheNameField(page, first), 'the spit repainted a car');
}

async function typeName(page, name, first = 1) {
  await page.bringToFront();
  await page.type('#name', name);
  await page.keyboard.press('Enter');
  await untilKeyWait(page, first + 3, 10000);
}

// The stored entry of quelp.dat, read straight from the browser's database: its length and
// names, or none.
function storedEntry(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('/ranking');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const database = request.result;
      if (!database.objectStoreNames.contains('FILE_DATA')) {
        database.close();
        resolve(null);
        return;
      }
      const get = database.transaction('FILE_DATA').objectStore('FILE_DATA').get('/ranking/quelp.dat');
      get.onsuccess = () => {
        database.close();
        const bytes = get.result?.contents;
        if (!bytes) {
          resolve(null);
          return;
        }
        const names = [];
        for (let place = 0; place < 5; place += 1) {
          const field = bytes.subarray(place * 24, place * 24 + 20);
          const end = field.indexOf(0);
          names.push(new TextDecoder('shift_jis').decode(field.subarray(0, end < 0 ? 20 : end)));
        }
        resolve({ length: bytes.length, names: names.filter((name) => name) });
      };
      get.onerror = () => reject(get.error);
    };
  }));
}

// The names the page's ranking table shows, place 1 first.
const shownNames = (page) => page.evaluate(() => Array.from(document.querySelectorAll('#ranking-places tr'))
  .map((row) => row.children[1].textContent).filter((name) => name));

function untilShown(page, name, what) {
  return waitUntil(page, (wanted) => Array.from(document.querySelectorAll('#ranking-places tr'))
    .some((row) => row.children[1].textContent === wanted), what, 10000, name);
}

function untilSaid(page, pattern, what) {
  return waitUntil(page, (source) => new RegExp(source).test(document.getElementById('message').textContent),
    what, 10000, pattern.source);
}

// "New shift", up to the new run's greeting.
async function newShift(page) {
  await page.bringToFront();
  await page.evaluate(() => { window.tsubahakiRun.replaced = true; });
  await page.click('#new-shift');
  await waitUntil(page, () => !window.tsubahakiRun.replaced && window.tsubahakiRun.keyWaitTimes.length >= 1,
    'the new run\'s greeting', 10000);
}

test('two tabs each keep their result while the other waits, and both show the table', async () => {
  const waiting = await tabAtGreeting();
  const playing = await tabAtGreeting();
  assert.equal(await storedEntry(playing), null, 'no quelp.dat before a result is saved');
  assert.equal((await waiting.$$('#ranking-places tr')).length, 5, 'the five places show from the start');
  assert.deepEqual(await shownNames(waiting), []);
  await playing.click('#download-ranking');
  await untilSaid(playing, /no ranking yet/, 'the download says there is no ranking yet');

  await playToName(playing);
  await typeName(playing, 'AAA');
  assert.deepEqual(await storedEntry(playing), { length: 120, names: ['AAA'] });
  await untilShown(waiting, 'AAA', 'the waiting tab shows the other tab\'s result');

  // The tab opened before that result presses its keys and plays to its own name.
  await playToName(waiting);
  assert.deepEqual(await storedEntry(waiting), { length: 120, names: ['AAA'] }, 'the waiting tab wrote nothing');

  // Meanwhile the first tab plays another shift and keeps it.
  await newShift(playing);
  await playToName(playing);
  await typeName(playing, 'CCC');
  assert.deepEqual((await storedEntry(playing)).names.sort(), ['AAA', 'CCC']);

  await typeName(waiting, 'BBB');
  const stored = await storedEntry(waiting);
  assert.equal(stored.length, 120);
  assert.deepEqual([...stored.names].sort(), ['AAA', 'BBB', 'CCC'], 'every result kept');
  for (const name of ['AAA', 'BBB', 'CCC']) assert.match(await consoleText(waiting), new RegExp(name));
  await untilShown(playing, 'BBB', 'the table refreshed after the other tab saved');
  assert.deepEqual(await shownNames(playing), stored.names, 'the table as stored, in its order');

  const later = await tabAtGreeting();
  assert.deepEqual(await shownNames(later), stored.names, 'a new tab shows the table before any shift');
  assert.match(await later.evaluate(() => document.getElementById('ranking-where').textContent),
    /this browser's storage for this site/);
  for (const page of [waiting, playing, later]) {
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

test('without storage the table lasts across new shifts while the page is open', async () => {
  const page = await tabAtGreeting(() => {
    IDBFactory.prototype.open = () => { throw new DOMException('The operation is insecure.', 'SecurityError'); };
  });
  await waitUntil(page, () => /keeps no ranking/.test(document.getElementById('ranking-where').textContent),
    'the page says the ranking lasts while it is open', 10000);
  await playToName(page);
  await typeName(page, 'MEM');
  await untilShown(page, 'MEM', 'the table shows the result');

  await newShift(page);
  assert.deepEqual(await shownNames(page), ['MEM'], 'the new run\'s page still shows it');
  // A shift without a result: the table it prints is the one kept in the page.
  await page.keyboard.press('a');
  await untilKeyWait(page, 2);
  await page.keyboard.press('a');
  await untilKeyWait(page, 3, 25000);
  await page.keyboard.press('a');
  await untilKeyWait(page, 4, 10000);
  assert.match(await consoleText(page), /MEM/);
  assert.deepEqual(page.errors, []);
  await page.close();
});
