// The package's figures in headless chromium, from the demo page: the time
// the page itself took to open the database (fetch, instantiate, load), and
// get, radical and find timed inside the page. Usage: node bench/browser-bench.mjs
import { launchChromium } from '../test/chromium.mjs';
import { serve } from '../test/serve.mjs';

const server = await serve();
const { browser, close } = await launchChromium();
try {
  const page = await browser.newPage();
  // The bodies arrive after their responses: all are awaited before the sum.
  const bodies = [];
  page.on('response', (response) => {
    bodies.push(response.buffer().then((body) => body.length, () => 0));
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/demo/`);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  // What the page downloaded to show itself, before the figures below load more.
  const downloaded = (await Promise.all(bodies)).reduce((sum, length) => sum + length, 0);
  const figures = await page.evaluate(async () => {
    const { open } = await import('../index.js');
    const db = await open();
    const codePoints = [...db.codePoints()];
    for (let i = codePoints.length - 1; i > 0; --i) {
      const j = Math.floor(Math.random() * (i + 1));
      [codePoints[i], codePoints[j]] = [codePoints[j], codePoints[i]];
    }
    const perCall = (fn) => {
      const started = performance.now();
      for (const cp of codePoints) fn(cp);
      return ((performance.now() - started) * 1e6) / codePoints.length;
    };
    const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
    const get = median([0, 1, 2].map(() => perCall((cp) => db.get(cp))));
    const radical = median([0, 1, 2, 3, 4].map(() => perCall((cp) => db.radical(cp, { source: 'kRSUnicode' }))));
    const find = median([0, 1, 2, 3, 4].map(() => {
      const started = performance.now();
      db.find({ radical: 162 });
      return performance.now() - started;
    }));
    return { pageOpen: window.varnokTimings.open, get, radical, find };
  });
  console.log(`headless chromium, from the demo page:
open (fetch + instantiate + load, timed by the page) ${figures.pageOpen.toFixed(1)} ms
get, random order   ${(figures.get / 1000).toFixed(2)} µs
radical             ${figures.radical.toFixed(0)} ns
find({radical:162}) ${figures.find.toFixed(1)} ms
downloaded by the page: ${(downloaded / 1024).toFixed(0)} KiB uncompressed`);
} finally {
  await close();
  server.close();
}
