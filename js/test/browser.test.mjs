// The demo page in a real browser: Debian's chromium, headless, driven by
// puppeteer-core, loading the page from a loopback server.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { launchChromium } from './chromium.mjs';
import { serve } from './serve.mjs';

test('the demo page looks characters up and searches by radical', async (t) => {
  const server = await serve();
  const { browser, close } = await launchChromium();
  t.after(async () => { await close(); server.close(); });
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const base = `http://127.0.0.1:${server.address().port}`;

  await page.goto(`${base}/demo/?q=${encodeURIComponent('辻')}`);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
  const first = await page.$eval('#records', (e) => e.innerText);
  assert.match(first, /U\+8FBB/);
  assert.match(first, /radical 162 ⾡ \(辵\) \+ 2 strokes/);
  assert.match(first, /TSUJI/);
  assert.match(first, /CID 3056/);
  assert.match(first, /volume 6, page 3815, position 1/);

  await page.$eval('#q', (e) => { e.value = ''; });
  await page.type('#q', '字A');
  const cards = await page.$$eval('#records .record', (list) => list.map((e) => e.innerText));
  assert.equal(cards.length, 2);
  assert.match(cards[0], /U\+5B57[\s\S]*kJapaneseKun\s+AZA UMU MASU/);
  assert.match(cards[1], /U\+0041[\s\S]*no data/);

  assert.equal(await page.$$eval('#radicals button', (list) => list.length), 214);
  await page.click('#radicals button[data-radical="162"]');
  const all = await page.$eval('#matches', (e) => [...e.textContent].length);
  await page.select('#strokes', '2');
  const matches = await page.$eval('#matches', (e) => e.textContent);
  assert.ok(matches.includes('辻') && matches.includes('边'), matches);
  assert.ok([...matches].length < all);
  assert.match(await page.$eval('#selection', (e) => e.textContent), /^radical 162 ⾡ \(辵\): \d+ characters/);

  await page.click('#matches span');
  assert.match(await page.$eval('#records', (e) => e.innerText), /radical 162/);
  assert.deepEqual(errors, []);
});
