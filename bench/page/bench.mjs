// Print page benchmark, in headless Chromium (software WebGL, the renderer a web view falls back to
// on virtual machines, remote desktops and blocklisted GPUs). The page is measured against the
// reference copy of it kept in reference.html (served beside it as /reference-print.html) and
// against the floor (baseline.html: one textured triangle on a canvas of the same size), in one
// run, so that the ratios hold on a shared, busy machine:
//  - the cost of a drawn frame of every view at 1920 × 1080, while laying (inks rising, the takes
//    mottled) and while showing (every ink laid), the three pages' frames drawn in turn, and each
//    as a multiple of the floor's;
//  - the GPU-process time per second of saver time over a whole cycle of the series: the frames
//    each copy draws in saver mode under the host's frame limiter, counted on a fake clock (with the
//    draw calls left out, so the count runs fast), times the cost of each frame measured above;
//  - the time from navigation to the first drawn frame (each load in a fresh browser, so no shader
//    cache helps), and its breakdown from one instrumented load of each copy;
//  - that a still and a paused print draw nothing after their first frame over 10 s;
//  - how far the picture is from the reference copy's: read-back pixels of every view at chosen
//    states, by the share of pixels more than 2 levels off, the worst level and the widening of
//    edges (see pictureDifference()).
// Each frame is timed to the end of its drawing: after every animation frame a one-pixel read waits
// for the GPU process to finish it.
//
//   node bench/page/bench.mjs <page address> [view id or n | all] [parts, e.g. first,cost]
//   (FRAMES=n times n frames of each copy for a frame's cost instead of 5: steadier figures when
//   comparing two close versions)
//
// bench/page/run.sh starts the server and passes the address.

import { readFileSync } from 'node:fs';
import { launch } from '../../tests/page/harness.mjs';
import { REFERENCE, STATES, compareView } from '../../tests/page/pictures.mjs';
import { openFloor, timedFrame } from './floor.mjs';

const LIMITER = readFileSync(new URL('../../webview/scripts/limiter.js', import.meta.url), 'utf8');

const [pageUrl, only = 'all', parts = 'first,cost,cycle,idle,picture'] = process.argv.slice(2);
if (!pageUrl) { console.error('usage: node bench.mjs <page address> [view | all] [first,cost,cycle,idle,picture]'); process.exit(2); }
const want = (part) => parts.split(',').includes(part);
// The saver's screen, where the frames of a cycle are counted (what is drawn depends on the
// canvas's size) and the cost of a frame is measured; the pictures are compared in a smaller window.
const WINDOW = { width: 1920, height: 1080 };
const COST = WINDOW;
const PICTURE = { width: 800, height: 500 };
const FRAMES = +(process.env.FRAMES || 5);
const LOADS = 3;
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[s.length >> 1]; };
const f1 = (x) => x.toFixed(1);
const started = Date.now();

// The two copies of the page: `mine` at its own address, `ref` the reference copy beside it.
const COPIES = {
  mine: { url: pageUrl, name: 'page' },
  ref: { url: new URL('/reference-print.html', pageUrl).href, name: 'reference' },
};

// Opens a copy of the page (or, with copy null, the address in query) in a new context.
async function open(browser, copy, query, { viewport = WINDOW, init = [] } = {}) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  for (const script of init) await page.addInitScript(script);
  await page.route('**/reference-print.html*', (r) => r.fulfill({ body: REFERENCE, contentType: 'text/html' }));
  await page.goto(copy ? `${COPIES[copy].url}?${query}` : query);
  page.done = () => context.close();
  return page;
}

// Notes when the page first counts a drawn frame, from the navigation's start.
function noteFirstFrame() {
  let n = 0;
  Object.defineProperty(window, '__frames', {
    configurable: true,
    get: () => n,
    set: (v) => { n = v; if (v >= 1 && window.__firstAt === undefined) window.__firstAt = performance.now(); },
  });
}

// Times the stages of the first print, for the breakdown: every stage's calls are made to finish
// before they return (so this load is slower than the others, and is not the one timed).
function noteStages() {
  const spans = window.__stages = { fetch: [], decode: [], upload: [], compile: [], draw: [] };
  const note = (k, t0) => spans[k].push([t0, performance.now()]);
  const wrapAsync = (obj, name, k) => {
    const f = obj[name];
    obj[name] = function (...a) { const t0 = performance.now(); return f.apply(this, a).finally(() => note(k, t0)); };
  };
  wrapAsync(window, 'createImageBitmap', 'decode');
  wrapAsync(HTMLImageElement.prototype, 'decode', 'decode');
  const GL = WebGL2RenderingContext.prototype;
  const wrapGL = (name, k, sync) => {
    const f = GL[name];
    GL[name] = function (...a) {
      const t0 = performance.now();
      const out = f.apply(this, a);
      const kind = typeof k === 'function' ? k.call(this, a) : k;
      if (kind) { sync(this, out); note(kind, t0); }
      return out;
    };
  };
  const finish = (gl) => gl.finish();
  wrapGL('texImage2D', (a) => (a.length === 6 && a[5].width > 1 ? 'upload' : null), finish);
  wrapGL('compileShader', 'compile', finish);
  wrapGL('linkProgram', 'compile', finish);
  // A draw into one scissored pixel builds a program's pipeline ahead of time.
  wrapGL('drawArrays', function () {
    if (window.__frames > 0) return null;
    return this.isEnabled(this.SCISSOR_TEST) ? 'compile' : 'draw';
  }, (gl) => { const px = new Uint8Array(4); gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px); });
}

async function firstFrame(copy, view, stages) {
  const browser = await launch();
  try {
    const page = await open(browser, copy, `view=${view}`, { init: stages ? [noteFirstFrame, noteStages] : [noteFirstFrame] });
    await page.waitForFunction(() => window.__firstAt !== undefined, null, { timeout: 300000, polling: 50 });
    const at = await page.evaluate(() => window.__firstAt);
    if (!stages) return at;
    return await page.evaluate(([at, view]) => {
      // The time some span of a stage was under way (spans of one stage may overlap), and its end.
      const stage = (spans) => {
        let busy = 0, reach = -Infinity;
        for (const [a, b] of [...spans].sort((x, y) => x[0] - y[0])) {
          busy += Math.max(0, b - Math.max(a, reach));
          reach = Math.max(reach, b);
        }
        return { busy, end: Math.max(0, reach) };
      };
      const out = { total: at };
      for (const [k, spans] of Object.entries(window.__stages)) out[k] = stage(spans.filter(([a]) => a <= at));
      // Only the first view's images: the next view's are fetched once its print begins.
      const webp = performance.getEntriesByType('resource').filter((e) => e.name.includes(`/views/${view}/`));
      out.fetch = stage(webp.map((e) => [e.startTime, e.responseEnd]));
      return out;
    }, [at, view]);
  } finally {
    await browser.close();
  }
}

// The cost of a drawn frame of a view, laying and showing, in ms, for both copies and the floor:
// the three pages are open side by side on fake clocks (so none draws on its own), and their
// frames are drawn by calling each page's frame function in turn, each followed by a one-pixel
// read, so that a busy moment of the machine falls on all alike.
async function frameCosts(browser, view) {
  const pages = {};
  for (const c of ['ref', 'mine']) {
    const context = await browser.newContext({ viewport: COST });
    const page = await context.newPage();
    await page.route('**/reference-print.html*', (r) => r.fulfill({ body: REFERENCE, contentType: 'text/html' }));
    await page.clock.install({ time: 0 });
    await page.clock.pauseAt(1000);
    await page.goto(`${COPIES[c].url}?view=${view}&hold=600`);
    for (let i = 0; !(await page.evaluate(() => typeof phase !== 'undefined' && phase === 'lay' && window.__frames > 0)); i++) {
      if (i > 2000) throw new Error(`${c}: no print of ${view}`);
      await page.clock.runFor(50);
      await page.waitForTimeout(20);
    }
    await page.evaluate(() => { paused = true; });
    page.done = () => context.close();
    pages[c] = page;
  }
  const size = await pages.mine.evaluate(() => ({ w: gl.canvas.width, h: gl.canvas.height, id: views[cur].id, stamp: DOC.stamp || '' }));
  pages.floor = await openFloor(browser, pageUrl, size, COST);
  const one = timedFrame;
  const out = { ref: {}, mine: {}, floor: {} };
  const copies = ['ref', 'mine', 'floor'];
  for (const [k, set] of [['laying', () => { phase = 'lay'; tPhase = 0.5 * LAY; }], ['showing', () => { phase = 'show'; tPhase = 0; }]]) {
    const times = { ref: [], mine: [], floor: [] };
    for (const c of copies) { if (c !== 'floor') await pages[c].evaluate(set); await one(pages[c]); } // the programs built
    for (let i = 0; i < FRAMES; i++) for (const c of copies) times[c].push(await one(pages[c]));
    for (const c of copies) out[c][k] = median(times[c]);
  }
  for (const c of copies) await pages[c].done();
  return { ...out, size };
}

// The frames a copy draws over one cycle of the series in saver mode, under the host's limiter, on
// a fake clock; the draw calls themselves are left out. Returns, per view id, the frames drawn while
// inks change or the print waits (`full`) and while it is held (`show`), and the seconds the cycle took.
async function cycleFrames(browser, copy) {
  const skipDraws = () => { WebGL2RenderingContext.prototype.drawArrays = function () {}; };
  const countFrames = () => {
    let n = 0;
    window.__drawn = {};
    Object.defineProperty(window, '__frames', {
      configurable: true,
      get: () => n,
      set: (v) => {
        // The page's own `__frames = 0` comes before its views exist: only a rise is a frame.
        const more = v > n;
        n = v;
        if (!more) return;
        const id = views[shown].id, k = phase === 'show' ? 'show' : 'full';
        window.__drawn[id] ??= { full: 0, show: 0 };
        window.__drawn[id][k]++;
      },
    });
  };
  const context = await browser.newContext({ viewport: WINDOW });
  const page = await context.newPage();
  await page.route('**/reference-print.html*', (r) => r.fulfill({ body: REFERENCE, contentType: 'text/html' }));
  await page.clock.install({ time: 0 });
  await page.clock.pauseAt(1000);
  for (const s of [LIMITER, `(${skipDraws})()`, `(${countFrames})()`]) await page.addInitScript(s);
  await page.goto(`${COPIES[copy].url}?screensaver=1`);
  const wait = () => page.waitForTimeout(20);
  for (let i = 0; !(await page.evaluate(() => typeof phase !== 'undefined' && phase === 'lay')); i++) {
    if (i > 4000) throw new Error(`${copy}: the saver's first print never began`);
    await page.clock.runFor(50);
    await wait();
  }
  await page.evaluate(() => { window.__drawn = {}; window.__t0 = clock; });
  // One pass of the series, back to the first view's lay.
  const count = await page.evaluate(() => views.length);
  let seen = 0, was = 0;
  for (let guard = 0; guard < 20000 && seen < count; guard++) {
    await page.clock.runFor(500);
    const [c, ph] = await page.evaluate(() => [shown, phase]);
    if (ph === 'wait') await wait();
    if (c !== was) { seen++; was = c; console.error(`  (${COPIES[copy].name}: view ${c} at ${f1((Date.now() - started) / 1000)} s)`); }
  }
  if (seen < count) throw new Error(`${copy}: the cycle did not come round (${seen} of ${count} views)`);
  const got = await page.evaluate(() => ({ drawn: window.__drawn, seconds: clock - window.__t0 }));
  await context.close();
  return got;
}

// Draws over 10 s of a still print and of a paused one, after their first frame.
async function idleDraws(browser, copy) {
  const out = {};
  for (const [what, query, act] of [['still', 'still', null], ['paused', 'hold=600', () => { paused = true; }]]) {
    const page = await open(browser, copy, query, { viewport: { width: 640, height: 400 } });
    await page.waitForFunction(() => window.__frames > 0 && phase !== 'lay', null, { timeout: 300000 });
    if (act) await page.evaluate(act);
    await page.waitForTimeout(200);
    const from = await page.evaluate(() => window.__frames);
    await page.waitForTimeout(10000);
    out[what] = (await page.evaluate(() => window.__frames)) - from;
    await page.done();
  }
  return out;
}

const browser = await launch();
try {
  const probe = await open(browser, 'mine', 'still');
  await probe.waitForFunction(() => views.length > 0, null, { timeout: 60000 });
  const all = await probe.evaluate(() => views.map((v) => ({ id: v.id, n: v.n, fx: v.fx || {} })));
  await probe.done();
  const list = only === 'all' ? all : all.filter((v) => v.id === only || String(v.n) === only);
  if (!list.length) throw new Error(`no view ${only}`);
  const first = list[0].id;

  console.log('print page against its reference copy, software WebGL');
  if (want('first')) {
  console.log(`\nnavigation to first drawn frame at ${WINDOW.width} x ${WINDOW.height} (each load in a fresh browser):`);
  const starts = { mine: [], ref: [] };
  for (let i = 0; i < LOADS; i++) for (const c of ['ref', 'mine']) starts[c].push(await firstFrame(c, first, false));
  const fm = median(starts.mine), fr = median(starts.ref);
  for (const c of ['ref', 'mine']) console.log(`  ${COPIES[c].name.padEnd(9)} median ${median(starts[c]).toFixed(0)} ms (${starts[c].map((x) => x.toFixed(0)).join(', ')})`);
  console.log(`  ratio ${(fm / fr).toFixed(2)} (goal <= 1: no slower than the reference)`);
  console.log('  breakdown, one load each with every stage made to finish (busy ms / done at ms):');
  for (const c of ['ref', 'mine']) {
    const b = await firstFrame(c, first, true);
    const part = (k) => `${k} ${b[k].busy.toFixed(0)}/${b[k].end.toFixed(0)}`;
    console.log(`  ${COPIES[c].name.padEnd(9)} ${['fetch', 'decode', 'upload', 'compile', 'draw'].map(part).join(', ')}; first frame at ${b.total.toFixed(0)}`);
  }
  }

  const cost = {};
  if (want('cost') || want('cycle')) {
  console.log(`\ncost of a drawn frame at ${COST.width} x ${COST.height} (median of ${FRAMES}, the pages in turn, ms; x floor: the`);
  console.log('frame against one textured triangle on a canvas of the same size, drawn in the same rounds):');
  console.log('  view        floor   laying: ref  page  x floor ref  page   showing: ref  page  x floor ref  page');
  const x = (a, b) => (a / b).toFixed(1).padStart(5);
  for (const v of list) {
    const got = await frameCosts(browser, v.id);
    const r = got.ref, m = got.mine, fl = got.floor;
    cost[v.id] = got;
    console.log(`  ${v.id.padEnd(10)} ${f1(fl.laying).padStart(6)} ${f1(r.laying).padStart(11)} ${f1(m.laying).padStart(6)} ${x(r.laying, fl.laying)} ${x(m.laying, fl.laying)}` +
      ` ${f1(r.showing).padStart(14)} ${f1(m.showing).padStart(6)} ${x(r.showing, fl.showing)} ${x(m.showing, fl.showing)}`);
  }
  const worst = (c, k) => Math.max(...list.map((v) => cost[v.id][c][k] / cost[v.id].floor[k]));
  console.log(`  worst x floor: laying ref ${worst('ref', 'laying').toFixed(1)}, page ${worst('mine', 'laying').toFixed(1)} (goal <= 15); ` +
    `showing ref ${worst('ref', 'showing').toFixed(1)}, page ${worst('mine', 'showing').toFixed(1)} (goal <= 6)`);
  }

  if (only === 'all' && want('cycle')) {
    console.log(`\nGPU-process time per second of saver time, one cycle of the series at ${WINDOW.width} x ${WINDOW.height}\n(frames counted there, each at the cost measured above):`);
    const gpu = {};
    for (const c of ['ref', 'mine']) {
      const { drawn, seconds } = await cycleFrames(browser, c);
      let ms = 0, full = 0, show = 0;
      for (const [id, d] of Object.entries(drawn)) {
        ms += d.full * cost[id][c].laying + d.show * cost[id][c].showing;
        full += d.full;
        show += d.show;
      }
      gpu[c] = ms / seconds;
      console.log(`  ${COPIES[c].name.padEnd(9)} ${seconds.toFixed(0)} s: ${full} frames laying, lifting or waiting, ${show} held; ${(gpu[c]).toFixed(0)} ms a second`);
    }
    console.log(`  ratio ${(gpu.mine / gpu.ref).toFixed(3)}`);
  }

  if (want('idle')) {
  console.log('\ndraws after the first over 10 s:');
  for (const c of ['mine', 'ref']) {
    const d = await idleDraws(browser, c);
    console.log(`  ${COPIES[c].name.padEnd(9)} still ${d.still}, paused ${d.paused}${c === 'mine' ? ' (goal 0, 0)' : ''}`);
  }
  }

  if (want('picture')) {
  console.log(`\npicture against the reference copy at ${PICTURE.width} x ${PICTURE.height}, ${STATES.length} states a view`);
  console.log('(the most pixels more than 2 levels off, the worst level in any channel, the most an edge widens):');
  const most = { over2: 0, worst: 0, wider: -Infinity };
  for (const v of list) {
    const rows = await compareView(browser, pageUrl, `view=${v.id}`, { viewport: PICTURE });
    const top = (k) => Math.max(...rows.map((r) => r[k]));
    for (const k in most) most[k] = Math.max(most[k], top(k));
    const bad = rows.filter((r) => r.worst > 2).map((r) => `${r.what} ${r.worst} at ${r.at}`);
    console.log(`  ${v.id.padEnd(10)} ${(100 * top('over2')).toFixed(2)} %, worst ${top('worst')}, edges ${top('wider').toFixed(2)} px` +
      `${bad.length ? '; ' + bad.join(', ') : ''}${rows.errors.length ? '; errors: ' + rows.errors.join(' | ') : ''}`);
  }
  console.log(`  most ${(100 * most.over2).toFixed(2)} % (goal <= 0.5), worst ${most.worst} (goal <= 16), edges ${most.wider.toFixed(2)} px wider (goal <= 0.5)`);
  }
  console.log(`\nrun time ${((Date.now() - started) / 1000).toFixed(0)} s`);
} finally {
  await browser.close();
}
