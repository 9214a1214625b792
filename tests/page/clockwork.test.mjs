// The print cycle, driven through the page's own state and functions on Playwright's fake clock:
// the address, the ink levels, the phases, pinning, the saver's passes, the block-set cache and
// the retries of block images.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { hurry, setup, until } from './harness.mjs';

const ctx = setup();
// The clockwork needs no big picture, and every frame the fake clock runs is drawn in software.
const SMALL = { width: 160, height: 120 };

// Opens the page on the fake clock and moves time on until the first print is being laid.
async function laying(query, opts = {}) {
  const page = await ctx.open(query, { clock: true, viewport: SMALL, ...opts });
  await until(page, () => phase === 'lay', undefined, { step: 20, what: 'the first lay' });
  return page;
}

const state = (page) => page.evaluate(() => ({
  phase, tPhase, cur, shown, passes, levels: inkLevels(),
}));

test('the address sets the mode, the timings, the hour and the starting view', async () => {
  const tall = { width: 120, height: 160 };
  const rows = [
    // query, what the page must make of it
    ['', { SAVER: false, STILL: false, HOLD: 15, LAY: 4.4, LIFT: 1.5, wish: null, cur: 0, pinned: false }],
    ['screensaver=1', { SAVER: true, HOLD: 28, LAY: 6.5, LIFT: 2.4, title: 'Divoz', saverClass: true }],
    ['screensaver=0', { SAVER: false, HOLD: 15, saverClass: false }],
    ['still=0', { STILL: true }],
    ['still', { STILL: true }],
    ['hold=0', { HOLD: 0 }],
    ['hold=', { HOLD: 15 }],
    ['time=noon', { wish: null }],
    ['time=Night', { wish: null }],
    ['time=midday', { wish: 'midday' }],
    ['view=3', { cur: 2, pinned: true, id: 'rim' }],
    ['view=rim', { cur: 2, pinned: true, id: 'rim' }],
    ['view=rim', { cur: 2, pinned: true, id: 'rim-up', upright: true }, tall],
    // The upright line is a height of 1.15 widths: just over it, on it and just under it.
    ['view=rim', { upright: true, id: 'rim-up' }, { width: 100, height: 116 }],
    ['view=rim', { upright: false, id: 'rim' }, { width: 100, height: 115 }],
    ['view=rim', { upright: false, id: 'rim' }, { width: 100, height: 114 }],
    ['view=rim-up', { cur: 0, pinned: false }],
    ['view=03', { cur: 0, pinned: false }],
    ['view=', { cur: 0, pinned: false }],
    ['view=9', { cur: 0, pinned: false }],
    ['sheet=1', { sheetClass: true }],
    ['sheet=0', { sheetClass: false }],
    ['screensaver=1&sheet=1', { sheetClass: false }],
  ];
  for (const [query, want, viewport = SMALL] of rows) {
    const page = await ctx.open(query, { viewport, clock: true });
    await until(page, () => DOC && phase !== 'load', undefined, { what: 'the views document' });
    const got = await page.evaluate(() => ({
      SAVER, STILL, HOLD, LAY, LIFT, wish, cur, upright, title: document.title,
      pinned: pinnedView !== null && pinnedView !== undefined && pinnedView !== false,
      id: views[cur].id,
      saverClass: document.body.classList.contains('saver'),
      sheetClass: document.body.classList.contains('sheet'),
    }));
    const where = `?${query} in ${viewport.width}x${viewport.height}`;
    for (const [k, v] of Object.entries(want)) assert.deepEqual(got[k], v, `${where}: ${k}`);
    assert.deepEqual(page.errors, [], `${where}: errors`);
    await page.done();
  }
});

test('a resize across the upright line reloads into the other set; one that does not, does not', async () => {
  const page = await ctx.open('view=rim', { clock: true, viewport: SMALL });
  await until(page, () => DOC && phase !== 'load', undefined, { what: 'the views document' });
  await page.evaluate(() => { window.__sameDocument = true; });
  await page.setViewportSize({ width: 200, height: 120 }); // still landscape
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.__sameDocument), true, 'no reload within landscape');
  await page.setViewportSize({ width: 120, height: 160 }); // 160 > 1.15 × 120: upright
  await until(page, () => !window.__sameDocument && DOC && phase !== 'load', undefined, { what: 'the reload' });
  assert.deepEqual(await page.evaluate(() => [upright, views[cur].id, location.search]), [true, 'rim-up', '?view=rim']);
  await page.done();
});

test('ink levels rise in their windows while laying and fall last-laid first while lifting', async () => {
  const page = await laying('view=1');
  await page.evaluate(() => { paused = true; });
  // [phase, tPhase in s (lay 4.4 s, lift 1.5 s), the nine levels sky..wash]
  const rows = [
    ['lay', 0, [0, 0, 0, 0, 0, 0, 0, 0, 0]],
    ['lay', 0.484, [0.5, 0.0608, 0, 0, 0, 0, 0, 0, 0]],
    ['lay', 1.232, [1, 1, 0.2593, 0, 0, 0, 0, 0, 0]],
    ['lay', 2.2, [1, 1, 1, 0.8174, 0.0872, 0, 0, 0, 0]],
    ['lay', 3.74, [1, 1, 1, 1, 1, 1, 1, 0.8685, 0.1563]],
    ['lay', 4.4, [1, 1, 1, 1, 1, 1, 1, 1, 1]],
    ['show', 3, [1, 1, 1, 1, 1, 1, 1, 1, 1]],
    ['lift', 0, [1, 1, 1, 1, 1, 1, 1, 1, 1]],
    ['lift', 0.42, [1, 1, 1, 1, 1, 1, 1, 1, 1]],
    ['lift', 0.6, [1, 1, 1, 1, 1, 1, 1, 0.8174, 0.5]],
    ['lift', 1.2, [0.8522, 0.6953, 0.1886, 0, 0, 0, 0, 0, 0]],
    ['lift', 1.5, [0, 0, 0, 0, 0, 0, 0, 0, 0]],
    ['wait', 0, [0, 0, 0, 0, 0, 0, 0, 0, 0]],
  ];
  for (const [ph, t, want] of rows) {
    const got = await page.evaluate(([ph, t]) => { phase = ph; tPhase = t; return inkLevels(); }, [ph, t]);
    got.forEach((x, i) => assert.ok(Math.abs(x - want[i]) < 1e-3,
      `${ph} at ${t} s: ink ${i} is ${x}, want ${want[i]}`));
  }
  await page.done();
});

test('a print is laid, held and lifted on the clock, and the series moves on', async () => {
  const page = await laying('hold=2');
  let s = await state(page);
  assert.equal(s.cur, 0);
  assert.equal(s.shown, 0);
  await page.clock.runFor(2000);
  s = await state(page);
  assert.equal(s.phase, 'lay');
  assert.ok(Math.abs(s.tPhase - 2) < 0.05, `tPhase ${s.tPhase} after 2 s of laying`);
  // A long gap between frames (a hidden window) moves the cycle on by at most a tenth of a second.
  await page.clock.fastForward(5000);
  await page.clock.runFor(16);
  s = await state(page);
  assert.ok(s.tPhase < 2.15, `tPhase ${s.tPhase} after a 5 s gap`);
  await page.clock.runFor(2500); // past the 4.4 s lay
  assert.equal((await state(page)).phase, 'show');
  await page.clock.runFor(2000); // past the 2 s hold: the series moves on
  s = await state(page);
  assert.equal(s.phase, 'lift');
  assert.equal(s.cur, 1, 'cur names the next view during the lift');
  assert.equal(s.shown, 0, 'the old print is lifted');
  await until(page, () => phase === 'lay' && shown === 1, undefined, { step: 100, what: 'the next lay' });
  assert.equal((await state(page)).passes, 0, 'a step inside the series is no pass');
  await page.done();
});

// Run backward, a print starts with the eye where a forward print ends, and the eye runs back.
test('the eye drifts from 0 to the span forward, and from the span back to 0 backward', async () => {
  for (const dir of [1, -1]) {
    const page = await laying('hold=2');
    if (dir < 0) await page.evaluate(() => reverse());
    await page.evaluate((dir) => go(cur + dir), dir);
    await hurry(page, () => phase === 'lay' && shown === cur, undefined, 'the next print');
    const eye = () => page.evaluate(() => ({ t: tView, span: HOLD + LAY, ph: eyePhase() }));
    const first = await eye();
    const [t0, ph0] = dir > 0 ? [0, 0] : [first.span, 1];
    assert.ok(Math.abs(first.t - t0) < 0.2, `dir ${dir}: the print starts at tView ${first.t}, want ${t0}`);
    assert.ok(Math.abs(first.ph - ph0) < 0.01, `dir ${dir}: eye phase ${first.ph} at the start, want ${ph0}`);
    await page.clock.runFor(1000);
    const later = await eye();
    assert.ok(Math.abs(later.t - first.t - dir) < 0.2, `dir ${dir}: tView ${first.t}, then ${later.t} a second on`);
    assert.ok((later.ph - first.ph) * dir > 0, `dir ${dir}: eye phase ${first.ph}, then ${later.ph}`);
    await page.done();
  }
});

test('a step during the lay lifts the whole print, and a step during a lift does not restart it', async () => {
  const page = await laying('');
  await page.clock.runFor(1000); // half laid
  await page.evaluate(() => go(cur + 1));
  let s = await state(page);
  assert.equal(s.phase, 'lift');
  assert.equal(s.tPhase, 0);
  assert.deepEqual(s.levels, [1, 1, 1, 1, 1, 1, 1, 1, 1], 'the lift starts with every ink at full strength');
  await page.clock.runFor(600);
  await page.evaluate(() => go(cur + 1)); // a second step while lifting
  s = await state(page);
  assert.equal(s.phase, 'lift');
  assert.ok(s.tPhase >= 0.55, `the lift goes on (tPhase ${s.tPhase})`);
  assert.equal(s.cur, 2);
  await page.clock.runFor(1000); // the 1.5 s lift ends, in wait or straight into lay, for view 2
  await until(page, () => phase === 'lay', undefined, { step: 50, what: 'the lay after the lift' });
  s = await state(page);
  assert.equal(s.shown, 2, 'the view chosen last is printed, the one skipped is not');
  // Stepping to the current view does nothing.
  const before = await page.evaluate(() => [phase, tPhase]);
  await page.evaluate(() => go(cur));
  assert.deepEqual(await page.evaluate(() => [phase, tPhase]), before);
  await page.done();
});

test('a pinned view is held, and so is whatever view a step reaches', async () => {
  const page = await laying('view=rim&hold=1');
  await hurry(page, () => phase === 'show');
  await page.clock.runFor(3000); // three times the hold
  let s = await state(page);
  assert.deepEqual([s.phase, s.cur, s.shown], ['show', 2, 2]);
  await page.keyboard.press('ArrowRight');
  await hurry(page, () => phase === 'show' && shown === 3, undefined, 'the stepped view held');
  await page.clock.runFor(3000);
  s = await state(page);
  assert.deepEqual([s.phase, s.cur, s.shown], ['show', 3, 3]);
  await page.done();
});

test('in saver mode every wrap of the series is a pass and moves every view one hour on', async () => {
  // Forward past the last view, and backward past the first.
  for (const [setup, wantCur] of [['go(4)', 0], ['reverse(); go(1); go(0)', 4]]) {
    const page = await ctx.open('screensaver=1&hold=0', { clock: true, viewport: SMALL });
    await until(page, () => phase === 'lay', undefined, { step: 50 });
    await page.evaluate(setup);
    await hurry(page, () => passes === 1, undefined, 'a pass');
    await hurry(page, () => phase === 'lay', undefined, 'the next print');
    const got = await page.evaluate(() => ({
      cur, passes,
      hours: views.map((v) => hourOf(v)),
      palIsNextHour: JSON.stringify(pal) === JSON.stringify(inksFor(views[cur], hourOf(views[cur]))),
    }));
    assert.equal(got.cur, wantCur, setup);
    assert.equal(got.passes, 1, setup);
    // Own hours: midday, dawn, midday, alpenglow, night; one pass later each is an hour on.
    assert.deepEqual(got.hours, ['alpenglow', 'midday', 'alpenglow', 'night', 'dawn'], setup);
    assert.ok(got.palIsNextHour, `${setup}: the new print comes up in its moved hour`);
    assert.deepEqual(page.errors, []);
    await page.done();
  }
});

test('the block-set cache never holds more than three sets and frees what it drops', async () => {
  const page = await laying('');
  const seen = [];
  for (const target of [1, 2, 3, 4, 0, 3, 1]) {
    await page.evaluate((i) => go(i), target);
    await until(page, (i) => shown === i && phase === 'lay', target, { step: 100, what: `view ${target}` });
    const got = await page.evaluate(() => {
      const gl = document.getElementById('gl').getContext('webgl2');
      window.__allSets ??= new Set();
      for (const s of sets.values()) window.__allSets.add(s);
      const kept = new Set(sets.values());
      const dropped = [...window.__allSets].filter((s) => !kept.has(s));
      return {
        size: sets.size, keys: [...sets.keys()], cur, shown,
        leaked: dropped.flatMap((s) => s.tex).filter((t) => gl.isTexture(t)).length,
        dropped: dropped.length,
      };
    });
    seen.push(got.dropped);
    assert.ok(got.size <= 3, `after stepping to ${target}: ${got.size} sets (${got.keys})`);
    assert.ok(got.keys.includes(got.cur) && got.keys.includes(got.shown), `cur and shown kept (${got.keys})`);
    assert.equal(got.leaked, 0, 'a dropped set keeps no textures');
  }
  assert.ok(seen.at(-1) > 0, 'stepping through five views dropped some sets');
  await page.done();
});

test('an error flag left by earlier GL work does not fail the next block set', async () => {
  const page = await laying('');
  // view 3 is neither on the sheet nor preloaded, so its blocks are uploaded after the stray error
  await page.evaluate(() => { gl.enable(0x1234); go(3); });
  await until(page, () => shown === 3 && phase === 'lay', undefined, { step: 100, what: 'view 3 laid' });
  assert.deepEqual(page.errors, []);
  await page.done();
});

test('a failing block image is retried after 400, 800, 1200 and 1600 ms; a fifth failure leaves the view unprintable', async () => {
  const path = '/data/views/rim/b.webp';
  for (const failures of [4, 5]) {
    ctx.server.fail(path, failures);
    const from = ctx.server.requests.length;
    const page = await ctx.open('view=3', { clock: true, viewport: SMALL });
    const tries = () => ctx.server.requests.slice(from).filter((r) => r.path === path);
    const waitTries = async (n) => {
      for (let i = 0; i < 100 && tries().length < n; i++) await new Promise((r) => setTimeout(r, 20));
      return tries().length;
    };
    assert.equal(await waitTries(1), 1);
    for (const [r, delay] of [[1, 400], [2, 800], [3, 1200], [4, 1600]]) {
      await new Promise((res) => setTimeout(res, 100)); // let the failure reach the page
      await page.clock.runFor(delay - 1);
      await new Promise((res) => setTimeout(res, 150));
      assert.equal(tries().length, r, `retry ${r} must not come before ${delay} ms`);
      await page.clock.runFor(1);
      assert.equal(await waitTries(r + 1), r + 1, `retry ${r} comes after ${delay} ms`);
      assert.equal(tries()[r].query, `?1700000000&r=${r}`);
    }
    assert.equal(tries()[0].query, '?1700000000');
    if (failures === 4) {
      await until(page, () => phase === 'lay' && shown === 2, undefined, { step: 50, what: 'the print after retries' });
      assert.deepEqual(page.errors, []);
    } else {
      await new Promise((res) => setTimeout(res, 300));
      await page.clock.runFor(5000);
      const got = await page.evaluate(() => ({ phase, shown, ok: sets.get(2).ok, frames: window.__frames }));
      assert.deepEqual(got, { phase: 'wait', shown: -1, ok: false, frames: 0 });
      assert.equal(tries().length, 5, 'no sixth try');
      assert.ok(page.errors.some((e) => e.includes('no blocks: rim')), `console: ${page.errors}`);
      // A step chooses another view, which prints.
      await page.keyboard.press('ArrowRight');
      await until(page, () => phase === 'lay' && shown === 3, undefined, { step: 50, what: 'the next view' });
    }
    await page.done();
  }
});
