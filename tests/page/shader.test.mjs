// The print shader, by pixels read back from still prints of the fixture and compared with a
// short reference computation. The fixture's view `tiers` has one solid layer of the nearest
// ground: key line neutral on the left half, full on the right, cliff on the band's last row
// only; view `sky` has no layers at all. Their palette ("plain") has no mist and no deep colour.

import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { FIXTURE, WEB } from './serve.mjs';
import { pixelAt, setup, until, worstOff } from './harness.mjs';

const ctx = setup();
const DOC = JSON.parse(readFileSync(join(FIXTURE, 'views.json'), 'utf8'));
const PLAIN = DOC.inks.plain.midday;
const BARE = [243, 238, 228];
const [W, H] = DOC.wide.size, [VW, VH] = DOC.wide.print;
const PX = (W - VW) / 2, PY = (H - VH) / 2;
const tiers = DOC.wide.views.find((v) => v.id === 'tiers');
const band = tiers.layers[0];

const hex = (c) => [1, 3, 5].map((k) => parseInt(c.slice(k, k + 2), 16));
const smooth = (a, b, x) => { const s = Math.min(1, Math.max(0, (x - a) / (b - a))); return s * s * (3 - 2 * s); };
const mix = (a, b, w) => a.map((x, i) => x + (b[i] - x) * w);
// The nearest colour of a ramp (the document lists them farthest first).
const nearest = (ramp) => hex(ramp[4]);

// The sky wash at a height of the print (0 at its top), every ink laid, in a still print.
function skyAt(pvy, vp) {
  const hz = Math.min(1, Math.max(0.2, (vp[1] - PY) / VH));
  const sy = Math.min(1, Math.max(0, pvy / hz));
  const stops = PLAIN.sky.map(([at, c]) => [at / 0.82, hex(c)]);
  let col = stops[0][1];
  for (let k = 0; k < 3; k++) col = mix(col, stops[k + 1][1], smooth(stops[k][0], stops[k + 1][0], sy));
  return col;
}

// The canvas pixel that shows set point (x, y), as fractions of the view rectangle.
async function fractionOf(page, x, y) {
  const [vx0, vy0, vw, vh] = await page.evaluate(() =>
    document.getElementById('over').getAttribute('viewBox').split(' ').map(Number));
  return [(x - PX - vx0) / vw, (y - PY - vy0) / vh];
}

async function colourAt(page, x, y) {
  const [fx, fy] = await fractionOf(page, x, y);
  return pixelAt(page, fx, fy);
}

function close(got, want, tol, what) {
  const off = got.map((x, i) => Math.abs(x - want[i]));
  assert.ok(Math.max(...off) <= tol, `${what}: got ${got}, want ${want.map(Math.round)} (±${tol})`);
}

async function still(query) {
  // On the fake clock, so that frames are drawn only when asked for.
  const page = await ctx.open(`still&${query}`, { clock: true });
  await until(page, () => window.__frames > 0, undefined, { step: 20, what: 'a drawn frame' });
  return page;
}

// Sets the cycle's phase and clock in the still print, where they stand until changed, and
// waits for frames drawn with them.
async function levels(page, ph, t) {
  await page.evaluate(([ph, t]) => { phase = ph; tPhase = t; }, [ph, t]);
  const from = await page.evaluate(() => window.__frames);
  await until(page, (from) => window.__frames > from, from, { step: 20, what: 'a new frame' });
}

test('with every ink laid, each region of the blocks prints as its channels say', async () => {
  const page = await still('view=tiers');
  const below = band.y0 + band.h + 6;
  // [what, set point, expected colour, tolerance]. The land may thin toward the paper by up to
  // 3.2 % and the sky by up to 2.2 %, which the tolerances allow.
  const rows = [
    ['above every band: only the sky', [16, 8], skyAt((8 - PY) / VH, tiers.vp), 6],
    ['key byte 128 adds nothing: the flat ink', [16, band.y0 + 3], nearest(PLAIN.flat), 8],
    ['key byte 255: full key ink', [48, band.y0 + 3], nearest(PLAIN.key), 8],
    ['below the band its last row: the cliff ink', [16, below], nearest(PLAIN.cliff), 8],
  ];
  for (const [what, [x, y], want, tol] of rows) close(await colourAt(page, x, y), want, tol, what);
  // The sky stops are placed at their position divided by .82: undivided, this sky pixel would
  // be far from the reference.
  const sky = await colourAt(page, 16, 8);
  const undivided = mix(hex(PLAIN.sky[0][1]), hex(PLAIN.sky[1][1]), smooth(0, 0.3, ((8 - PY) / VH) / ((tiers.vp[1] - PY) / VH)));
  assert.ok(Math.abs(sky[0] - undivided[0]) > 20, `sky ${sky} is not the undivided ${undivided.map(Math.round)}`);
  assert.deepEqual(page.errors, []);
  await page.done();
});

test('with every ink at 0 the whole print is bare paper', async () => {
  const page = await still('view=tiers');
  await levels(page, 'lay', 0);
  const worst = await worstOff(page, BARE);
  assert.ok(worst <= 1, `a pixel is ${worst} off bare paper`);
  await page.done();
});

test('an ink at level .5 has taken on its starting side and not on the far one', async () => {
  const page = await still('view=tiers');
  // At 11 % of the lay the sky ink (which sweeps in from the left) is at .5, and nothing else
  // that prints in the sky above the band has started.
  const lay = await page.evaluate(() => LAY);
  await levels(page, 'lay', 0.11 * lay);
  assert.ok(Math.abs((await page.evaluate(() => inkLevels()[0])) - 0.5) < 1e-9);
  for (const y of [4, 8, 12]) {
    const want = skyAt((y - PY) / VH, tiers.vp);
    // Full take where the sweep is below .15 of the view, none beyond .87.
    const [fy] = (await fractionOf(page, 0, y)).slice(1);
    close(await pixelAt(page, 0.05, fy), want, 6, `row ${y}, starting side`);
    close(await pixelAt(page, 0.95, fy), BARE, 1, `row ${y}, far side`);
  }
  await page.done();
});

test('a view without layers prints only the sky', async () => {
  const page = await still('view=sky');
  const sky = DOC.wide.views.find((v) => v.id === 'sky');
  for (const y of [3, 10, 20, 30, 37]) {
    for (const x of [8, 32, 56]) {
      close(await colourAt(page, x, y), skyAt((y - PY) / VH, sky.vp), 6, `sky at (${x}, ${y})`);
    }
  }
  assert.deepEqual(page.errors, []);
  await page.done();
});

test('opened from disk, the page prints from the file-mode scripts', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'divoz-file-'));
  try {
    cpSync(join(WEB, 'woodblock-series.html'), join(dir, 'woodblock-series.html'));
    cpSync(FIXTURE, join(dir, 'data', 'views'), {
      recursive: true, filter: (f) => !f.endsWith('.webp') && !f.endsWith('.json') && !f.endsWith('.mjs'),
    });
    const context = await ctx.browser.newContext({ viewport: { width: 960, height: 656 } });
    const page = await context.newPage();
    await page.clock.install({ time: 0 });
    await page.clock.pauseAt(1000);
    await page.goto(`file://${dir}/woodblock-series.html?still&view=tiers`);
    await until(page, () => window.__frames > 0, undefined, { step: 20, what: 'a frame from disk' });
    close(await colourAt(page, 48, band.y0 + 3), nearest(PLAIN.key), 8, 'key ink from blocks.js');
    close(await colourAt(page, 16, band.y0 + band.h + 6), nearest(PLAIN.cliff), 8, 'cliff from blocks.js');
    await context.close();
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
