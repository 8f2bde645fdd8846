// The README's pictures of the page served by the game's server, in headless Chromium: a page
// watching a run another page plays, and the player's page with the world table after its run.
//   node online_screenshot.mjs PAGE_DIR SERVER_PROGRAM WATCH_PNG WORLD_PNG
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { launchBrowser, playToTheNameField, scratchDirectory, untilKeyWait, waitUntil } from './harness.mjs';

const [pageDir, serverProgram, watchPng, worldPng] = process.argv.slice(2);
const viewport = { width: 1300, height: 1000 };
const scratch = scratchDirectory();

function startServer() {
  const child = spawn(serverProgram, ['--port', '0', '--data', path.join(scratch, 'data'), '--site', pageDir],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let seen = '';
    const look = (chunk) => {
      seen += chunk;
      const found = /listening on \S+ port (\d+)/.exec(seen);
      if (found) resolve({ child, url: `http://127.0.0.1:${found[1]}/` });
    };
    child.stdout.on('data', look);
    child.stderr.on('data', look);
    child.on('exit', (code) => reject(new Error(`the server ended (${code}): ${seen}`)));
  });
}

const server = await startServer();
const browser = await launchBrowser(scratch);
try {
  const tab = async () => {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.goto(server.url);
    return page;
  };
  const player = await tab();
  await untilKeyWait(player, 1);
  const watcher = await tab();
  await waitUntil(watcher, () => document.querySelector('#live-runs button.watch') !== null, 'a live run', 15000);
  await watcher.evaluate(() => document.querySelector('#live-runs button.watch').click());
  await player.bringToFront();
  await player.keyboard.press('a');
  await untilKeyWait(player, 2);
  const played = playToTheNameField(player, 1);
  // Some seconds into the shift, the watcher's picture as it follows the player's.
  await new Promise((resolve) => setTimeout(resolve, 7000));
  await watcher.bringToFront();
  await new Promise((resolve) => setTimeout(resolve, 300));
  await watcher.screenshot({ path: watchPng });
  await player.bringToFront();
  if (!(await played)) throw new Error('the shift could not be played to the ranking');
  await player.type('#name', 'ＷＯＲＬＤ');
  await player.keyboard.press('Enter');
  await untilKeyWait(player, 4, 15000);
  await waitUntil(player, () => !document.getElementById('world-around-part').hidden, 'the entries around the run', 15000);
  await player.screenshot({ path: worldPng, fullPage: true });
} finally {
  await browser.close();
  server.child.kill('SIGTERM');
  fs.rmSync(scratch, { recursive: true, force: true });
}
