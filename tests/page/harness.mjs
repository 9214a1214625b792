// What every page test file shares: Debian's Chromium driven by playwright-core, the fixture
// server, and small helpers to open the page, wait on its state and read its pixels.

import { chromium } from 'playwright-core';
import { readFileSync } from 'node:fs';
import { after, before } from 'node:test';
import { serve } from './serve.mjs';

// The messages the web view host acts on, as it spells them (webview/messages.h): the page must
// post these very strings, e.g. { firstFrame: 'first frame', noWebGl2: ... }.
export function hostMessages() {
  const header = readFileSync(new URL('../../webview/messages.h', import.meta.url), 'utf8');
  const found = [...header.matchAll(/(\w+)Message = L"([^"]*)"/g)].map(([, name, text]) => [name, text]);
  if (found.length === 0) throw new Error('webview/messages.h names no message');
  return Object.fromEntries(found);
}

export const FLAGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

export function launch() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: FLAGS });
}

// One browser and one fixture server per test file; `ctx.browser`, `ctx.server` once started.
export function setup() {
  const ctx = { browser: null, server: null };
  before(async () => {
    ctx.server = await serve();
    ctx.browser = await launch();
  });
  after(async () => {
    await ctx.browser?.close();
    await ctx.server?.close();
  });
  // Opens the page with a query in a new context. Options: viewport ({width, height}), scale (the
  // device pixel ratio), clock (install Playwright's fake clock before the page's script runs),
  // route (a function given the page before navigation, e.g. to replace a response).
  ctx.open = async (query = '', { viewport = { width: 960, height: 656 }, scale = 1, clock = false,
    route = null } = {}) => {
    const context = await ctx.browser.newContext({ viewport, deviceScaleFactor: scale });
    const page = await context.newPage();
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(String(e)));
    // Console errors are the page's own failures; a missing font file is no failure of it.
    page.on('console', (m) => {
      if (m.type() === 'error' && !m.text().startsWith('Failed to load resource')) page.errors.push(m.text());
    });
    // The fake clock stands still from the start: time moves only by runFor.
    if (clock) { await page.clock.install({ time: 0 }); await page.clock.pauseAt(1000); }
    if (route) await route(page);
    await page.goto(ctx.server.page(query));
    page.done = () => context.close();
    return page;
  };
  return ctx;
}

// Waits until `fn` (evaluated in the page) returns something truthy, moving the fake clock on by
// `step` ms between tries when the page runs on one. Returns that value.
export async function until(page, fn, arg, { step = 0, tries = 200, what = String(fn) } = {}) {
  for (let i = 0; i < tries; i++) {
    const got = await page.evaluate(fn, arg).catch(() => undefined);
    if (got) return got;
    if (step) await page.clock.runFor(step);
    else await page.waitForTimeout(25);
  }
  throw new Error(`page never reached: ${what}`);
}

// Moves the fake clock on to the end of the lay, so that the print is held: laying frames are the
// costly ones in software, and the lay itself is tested elsewhere.
export async function held(page) {
  await until(page, () => phase === 'lay' || phase === 'show', undefined, { step: 50, what: 'a print' });
  await page.evaluate(() => { if (phase === 'lay') tPhase = LAY; });
  await until(page, () => phase === 'show', undefined, { step: 20, what: 'the print held' });
}

// Moves the fake clock on until `fn` holds, cutting every lay and lift short: for tests of what
// happens between prints rather than during them.
export async function hurry(page, fn, arg, what = String(fn)) {
  for (let i = 0; i < 400; i++) {
    if (await page.evaluate(fn, arg)) return;
    await page.evaluate(() => {
      if (phase === 'lay') tPhase = Math.max(tPhase, LAY);
      if (phase === 'lift') tPhase = Math.max(tPhase, LIFT);
    });
    await page.clock.runFor(50);
  }
  throw new Error(`page never reached: ${what}`);
}

// The canvas's RGB at a point of the view rectangle given as fractions (0..1 across and down).
// Reads the drawing buffer, so it needs a still print (the buffer is kept between frames).
export function pixelAt(page, fx, fy) {
  return page.evaluate(([fx, fy]) => {
    const canvas = document.getElementById('gl');
    const gl = canvas.getContext('webgl2');
    const x = Math.min(canvas.width - 1, Math.floor(fx * canvas.width));
    const y = Math.min(canvas.height - 1, Math.floor(fy * canvas.height));
    const out = new Uint8Array(4);
    gl.readPixels(x, canvas.height - 1 - y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, out);
    return [out[0], out[1], out[2]];
  }, [fx, fy]);
}

// The largest difference, in any channel of any pixel of the canvas, from one colour.
export function worstOff(page, rgb) {
  return page.evaluate((rgb) => {
    const canvas = document.getElementById('gl');
    const gl = canvas.getContext('webgl2');
    const px = new Uint8Array(canvas.width * canvas.height * 4);
    gl.readPixels(0, 0, canvas.width, canvas.height, gl.RGBA, gl.UNSIGNED_BYTE, px);
    let worst = 0;
    for (let i = 0; i < px.length; i += 4) {
      for (let c = 0; c < 3; c++) worst = Math.max(worst, Math.abs(px[i + c] - rgb[c]));
    }
    return worst;
  }, rgb);
}
