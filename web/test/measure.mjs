// Measures the web page in a headless browser: how soon the game greets after the page is asked
// for, what a tick of a shift costs the browser (the game's turn, from the end of one pause to the
// start of the next: the tick's drawing and its handing over), what showing a frame costs (the
// picture converted and put on the canvas, at the browser's frame rate), and the shift's length.
//   node measure.mjs PAGE_DIR [chromium|firefox]
import fs from 'node:fs';
import path from 'node:path';

import { launchBrowser, scratchDirectory, serveSite, sleep, untilKeyWait } from './harness.mjs';

const [pageDir, browserKind = 'chromium'] = process.argv.slice(2);
const scratch = scratchDirectory();
const site = await serveSite(pageDir, scratch);
const browser = await launchBrowser(scratch, browserKind);

const quantiles = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { median: at(0.5), p90: at(0.9), p99: at(0.99), count: sorted.length };
};

try {
  const loads = [];
  for (let i = 0; i < 5; i += 1) {
    const page = await browser.newPage();
    await page.goto(site.url);
    await untilKeyWait(page, 1);
    // The first key wait begins right after the greeting is written; the page's clock starts
    // when the page is asked for.
    loads.push(await page.evaluate(() => window.tsubahakiRun.keyWaitTimes[0]));
    await page.close();
  }

  const page = await browser.newPage();
  await page.goto(site.url);
  await untilKeyWait(page, 1);
  await page.evaluate(() => {
    const run = window.tsubahakiRun;
    const stats = { turn: [], show: [], frame: [], late: [] };
    window.tsubahakiStats = stats;
    let wokeAt = null;
    const sleepUntil = run.sleepUntil.bind(run);
    run.sleepUntil = (end) => {
      if (wokeAt !== null) stats.turn.push(performance.now() - wokeAt);
      return sleepUntil(end).then(() => {
        wokeAt = performance.now();
        stats.late.push(wokeAt - end);
      });
    };
    // Emscripten's first call of an export puts the program's own function in its name's place,
    // over any wrapper: one call first (nothing is drawn yet, so it shows nothing).
    run.module._tsubahaki_show_frame();
    const showFrame = run.module._tsubahaki_show_frame;
    run.module._tsubahaki_show_frame = () => {
      const start = performance.now();
      showFrame();
      stats.frame.push(performance.now() - start);
    };
    const showPicture = run.showPicture.bind(run);
    run.showPicture = (rgba, width, height) => {
      const start = performance.now();
      showPicture(rgba, width, height);
      stats.show.push(performance.now() - start);
    };
  });
  await page.keyboard.press('a');
  await untilKeyWait(page, 2);
  await page.keyboard.press('a');
  await untilKeyWait(page, 3, 25000);
  const stats = await page.evaluate(() => window.tsubahakiStats);
  const times = await page.evaluate(() => [window.tsubahakiRun.keyTimes[1], window.tsubahakiRun.keyWaitTimes[2]]);
  const wasm = fs.statSync(path.join(pageDir, 'tsubahaki.wasm')).size;
  const script = fs.statSync(path.join(pageDir, 'tsubahaki.js')).size;
  console.log(JSON.stringify({
    greetingAfterMs: quantiles(loads),
    wasmBytes: wasm,
    scriptBytes: script,
    shiftSeconds: (times[1] - times[0]) / 1000,
    turnMs: quantiles(stats.turn),
    frameMs: quantiles(stats.frame),
    putImageDataMs: quantiles(stats.show),
    wokeLateMs: quantiles(stats.late),
    ticksWokenAMillisecondLate: stats.late.filter((late) => late >= 1).length,
  }, null, 1));
  await sleep(0);
} finally {
  await browser.close();
  site.stop();
  fs.rmSync(scratch, { recursive: true, force: true });
}
