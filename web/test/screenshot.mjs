// The README's picture of the page: the replay kept in docs/shift.rep played to its end in
// headless Chromium, the page as a player's window shows it, or with "phone" as a phone's screen
// (390x844, touch) shows it.
//   node screenshot.mjs PAGE_DIR SHIFT_REPLAY OUTPUT_PNG [phone]
import fs from 'node:fs';
import path from 'node:path';

import { launchBrowser, scratchDirectory, serveSite, waitUntil } from './harness.mjs';

const [pageDir, shiftReplay, output, screen] = process.argv.slice(2);
const viewport = screen === 'phone'
  ? { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }
  : { width: 1300, height: 640 };
const scratch = scratchDirectory();
const site = await serveSite(pageDir, scratch);
const browser = await launchBrowser(scratch);
try {
  fs.copyFileSync(shiftReplay, path.join(site.site, 'shift.rep'));
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(`${site.url}?replay=shift.rep&speed=0`);
  await waitUntil(page, () => document.body.dataset.run === 'ended', 'the replay ends', 30000);
  await page.screenshot({ path: output });
} finally {
  await browser.close();
  site.stop();
  fs.rmSync(scratch, { recursive: true, force: true });
}
