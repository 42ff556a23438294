// Takes demo/screenshot.png, the picture in the README: the page with 辻
// and 字 looked up and radical 162 with 2 residual strokes chosen, in
// headless chromium (with a CJK font, such as Debian's fonts-noto-cjk).
// Usage: node demo/make-screenshot.mjs
import { fileURLToPath } from 'node:url';

import { launchChromium } from '../test/chromium.mjs';
import { serve } from '../test/serve.mjs';

const server = await serve();
const { browser, close } = await launchChromium();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 900, height: 1100 });
  await page.goto(`http://127.0.0.1:${server.address().port}/demo/?q=${encodeURIComponent('辻字')}`);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  await page.click('#radicals button[data-radical="162"]');
  await page.select('#strokes', '2');
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.screenshot({ path: fileURLToPath(new URL('./screenshot.png', import.meta.url)) });
} finally {
  await close();
  server.close();
}
