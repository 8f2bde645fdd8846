// The page as its server sends it: the headers of each kind of file, gzip, revalidation, no
// listing and no path out of the site; in the browser, the page under that policy with nothing
// refused, and a replay's pace read by the terminal's rule.
//   node serve_test.mjs PAGE_DIR SHIFT_REPLAY [chromium|firefox]
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { test } from 'node:test';

import { GREETING, sharedBrowser, untilKeyWait, waitUntil } from './harness.mjs';

const [pageDir, shiftReplay, browserKind = 'chromium'] = process.argv.slice(2);
const POLICY = "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data:; " +
  "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

const shared = sharedBrowser(pageDir, browserKind, (site) => {
  fs.copyFileSync(shiftReplay, path.join(site.site, 'shift.rep'));
});

// One request as written, the path sent byte for byte (no normalising) and the body as it came
// (not decompressed).
function request(target, headers = {}, method = 'GET') {
  const { port } = new URL(shared.site.url);
  return new Promise((resolve, reject) => {
    const sent = http.request({ host: '127.0.0.1', port, path: target, method, headers, agent: false }, (answer) => {
      const chunks = [];
      answer.on('data', (chunk) => chunks.push(chunk));
      answer.on('end', () => resolve({ status: answer.statusCode, headers: answer.headers,
        body: Buffer.concat(chunks) }));
    });
    sent.on('error', reject);
    sent.setTimeout(10000, () => sent.destroy(new Error(`no answer to ${target}`)));
    sent.end();
  });
}

const KINDS = [
  { target: '/', file: 'index.html', type: 'text/html; charset=utf-8', compressed: true },
  { target: '/index.html', file: 'index.html', type: 'text/html; charset=utf-8', compressed: true },
  { target: '/page.js', file: 'page.js', type: 'text/javascript; charset=utf-8', compressed: true },
  { target: '/page.css', file: 'page.css', type: /^text\/css(; charset=utf-8)?$/, compressed: true },
  { target: '/tsubahaki.js', file: 'tsubahaki.js', type: 'text/javascript; charset=utf-8', compressed: true },
  { target: '/tsubahaki.wasm', file: 'tsubahaki.wasm', type: 'application/wasm', compressed: true },
  { target: '/shift.rep', file: 'shift.rep', type: 'application/octet-stream', compressed: false },
];

test('every kind of file comes with its type, the policy and revalidating cache headers', async () => {
  for (const kind of KINDS) {
    const { status, headers, body } = await request(kind.target);
    assert.equal(status, 200, kind.target);
    if (typeof kind.type === 'string') assert.equal(headers['content-type'], kind.type, kind.target);
    else assert.match(headers['content-type'], kind.type, kind.target);
    assert.equal(headers['content-security-policy'], POLICY, kind.target);
    assert.equal(headers['x-content-type-options'], 'nosniff', kind.target);
    assert.equal(headers['referrer-policy'], 'no-referrer', kind.target);
    assert.equal(headers['cross-origin-opener-policy'], 'same-origin', kind.target);
    assert.equal(headers['cache-control'], 'no-cache', kind.target);
    assert.match(headers.etag, /^"[^"]+"$/, kind.target);
    assert.ok(!Number.isNaN(Date.parse(headers['last-modified'])), `${kind.target}: ${headers['last-modified']}`);
    assert.equal(headers['content-encoding'], undefined, `${kind.target}: nothing asked for gzip`);
    assert.deepEqual(body, fs.readFileSync(path.join(shared.site.site, kind.file)), kind.target);
  }
});

test('gzip goes to a browser that takes it, smaller and the same once unpacked', async () => {
  for (const kind of KINDS.filter((k) => k.compressed)) {
    const plain = fs.readFileSync(path.join(shared.site.site, kind.file));
    const packed = await request(kind.target, { 'Accept-Encoding': 'gzip, deflate, br' });
    assert.equal(packed.headers['content-encoding'], 'gzip', kind.target);
    assert.match(packed.headers.vary, /accept-encoding/i, kind.target);
    assert.ok(packed.body.length < plain.length, `${kind.target}: ${packed.body.length} of ${plain.length} bytes`);
    assert.equal(Number(packed.headers['content-length']), packed.body.length, kind.target);
    assert.deepEqual(zlib.gunzipSync(packed.body), plain, kind.target);
    const refused = await request(kind.target, { 'Accept-Encoding': 'gzip;q=0, identity' });
    assert.equal(refused.headers['content-encoding'], undefined, `${kind.target}: gzip;q=0 is a refusal`);
    assert.deepEqual(refused.body, plain, kind.target);
  }
  const wasm = await request('/tsubahaki.wasm', { 'Accept-Encoding': 'gzip' });
  assert.ok(wasm.body.length < fs.statSync(path.join(shared.site.site, 'tsubahaki.wasm')).size * 0.6, 'the program halves');
});

test('a copy still current is answered 304 with no body, a stale one gets the file', async () => {
  for (const encoding of [undefined, 'gzip']) {
    const headers = encoding ? { 'Accept-Encoding': encoding } : {};
    for (const kind of KINDS) {
      const first = await request(kind.target, headers);
      const again = await request(kind.target, { ...headers, 'If-None-Match': first.headers.etag });
      assert.equal(again.status, 304, `${kind.target} ${encoding}`);
      assert.equal(again.body.length, 0, kind.target);
      assert.equal(again.headers.etag, first.headers.etag, kind.target);
      assert.equal(again.headers['content-security-policy'], POLICY, kind.target);
      const stale = await request(kind.target, { ...headers, 'If-None-Match': '"an-older-build"' });
      assert.equal(stale.status, 200, kind.target);
      assert.deepEqual(stale.body, first.body, kind.target);
      const dated = await request(kind.target, { ...headers, 'If-Modified-Since': first.headers['last-modified'] });
      assert.equal(dated.status, 304, `${kind.target}: by its date`);
    }
  }
  // A new build of a file changes its tag: the browser's next revalidation fetches it.
  const replayPath = path.join(shared.site.site, 'changing.rep');
  fs.writeFileSync(replayPath, 'first build');
  const first = await request('/changing.rep');
  fs.writeFileSync(replayPath, 'second build, longer');
  const changed = await request('/changing.rep', { 'If-None-Match': first.headers.etag });
  assert.equal(changed.status, 200);
  assert.equal(changed.body.toString(), 'second build, longer');
  assert.notEqual(changed.headers.etag, first.headers.etag);
});

test('a folder is never listed', async () => {
  fs.mkdirSync(path.join(shared.site.site, 'fixtures'));
  fs.writeFileSync(path.join(shared.site.site, 'fixtures', 'listed-name.rep'), 'x');
  for (const target of ['/fixtures/', '/fixtures', '/fixtures//', '/fixtures/?list']) {
    const { status, body } = await request(target);
    assert.ok(status === 404 || (status === 200 && body.equals(fs.readFileSync(path.join(shared.site.site, 'index.html')))),
      `${target}: ${status}`);
    assert.ok(!body.toString().includes('listed-name'), `${target} lists the folder`);
  }
  assert.equal((await request('/fixtures/listed-name.rep')).status, 200, 'its files are still served by name');
});

test('no path leads out of the site, and the server keeps answering', async () => {
  fs.writeFileSync(path.join(shared.scratch, 'secret.txt'), 'a file beside the site');
  const targets = ['/%00', '/index.html%00', '/%00/../secret.txt', '/..%2f', '/..%2fsecret.txt', '/%2e%2e/',
    '/%2e%2e/secret.txt', '/%2E%2E/secret.txt', '/../secret.txt', '/./../secret.txt', '/fixtures/../../secret.txt',
    '/..%5csecret.txt', '/%2fetc%2fpasswd', '//etc/passwd', '/%ff%fe', '/..', '/.'];
  for (const target of targets) {
    const { status, body } = await request(target);
    assert.ok(status === 400 || status === 404, `${target}: ${status}`);
    assert.ok(!body.toString().includes('a file beside the site'), target);
    const still = await request('/');
    assert.equal(still.status, 200, `the server still answers after ${target}`);
  }
});

// Whether a connection to the server's port at this address is taken.
function connects(host) {
  const { port } = new URL(shared.site.url);
  return new Promise((resolve) => {
    const socket = net.connect({ host, port });
    socket.setTimeout(5000, () => { socket.destroy(); resolve(false); });
    socket.on('connect', () => { socket.destroy(); resolve(true); });
    socket.on('error', () => resolve(false));
  });
}

test('only this machine reaches the server', async (t) => {
  assert.equal(new URL(shared.site.url).hostname, '127.0.0.1');
  assert.equal(await connects('127.0.0.1'), true);
  const outward = Object.values(os.networkInterfaces()).flat().filter((a) => !a.internal && a.family === 'IPv4');
  if (outward.length === 0) {
    t.skip('this machine has no address but its loopback');
    return;
  }
  for (const { address } of outward) assert.equal(await connects(address), false, `reached at ${address}`);
});

// A tab whose refusals under the page's policy are counted from before the page's own scripts.
async function watchedPage(address) {
  const page = await shared.browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.evaluateOnNewDocument(() => {
    window.policyViolations = [];
    document.addEventListener('securitypolicyviolation', (event) => {
      window.policyViolations.push(`${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  const response = await page.goto(shared.site.url + address);
  assert.equal(response.headers()['content-security-policy'], POLICY, 'the page comes under its policy');
  return page;
}

const violations = (page) => page.evaluate(() => window.policyViolations);

// The listener is heard: an inline script, which the policy forbids, is refused and counted.
async function assertPolicyEnforced(page) {
  await page.evaluate(() => {
    const script = document.createElement('script');
    script.textContent = 'window.inlineScriptRan = true;';
    document.body.append(script);
  });
  await waitUntil(page, () => window.policyViolations.length > 0, 'the inline script refused', 10000);
  assert.equal(await page.evaluate(() => window.inlineScriptRan), undefined);
}

test('a whole start runs under the policy with nothing refused', async () => {
  const page = await watchedPage('');
  await waitUntil(page, (greeting) => document.getElementById('console').textContent.includes(greeting),
    'the greeting', 10000, GREETING);
  await page.keyboard.press('a');
  await untilKeyWait(page, 2);
  assert.deepEqual(await violations(page), []);
  assert.deepEqual(page.errors, []);
  await assertPolicyEnforced(page);
  await page.close();
});

test('a replay runs under the policy with nothing refused', async () => {
  const page = await watchedPage('?replay=shift.rep&speed=0');
  await waitUntil(page, () => document.body.dataset.run === 'ended', 'the replay ends', 30000);
  assert.equal(await page.evaluate(() => document.body.dataset.status), '0');
  assert.deepEqual(await violations(page), []);
  assert.deepEqual(page.errors, []);
  await assertPolicyEnforced(page);
  await page.close();
});

// The terminal's rule, and its words: a pace it refuses never starts a run, so none can hang the tab.
test('a pace the terminal refuses is refused in its words, and the tab stays free', async () => {
  const refused = ['1e18', '1e19', '1e308', '1e-300', '0x10', '', '-0', 'inf', 'nan', '1001', '0.009', '+1'];
  for (const speed of refused) {
    const page = await shared.browser.newPage();
    await page.goto(`${shared.site.url}?replay=shift.rep&speed=${encodeURIComponent(speed)}`);
    await waitUntil(page, () => document.body.dataset.run === 'refused', `speed=${speed} refused`, 10000);
    const expected = speed === '' ? '--speed needs a value'
      : `--speed needs 0 or a number from 0.01 to 1000, not ${speed}`;
    assert.equal(await page.evaluate(() => document.getElementById('message').textContent), expected);
    assert.equal(await page.evaluate(() => document.getElementById('console').textContent), '', 'no run started');
    await page.close();
  }
});

test('a pace the terminal takes plays the replay', async () => {
  for (const speed of ['0', '0.01', '1', '1000']) {
    const page = await shared.browser.newPage();
    await page.goto(`${shared.site.url}?replay=shift.rep&speed=${speed}`);
    await waitUntil(page, () => ['playing', 'ended'].includes(document.body.dataset.run), `speed=${speed}`, 10000);
    await waitUntil(page, (greeting) => document.getElementById('console').textContent.includes(greeting),
      `speed=${speed}: the greeting`, 10000, GREETING);
    assert.equal(await page.evaluate(() => document.getElementById('message').hidden), true, `speed=${speed}`);
    await page.close();
  }
});
