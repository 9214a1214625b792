// The page when the GPU lets it down. No WebGL 2 (a blocklisted GPU, a remote session): the
// caption says so, and in saver mode the page tells the host, which then shows its still picture.
// A lost WebGL context (a GPU reset, a driver update, sleep and resume): the page loses its
// context through WEBGL_lose_context while a print is being laid and while it is held, gets it
// back, and goes on without a reload from the same view and state, its picture within one level of
// a copy of the page that never lost its context and ran on the same fake clock. Paused in the
// hold, where nothing else asks for a frame, it draws the print again by itself, and the small
// textures it warms programs with are its new context's own.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { hostMessages, setup, until, worstOff } from './harness.mjs';
import { openPrint, pose, readCanvas, worstDifference } from './pictures.mjs';

const ctx = setup();
const SMALL = { width: 480, height: 330 };

// A browser without WebGL 2, with a stand-in for the web view's window.chrome.webview that keeps
// what the page posts.
function noWebGl2(page) {
  return page.addInitScript(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
      return type === 'webgl2' ? null : get.call(this, type, ...rest);
    };
    window.__posts = [];
    window.chrome = window.chrome || {};
    window.chrome.webview = { postMessage: (m) => window.__posts.push(m) };
  });
}

test('without WebGL 2 the caption says so, and only in saver mode is the host told', async () => {
  const message = hostMessages().noWebGl2;
  for (const [query, told] of [['screensaver=1', [message]], ['', []]]) {
    const page = await ctx.open(query, { route: noWebGl2 });
    try {
      await until(page, (m) => document.getElementById('captitle').textContent === m, message, { what: 'the caption' });
      await page.waitForTimeout(500);  // time for anything else the page might post
      assert.deepEqual(await page.evaluate(() => window.__posts), told, `posted with '${query}'`);
    } finally {
      await page.done();
    }
  }
});

// Moves both pages' fake clocks on by the same steps, so that their cycles stay in step.
async function together(pages, ms) {
  for (const page of pages) await page.clock.runFor(ms);
}

// The two fake clocks run their frames at their own moments (each page came to its first print
// in its own time), so the two cycles agree to a few frames' time, not to the millisecond.
function inStep(got, want, when) {
  const { tPhase, tView, clock, ...rest } = got;
  const { tPhase: wantPhase, tView: wantView, clock: wantClock, ...wantRest } = want;
  assert.deepEqual(rest, wantRest, `the same view and phase ${when}`);
  for (const [x, y, name] of [[tPhase, wantPhase, 'tPhase'], [tView, wantView, 'tView'], [clock, wantClock, 'clock']])
    assert.ok(Math.abs(x - y) < 0.05, `${name} ${x} against ${y} ${when}`);
}

const cycle = (page) => page.evaluate(() => ({ cur, shown, phase, tPhase, tView, clock, hour: hourOf(views[cur]) }));

for (const [what, state] of [
  ['in the middle of laying', { phase: 'lay', at: 0.3 }],
  ['in the hold', { phase: 'show', eye: 0.3 }],
]) {
  test(`a context lost ${what} comes back, and the print goes on from where it was`, async () => {
    const still = await openPrint(ctx.browser, ctx.server.page(), 'view=rim', { viewport: SMALL });
    const lost = await openPrint(ctx.browser, ctx.server.page(), 'view=rim', { viewport: SMALL });
    const pages = [still, lost];
    try {
      for (const page of pages) {
        await pose(page, state);
        await page.evaluate(() => { paused = false; window.notReloaded = true; });
      }
      await together(pages, 200);

      await lost.evaluate(() => { window.loser = gl.getExtension('WEBGL_lose_context'); loser.loseContext(); });
      await until(lost, () => gl.isContextLost(), undefined, { what: 'the context lost' });
      await together(pages, 300);  // the cycle runs on meanwhile
      inStep(await cycle(lost), await cycle(still), 'while the context is lost');

      await lost.evaluate(() => loser.restoreContext());
      await until(lost, () => !gl.isContextLost(), undefined, { what: 'the context restored' });
      // The textures come back from the kept bytes, decoded in real time: the clocks move on a
      // little at a time until the print on the sheet is drawn again.
      for (let i = 0; ; i++) {
        if (await lost.evaluate(() => sets.get(shown)?.ok && drawn !== null)) break;
        assert.ok(i < 400, 'the print is drawn again after the restore');
        await together(pages, 10);
        await lost.waitForTimeout(10);
      }

      // Both paused, at exactly the same moment of the cycle, and drawn afresh.
      for (const page of pages) await page.evaluate(() => { paused = true; });
      const [a, b] = [await cycle(still), await cycle(lost)];
      inStep(b, a, 'after the restore');
      if (state.phase === 'lay') assert.equal(b.phase, 'lay', 'still laying when compared');
      await lost.evaluate((at) => { tPhase = at.tPhase; tView = at.tView; clock = at.clock; }, a);
      for (const page of pages) await page.evaluate(() => { drawn = null; });
      await together(pages, 40);
      const diff = worstDifference(await readCanvas(still), await readCanvas(lost));
      assert.ok(diff.worst <= 1, `${diff.worst} levels off at ${diff.at} (${diff.differ} pixels differ)`);
      assert.ok(diff.colours > 8, `a picture of ${diff.colours} colours`);
      assert.equal(await lost.evaluate(() => window.notReloaded), true, 'no reload');
      assert.deepEqual([...still.errors, ...lost.errors], []);
    } finally {
      for (const page of pages) await page.done();
    }
  });
}

test('a context lost while the print is paused in the hold comes back drawn, its placeholders rebuilt', async () => {
  const page = await openPrint(ctx.browser, ctx.server.page(), 'view=rim', { viewport: SMALL });
  try {
    await pose(page, { phase: 'show', eye: 0.3 });   // paused, as openPrint leaves it
    const before = await page.evaluate(() => window.__frames);
    await page.evaluate(() => { window.loser = gl.getExtension('WEBGL_lose_context'); loser.loseContext(); });
    await until(page, () => gl.isContextLost(), undefined, { what: 'the context lost' });
    await page.evaluate(() => loser.restoreContext());
    await until(page, () => !gl.isContextLost(), undefined, { what: 'the context restored' });
    // Nothing else changes: the set comes back from its kept bytes, and then the frame is drawn.
    for (let i = 0; !(await page.evaluate(() => sets.get(shown)?.ok)); i++) {
      assert.ok(i < 400, 'the print\'s set is made again after the restore');
      await page.clock.runFor(10);
      await page.waitForTimeout(10);
    }
    await page.clock.runFor(100);
    assert.ok(await page.evaluate(() => window.__frames) > before, 'a frame drawn after the restore');
    assert.ok(await worstOff(page, [243, 238, 228]) > 40, 'the print, not bare paper');
    // The next print's programs are warmed up with the placeholder textures, as in every hold.
    const warming = await page.evaluate(() => {
      clearErrors();
      prepare((cur + 1) % views.length);
      const programs = toWarm.length;
      while (toWarm.length) warm(toWarm.shift(), false);
      return { programs, error: gl.getError() };
    });
    assert.ok(warming.programs > 0, 'programs to warm');
    assert.equal(warming.error, 0, `GL error ${warming.error} while warming`);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.done();
  }
});
