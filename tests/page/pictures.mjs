// Pictures of the print page at chosen states, read back pixel for pixel, so that two copies of
// the page (today's and the kept reference copy in bench/page/reference.html) can be compared.
// Shared by the page tests and the page benchmark.

import { readFileSync } from 'node:fs';

export const REFERENCE = readFileSync(new URL('../../bench/page/reference.html', import.meta.url));

// Keeps the drawing buffer between frames on every page, so that the canvas can be read back at
// leisure also when the page is not a still print.
function keepBuffer() {
  const get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attrs) {
    return get.call(this, type, type === 'webgl2' ? { ...attrs, preserveDrawingBuffer: true } : attrs);
  };
}

// Opens one copy of the page (`page` the page's own address, `reference` the reference copy served
// beside it as /reference-print.html) on a fake clock, and moves time on until its first print is
// being laid; then pauses it. The state is then set by `pose`.
export async function openPrint(browser, pageUrl, query, { reference = false, viewport, clock = 2000, route = null } = {}) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error' && !m.text().startsWith('Failed to load resource')) page.errors.push(m.text());
  });
  await page.addInitScript(keepBuffer);
  if (route) await route(page);
  await page.clock.install({ time: 0 });
  await page.clock.pauseAt(1000);
  let url = pageUrl;
  if (reference) {
    url = new URL('/reference-print.html', pageUrl).href;
    await page.route('**/reference-print.html*', (r) => r.fulfill({ body: REFERENCE, contentType: 'text/html' }));
  }
  await page.goto(`${url}?${query}`);
  for (let i = 0; ; i++) {
    if (await page.evaluate(() => typeof phase !== 'undefined' && phase === 'lay' && window.__frames > 0)) break;
    if (i > 400) throw new Error(`no print laid on ${url}?${query}`);
    await page.clock.runFor(50);
    await page.waitForTimeout(10);
  }
  await page.evaluate((c) => { paused = true; clock = c; }, clock);
  page.done = () => context.close();
  return page;
}

// Sets a state of the print: the hour (put on the sheet outright, as when a print begins), the
// phase and the fraction of it gone, the eye phase 0..1 (reached through tView on the drift's
// raised cosine), and whether the print is shown as a sheet.
export async function pose(page, { hour = null, phase: ph = 'show', at = 0, eye = 0.5, sheet: onSheet = false }) {
  await page.evaluate(([h, ph, at, eye, onSheet]) => {
    if (h !== null) {
      wish = h;
      pal = palTo = inksFor(views[cur], hourOf(views[cur]));
      palT = 1;
    }
    if (onSheet !== SHEET) sheet(onSheet);
    phase = ph;
    tPhase = at * (ph === 'lift' ? LIFT : LAY);
    tView = Math.acos(1 - 2 * eye) / Math.PI * (HOLD + LAY);
  }, [hour, ph, at, eye, onSheet]);
  // Two frames: the sheet is laid out between them.
  await page.clock.runFor(40);
}

// The canvas's RGB bytes, bottom row first, with its size.
export async function readCanvas(page) {
  const got = await page.evaluate(() => {
    const canvas = document.getElementById('gl');
    const gl = canvas.getContext('webgl2');
    const px = new Uint8Array(canvas.width * canvas.height * 4);
    gl.readPixels(0, 0, canvas.width, canvas.height, gl.RGBA, gl.UNSIGNED_BYTE, px);
    let s = '';
    for (let i = 0; i < px.length; i += 0x8000) s += String.fromCharCode(...px.subarray(i, i + 0x8000));
    return { w: canvas.width, h: canvas.height, data: btoa(s) };
  });
  return { w: got.w, h: got.h, px: Buffer.from(got.data, 'base64') };
}

// The largest difference of two pictures in any channel of any pixel, with where it is (x, y from
// the top-left corner), how many pixels differ at all, and how many colours the first holds (a
// blank canvas on both sides would otherwise pass for equal).
export function worstDifference(a, b) {
  if (a.w !== b.w || a.h !== b.h) return { worst: 255, at: null, differ: a.w * a.h, size: `${a.w}x${a.h} vs ${b.w}x${b.h}` };
  let worst = 0, at = null, differ = 0;
  const colours = new Set();
  for (let i = 0; i < a.px.length; i += 4) {
    colours.add(a.px[i] << 16 | a.px[i + 1] << 8 | a.px[i + 2]);
    const d = Math.max(Math.abs(a.px[i] - b.px[i]), Math.abs(a.px[i + 1] - b.px[i + 1]), Math.abs(a.px[i + 2] - b.px[i + 2]));
    if (d) differ++;
    if (d > worst) { worst = d; at = [(i / 4) % a.w, a.h - 1 - Math.floor(i / 4 / a.w)]; }
  }
  return { worst, at, differ, colours: colours.size };
}

// The states every view is compared at: fully laid with the eye centred and at both ends of its
// drift, half laid, partly lifted, and laid at each hour.
export const STATES = [
  { what: 'laid', phase: 'show' },
  { what: 'not begun', phase: 'lay', at: 0, blank: true },
  { what: 'half laid', phase: 'lay', at: 0.5 },
  { what: 'a third laid', phase: 'lay', at: 0.3 },
  { what: 'lifting', phase: 'lift', at: 0.6 },
  { what: 'eye at 0', phase: 'show', eye: 0 },
  { what: 'eye at 1', phase: 'show', eye: 1 },
  { what: 'on the sheet, being laid', phase: 'lay', at: 0.6, sheet: true },
  ...['dawn', 'midday', 'alpenglow', 'night'].map((hour) => ({ what: hour, phase: 'show', hour, eye: 0.3 })),
];

// Compares the page with the reference copy for one view over the states; returns one row per
// state: { what, blank (bare paper expected), and the measures of pictureDifference() }.
export async function compareView(browser, pageUrl, query, { viewport, route, states = STATES } = {}) {
  const mine = await openPrint(browser, pageUrl, query, { viewport, route });
  const theirs = await openPrint(browser, pageUrl, query, { viewport, route, reference: true });
  const rows = [];
  try {
    for (const s of states) {
      await pose(mine, s);
      await pose(theirs, s);
      rows.push({ what: s.what, blank: !!s.blank, ...pictureDifference(await readCanvas(mine), await readCanvas(theirs)) });
    }
    rows.errors = [...mine.errors, ...theirs.errors];
  } finally {
    await mine.done();
    await theirs.done();
  }
  return rows;
}

// How far picture a (the page) is from picture b (the reference copy), by the measures the held
// print is held to: the share of pixels off by more than 2 levels in any channel, the largest
// difference, and how much wider than b's its edges are. An edge is a step of b's brightness of
// at least 48 levels across at most 4 pixels of a row or a column, between runs of 3 pixels
// that stay within 4 levels; its width is the distance from 10 % to 90 % of the step from the
// ends of those runs (two pixels out, the same pixels in both pictures; linear between pixel
// centres), and `wider` the largest amount by which a's width exceeds b's.
export function pictureDifference(a, b) {
  const d = worstDifference(a, b);
  if (d.size) return { ...d, over2: 1, wider: Infinity, edges: 0 };
  let over2 = 0;
  for (let i = 0; i < a.px.length; i += 4) {
    if (Math.max(Math.abs(a.px[i] - b.px[i]), Math.abs(a.px[i + 1] - b.px[i + 1]), Math.abs(a.px[i + 2] - b.px[i + 2])) > 2) over2++;
  }
  const luma = (p) => {
    const out = new Float32Array(a.w * a.h);
    for (let k = 0; k < out.length; k++) out[k] = 0.299 * p.px[4 * k] + 0.587 * p.px[4 * k + 1] + 0.114 * p.px[4 * k + 2];
    return out;
  };
  const la = luma(a), lb = luma(b);
  let wider = -Infinity, edges = 0, at = null;
  // Rows (step 1 along them) and columns (step w).
  for (const [lines, len, along, across] of [[a.h, a.w, 1, a.w], [a.w, a.h, a.w, 1]]) {
    for (let l = 0; l < lines; l++) {
      const at0 = l * across;
      const B = (x) => lb[at0 + x * along], A = (x) => la[at0 + x * along];
      for (let x = 3; x + 7 < len; x++) {
        // b flat over x-3..x, then a step to x+s, flat over x+s..x+s+3
        const flat = (p, q) => { for (let k = p; k < q; k++) if (Math.abs(B(k + 1) - B(p)) > 4) return false; return true; };
        if (!flat(x - 3, x)) continue;
        for (let s = 1; s <= 4; s++) {
          if (x + s + 3 >= len || Math.abs(B(x + s) - B(x)) < 48 || !flat(x + s, x + s + 3)) continue;
          const wa = stepWidth(A, x - 2, x + s + 2), wb = stepWidth(B, x - 2, x + s + 2);
          edges++;
          if (wa - wb > wider) { wider = wa - wb; at = along === 1 ? [x, a.h - 1 - l] : [l, a.h - 1 - x]; }
          x += s;
          break;
        }
      }
    }
  }
  return { ...d, over2: over2 / (a.w * a.h), wider, edges, widerAt: at };
}

// The width from 10 % to 90 % of the step of f between pixels p and q (q > p), from the levels at
// p and q, crossings placed linearly between pixel centres.
function stepWidth(f, p, q) {
  const lo = f(p), hi = f(q);
  const cross = (level) => {
    for (let x = p; x < q; x++) {
      const u = f(x), v = f(x + 1);
      if ((u - level) * (v - level) <= 0 && u !== v) return x + (level - u) / (v - u);
    }
    return q;
  };
  return Math.abs(cross(lo + 0.9 * (hi - lo)) - cross(lo + 0.1 * (hi - lo)));
}
