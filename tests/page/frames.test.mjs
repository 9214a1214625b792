// What the print page draws and when: the same picture as the reference copy of the page kept in
// bench/page/reference.html (at most one level off in any channel of any pixel), and only the
// frames that would look different from the last one drawn.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { FIXTURE } from './serve.mjs';
import { held, setup, until } from './harness.mjs';
import { STATES, compareView } from './pictures.mjs';

const ctx = setup();
const SMALL = { width: 480, height: 330 };

// The fixture with the given moving touches in the view `glow` (which has a water layer), in
// place of its own cloud shadows.
const touches = (fx) => (page) => {
  const doc = JSON.parse(readFileSync(join(FIXTURE, 'views.json'), 'utf8'));
  doc.wide.views.find((v) => v.id === 'glow').fx = fx;
  return page.route('**/data/views/views.json', (r) => r.fulfill({ json: doc }));
};
// Running water, cloud shadows and falling snow.
const everyTouch = touches({ water: 1, cloud: 0.8, snow: 0.6 });

test('the print is the reference copy\'s to one level, laid, being laid, lifted, from both ends of the drift and at every hour', async () => {
  // [view, route, window, states]: one layer with a key line, three drifting layers, every moving
  // touch, stars; and a canvas wider than 2048 pixels, whose columns the shader's per-column
  // tables hold in a second band of rows.
  const wide = STATES.filter((s) => ['laid', 'half laid', 'eye at 1'].includes(s.what));
  const rows = [['tiers'], ['rim'], ['glow', everyTouch], ['night'], ['rim', null, { width: 2300, height: 420 }, wide]];
  for (const [view, route, viewport = SMALL, states = STATES] of rows) {
    const got = await compareView(ctx.browser, ctx.server.page(), `view=${view}`, { viewport, route, states });
    assert.deepEqual(got.errors, [], `${view}: page errors`);
    for (const r of got) {
      assert.ok(r.worst <= 1, `${view}, ${r.what}: ${r.worst} levels off at ${r.at} (${r.differ} pixels differ)`);
      if (!r.blank) assert.ok(r.colours > 8, `${view}, ${r.what}: a picture of ${r.colours} colours`);
    }
  }
});

const frames = (page) => page.evaluate(() => window.__frames);

// How many frames the page draws while the fake clock runs for `ms`.
async function drawnOver(page, ms) {
  const from = await frames(page);
  await page.clock.runFor(ms);
  return (await frames(page)) - from;
}

test('a still print and a paused one draw their first frame and then nothing', async () => {
  const still = await ctx.open('still&view=rim', { clock: true, viewport: SMALL });
  await until(still, () => window.__frames > 0, undefined, { step: 20, what: 'a drawn frame' });
  assert.equal(await drawnOver(still, 3000), 0, 'still print');
  await still.done();

  // The rim drifts: running, its hold draws; paused, nothing moves.
  const page = await ctx.open('view=rim&hold=60', { clock: true, viewport: SMALL });
  await held(page);
  assert.ok(await drawnOver(page, 1000) > 0, 'a drifting hold draws while it runs');
  await page.keyboard.press(' ');
  await page.clock.runFor(100);
  assert.equal(await drawnOver(page, 3000), 0, 'paused');
  assert.deepEqual(page.errors, []);
  await page.done();
});

test('a hold that only drifts draws once the drift has moved a quarter of a pixel; running touches keep every frame', async () => {
  const page = await ctx.open('view=rim&hold=60', { clock: true, viewport: SMALL });
  await held(page);
  await page.evaluate(() => { paused = true; tView = 0.3 * (HOLD + LAY); });
  await page.clock.runFor(100);
  // A hair of drift (far below a quarter of a canvas pixel) draws nothing; a tenth of a second does.
  await page.evaluate(() => { tView += 1e-4; });
  assert.equal(await drawnOver(page, 200), 0, 'a hair of drift');
  await page.evaluate(() => { tView += 0.1; });
  assert.equal(await drawnOver(page, 200), 1, 'a tenth of a second of drift');
  await page.done();

  // A view without drift draws during its hold only as often as its sky's slow wave changes a
  // colour by half a level (the fixture's steep sky: about every fourth frame); with cloud
  // shadows, snow and running water, or running water alone (as the river has), it draws every
  // frame the clock runs.
  const counts = {};
  const rows = [['tiers', 'tiers'], ['every touch', 'glow', everyTouch], ['water alone', 'glow', touches({ water: 1 })]];
  for (const [name, view, route] of rows) {
    const p = await ctx.open(`view=${view}&hold=60`, { clock: true, viewport: SMALL, route });
    await held(p);
    await p.clock.runFor(100);
    // Count the animation frames alongside the drawn ones.
    await p.evaluate(() => {
      window.__rafs = 0;
      const tick = () => { window.__rafs++; requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
    });
    const drawn = await drawnOver(p, 1000);
    counts[name] = { drawn, frames: await p.evaluate(() => window.__rafs) };
    await p.done();
  }
  assert.ok(counts.tiers.drawn <= counts.tiers.frames / 2, `view without drift: ${JSON.stringify(counts.tiers)}`);
  for (const name of ['every touch', 'water alone']) {
    assert.ok(counts[name].drawn >= counts[name].frames - 2, `${name}: ${JSON.stringify(counts[name])}`);
  }
});

test('new ink levels, a new hour, a resize, the sheet and a drag each draw at once', async () => {
  const page = await ctx.open('view=tiers&hold=60', { clock: true, viewport: SMALL });
  await held(page);
  await page.evaluate(() => { paused = true; });
  await page.clock.runFor(100);
  const rows = [
    ['ink levels', () => page.evaluate(() => { phase = 'lay'; tPhase = 0.4 * LAY; })],
    ['a new hour', () => page.evaluate(() => setHour('night'))],
    // (the window's resize event comes in the browser's own time, not the fake clock's: the row
    // waits for it, or a late one would draw in the next row's quiet second)
    ['a resize', async () => {
      await page.evaluate(() => {
        window.__resized = false;
        addEventListener('resize', () => { window.__resized = true; }, { once: true });
      });
      await page.setViewportSize({ width: 500, height: 330 });
      await until(page, () => window.__resized, undefined, { what: 'the resize event' });
    }],
    ['the sheet', () => page.evaluate(() => sheet(true))],
    ['a drag', async () => { await page.mouse.move(200, 150); await page.mouse.down(); await page.mouse.move(230, 160); }],
  ];
  for (const [what, act] of rows) {
    await page.clock.runFor(1500); // past the blend of a new hour
    assert.equal(await drawnOver(page, 1000), 0, `nothing drawn before ${what}`);
    await act();
    assert.ok(await drawnOver(page, 100) > 0, `${what} draws`);
  }
  await page.mouse.up();
  assert.deepEqual(page.errors, []);
  await page.done();
});
