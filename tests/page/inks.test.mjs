// Inks and hours (palette conversion, the hour of a view, the blend) and framing (the view
// rectangle and the canvas's size for the worked frames).

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { FIXTURE } from './serve.mjs';
import { held, setup, until } from './harness.mjs';

const ctx = setup();
const h = (c) => [1, 3, 5].map((k) => parseInt(c.slice(k, k + 2), 16) / 255);
const near = (a, b, eps = 1e-4) => a.length === b.length && a.every((x, i) => Math.abs(x - b[i]) < eps);

// The shipped views document, as the cutter wrote it from its table of palettes and sets.
const SHIPPED = JSON.parse(readFileSync(new URL('../../web/data/views/views.json', import.meta.url), 'utf8'));

test('a palette converts number by number: ramps nearest first, sky stops divided by .82', async () => {
  const page = await ctx.open('view=3', { clock: true });
  await until(page, () => DOC, undefined, { what: 'the views document' });
  const got = await page.evaluate(() => inksFor(views[cur], 'dawn')); // rim: canyon at dawn
  const P = SHIPPED.inks.canyon.dawn;
  const nearFirst = (ramp) => [...ramp].reverse().flatMap(h);
  const want = {
    flat: nearFirst(P.flat), talus: nearFirst(P.talus), cliff: nearFirst(P.cliff),
    shade: nearFirst(P.shade), veg: nearFirst(P.veg), key: nearFirst(P.key),
    snow: h(P.snow), snowshade: h(P.snowshade), water: h(P.water), mist: h(P.mist), deep: h(P.deep),
    sky: P.sky.flatMap(([at, colour]) => [...h(colour), at / 0.82]),
    num: [P.mistO, P.deepO, P.stars, 1, 0, 0], // the dawn palette cuts the dawn shade
  };
  assert.equal(P.cut, 'dawn');
  assert.deepEqual(Object.keys(got).sort(), Object.keys(want).sort());
  for (const k of Object.keys(want)) assert.ok(near(got[k], want[k]), `${k}: ${got[k]}`);
  // Small letters read as capitals do.
  const lower = await page.evaluate(() => hex('#a8bbc7'));
  assert.ok(near(lower, h('#A8BBC7')));
  await page.done();
});

test('the hour of a view: the one asked for, else moved on by the passes in saver mode, else its own', async () => {
  // [query, passes to set, hours of the five views]
  const rows = [
    ['', 0, ['midday', 'dawn', 'midday', 'alpenglow', 'night']],
    ['', 3, ['midday', 'dawn', 'midday', 'alpenglow', 'night']], // passes move nothing outside the saver
    ['time=night', 0, ['night', 'night', 'night', 'night', 'night']],
    ['screensaver=1', 0, ['midday', 'dawn', 'midday', 'alpenglow', 'night']],
    ['screensaver=1', 1, ['alpenglow', 'midday', 'alpenglow', 'night', 'dawn']],
    ['screensaver=1', 6, ['night', 'alpenglow', 'night', 'dawn', 'midday']],
    ['screensaver=1&time=dawn', 2, ['dawn', 'dawn', 'dawn', 'dawn', 'dawn']],
  ];
  for (const [query, n, want] of rows) {
    const page = await ctx.open(query, { clock: true });
    await until(page, () => DOC, undefined, { what: 'the views document' });
    const got = await page.evaluate((n) => { passes = n; return views.map((v) => hourOf(v)); }, n);
    assert.deepEqual(got, want, `?${query} after ${n} passes`);
    await page.done();
  }
});

test('a new hour blends over 1.3 s; halfway from midday to alpenglow the shade cuts weigh .5 each', async () => {
  // The rim prints in the canyon family, whose midday cuts at noon and alpenglow at dusk.
  const page = await ctx.open('view=rim&hold=60', { clock: true, viewport: { width: 320, height: 240 } });
  await held(page);
  await page.evaluate(() => setHour('alpenglow'));
  const start = await page.evaluate(() => ({ palT, wish, cut: pal.num.slice(3) }));
  assert.equal(start.palT, 0);
  assert.equal(start.wish, 'alpenglow');
  assert.deepEqual(start.cut, [0, 1, 0], 'the blend starts from the colours on the sheet');
  const pressed = await page.$$eval('.hours button[aria-pressed="true"]', (b) => b.map((x) => x.dataset.t));
  assert.deepEqual(pressed, ['alpenglow']);
  await page.clock.runFor(650);
  const half = await page.evaluate(() => ({ palT, cut: pal.num.slice(3) }));
  assert.ok(Math.abs(half.palT - 0.5) < 0.03, `palT ${half.palT} after 650 ms`);
  assert.ok(near(half.cut, [0, 0.5, 0.5], 0.05), `cut weights ${half.cut}`);
  await page.clock.runFor(700);
  const end = await page.evaluate(() => ({
    palT, same: JSON.stringify(pal) === JSON.stringify(inksFor(views[cur], 'alpenglow')),
  }));
  assert.deepEqual(end, { palT: 1, same: true });
  // A second press of the pressed hour clears the wish: back to the view's own hour.
  await page.click('.hours button[data-t="alpenglow"]');
  assert.deepEqual(await page.evaluate(() => [wish, palT, hourOf(views[cur])]), [null, 0, 'midday']);
  await page.done();
});

// The shipped proportions, which the worked frames are given in: the fixture's document with its
// wide set's area and print scaled up to the shipped document's (1920 × 1200 and 1760 × 1100).
function shippedShape(page) {
  const doc = JSON.parse(readFileSync(`${FIXTURE}/views.json`, 'utf8'));
  doc.wide.size = SHIPPED.wide.size;
  doc.wide.print = SHIPPED.wide.print;
  return page.route('**/data/views/views.json', (r) => r.fulfill({ json: doc }));
}

test('framing: the worked frames give their view rectangle and canvas size', async () => {
  // [frame width, height, device pixel ratio, view rectangle, canvas]
  const rows = [
    [1920, 1080, 1, [0, 55, 1760, 990], [1920, 1080]],
    [2560, 1440, 1.5, [0, 55, 1760, 990], [2880, 1620]],
    [1280, 1024, 1, [192.5, 0, 1375, 1100], [1375, 1100]],
    [1600, 1000, 1, [0, 0, 1760, 1100], [1760, 1100]],
    [1000, 625, 3, [0, 0, 1760, 1100], [2000, 1250]], // a ratio of 3 counts as 2
  ];
  for (const [w, hgt, scale, view, canvas] of rows) {
    // In saver mode the frame is the whole window.
    // On the fake clock, frames are drawn only when asked for: these canvases are big.
    const page = await ctx.open('screensaver=1&still&view=tiers', {
      viewport: { width: w, height: hgt }, scale, route: shippedShape, clock: true,
    });
    await until(page, () => window.__frames > 0, undefined, { step: 20, what: 'a drawn frame' });
    const got = await page.evaluate(() => {
      const c = document.getElementById('gl'), f = document.getElementById('frame');
      return {
        frame: [f.clientWidth, f.clientHeight],
        view: document.getElementById('over').getAttribute('viewBox').split(' ').map(Number),
        canvas: [c.width, c.height],
      };
    });
    assert.deepEqual(got.frame, [w, hgt], 'the saver frame fills the window');
    assert.deepEqual(got.view, view, `${w} × ${hgt} at ${scale}: view rectangle`);
    assert.deepEqual(got.canvas, canvas, `${w} × ${hgt} at ${scale}: canvas`);
    await page.done();
  }
});
