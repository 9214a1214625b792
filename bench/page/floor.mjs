// What the page benchmarks share: the floor (baseline.html, one textured triangle on a canvas of
// the page's size) and one timed frame of a page.

import { readFileSync } from 'node:fs';

// The benchmark's own pages, served beside the print page under these names.
const OWN = { 'bench-baseline.html': 'baseline.html', 'bench-layered.html': 'layered.html', 'bench-gl.js': 'gl.js' };

export async function routeOwn(page) {
  for (const [name, file] of Object.entries(OWN)) {
    const body = readFileSync(new URL(`./${file}`, import.meta.url));
    const contentType = file.endsWith('.js') ? 'text/javascript' : 'text/html';
    await page.route(`**/${name}*`, (r) => r.fulfill({ body, contentType }));
  }
}

// The floor: a canvas of the given size drawn by one textured triangle, on a fake clock (its own
// frames never come); the benchmark draws it.
export async function openFloor(browser, pageUrl, size, viewport) {
  const img = new URL(`data/views/${size.id}/a.webp?${size.stamp || ''}`, pageUrl).href;
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  await routeOwn(page);
  await page.clock.install({ time: 0 });
  await page.clock.pauseAt(1000);
  await page.goto(`${new URL('/bench-baseline.html', pageUrl).href}?w=${size.w}&h=${size.h}&img=${encodeURIComponent(img)}`);
  await page.waitForFunction(() => gl.getParameter(gl.CURRENT_PROGRAM) !== null, null, { timeout: 60000, polling: 100 });
  page.done = () => context.close();
  return page;
}

// Draws one frame of a page (its frame function, told to draw whatever it shows, or the floor's
// triangle) and waits for the GPU process to finish it by a one-pixel read; returns the ms taken.
export async function timedFrame(page) {
  const t0 = performance.now();
  await page.evaluate(() => {
    if (typeof draw === 'function') {
      if (typeof invalidate === 'function') invalidate();
      draw(last + 1000 / 30);
    }
    else gl.drawArrays(gl.TRIANGLES, 0, 3);
    const px = new Uint8Array(4);
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
  });
  return performance.now() - t0;
}
