// Print page benchmark, in headless Chromium (software WebGL) at a 1280 × 800 window:
//  - the median frame time while laying (inks rising, every take computed) and while showing
//    (every ink laid), against a baseline page drawing a canvas of the same size with a shader
//    that only samples one texture;
//  - the time from navigation to the first drawn frame (window.__frames reaching 1).
// Each frame is timed to the end of its drawing: after every animation frame a one-pixel read
// waits for the GPU process to finish it.
//
//   node bench/page/bench.mjs <page address> [view]
//
// bench/page/run.sh starts the server and passes the address.

import { readFileSync } from 'node:fs';
import { launch } from '../../tests/page/harness.mjs';

const BASELINE = readFileSync(new URL('./baseline.html', import.meta.url));

const [pageUrl, view = '1'] = process.argv.slice(2);
if (!pageUrl) { console.error('usage: node bench.mjs <page address> [view]'); process.exit(2); }
const FRAMES = 10;
const ROUNDS = 2;
const WINDOW = { width: 1280, height: 800 };
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[s.length >> 1]; };

// Frame times in ms over n frames: the rAF-to-rAF time with a blocking read after each frame.
function timeFrames(page, n) {
  return page.evaluate((n) => new Promise((done) => {
    const gl = document.getElementById('gl').getContext('webgl2');
    const px = new Uint8Array(4), times = [];
    let prev = 0;
    const tick = (now) => {
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
      const t = performance.now();
      if (prev) times.push(t - prev);
      prev = t;
      if (times.length < n) requestAnimationFrame(tick); else done(times);
    };
    requestAnimationFrame(tick);
  }), n);
}

async function firstFrame(browser, url) {
  const context = await browser.newContext({ viewport: WINDOW });
  const page = await context.newPage();
  // Note the moment the page first counts a drawn frame, measured from the navigation's start.
  await page.addInitScript(() => {
    let n = 0;
    Object.defineProperty(window, '__frames', {
      configurable: true,
      get: () => n,
      set: (v) => { n = v; if (v >= 1 && window.__firstAt === undefined) window.__firstAt = performance.now(); },
    });
  });
  await page.goto(url);
  await page.waitForFunction(() => window.__firstAt !== undefined, null, { timeout: 60000 });
  const at = await page.evaluate(() => window.__firstAt);
  return { page, context, at };
}

const browser = await launch();
try {
  const url = `${pageUrl}?view=${encodeURIComponent(view)}`;
  const starts = [];
  for (let i = 0; i < 3; i++) {
    const { context, at } = await firstFrame(browser, url);
    starts.push(at);
    await context.close();
  }

  // Rounds of print page then baseline, one page at a time; the best round of each counts, as
  // the machine is shared and a busy moment only ever makes a frame slower.
  let laying = Infinity, showing = Infinity, baseline = Infinity, info;
  for (let round = 0; round < ROUNDS; round++) {
    const { page, context } = await firstFrame(browser, url);
    info = await page.evaluate(() => {
      paused = true;
      const c = document.getElementById('gl');
      return { w: c.width, h: c.height, id: views[cur].id, stamp: DOC.stamp || '' };
    });
    await page.evaluate(() => { phase = 'lay'; tPhase = 0.5 * LAY; });
    laying = Math.min(laying, median(await timeFrames(page, FRAMES)));
    await page.evaluate(() => { phase = 'show'; tPhase = 0; });
    showing = Math.min(showing, median(await timeFrames(page, FRAMES)));
    await context.close();

    const base = new URL('/bench-baseline.html', pageUrl).href;
    const img = new URL(`data/views/${info.id}/a.webp?${info.stamp}`, pageUrl).href;
    const bctx = await browser.newContext({ viewport: WINDOW });
    const bpage = await bctx.newPage();
    // The baseline is served as if from the page's own server, so its texture is same-origin.
    await bpage.route('**/bench-baseline.html*', (r) => r.fulfill({ body: BASELINE, contentType: 'text/html' }));
    await bpage.goto(`${base}?w=${info.w}&h=${info.h}&img=${encodeURIComponent(img)}`);
    await bpage.waitForFunction(() => window.__frames > 0, null, { timeout: 60000 });
    baseline = Math.min(baseline, median(await timeFrames(bpage, FRAMES)));
    await bctx.close();
  }

  const f = (x) => x.toFixed(1).padStart(7);
  console.log(`view ${info.id}, window ${WINDOW.width} x ${WINDOW.height}, canvas ${info.w} x ${info.h}, median of ${FRAMES} frames, best of ${ROUNDS} rounds`);
  console.log(`median frame, laying:   ${f(laying)} ms   ${(laying / baseline).toFixed(2)} x baseline`);
  console.log(`median frame, showing:  ${f(showing)} ms   ${(showing / baseline).toFixed(2)} x baseline`);
  console.log(`median frame, baseline: ${f(baseline)} ms   (one texture sample per pixel)`);
  console.log(`laying / showing: ${(laying / showing).toFixed(2)}`);
  console.log(`navigation to first drawn frame: median ${median(starts).toFixed(0)} ms (${starts.map((x) => x.toFixed(0)).join(', ')})`);
} finally {
  await browser.close();
}
