// The three scripts the web view host adds to every document (webview/scripts/*.js), run here
// from the very bytes that the build puts into the program: the frame limiter, the diagnostic
// reporter and the external shim, in a small page of our own and with the real print page.
//
// The limiter's arithmetic is shown over a stand-in for the browser's animation frames,
// installed before it, so that every frame's time stamp is chosen by the test and nothing hangs on
// how busy the machine is; the reporter runs on Playwright's fake clock. The real print page then
// runs under all three with the browser's own frames.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { hostMessages, setup, until } from './harness.mjs';

const SCRIPTS = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'webview', 'scripts');
const script = (name) => readFileSync(join(SCRIPTS, name), 'utf8');
const SHIM = script('shim.js');
const LIMITER = script('limiter.js');
const REPORTER = script('reporter.js');

const GAP = 1000 / 30 - 3;

// Stands in for the web view's window.chrome.webview: what the page posts is kept in __posts.
// Like the runtime's own, postMessage must be called on the webview object.
const HOST = `window.chrome = window.chrome || {};
window.__posts = [];
window.chrome.webview = {
  postMessage(message) {
    if (this !== window.chrome.webview) throw new TypeError('Illegal invocation');
    window.__posts.push(message);
  },
};`;

// Stands in for the browser's animation frames: __frame(t) runs every callback asked for so far
// with the time stamp t, as one display frame does; __asked counts the requests.
const FRAMES = `(() => {
  let queue = [], next = 1;
  window.__asked = 0;
  window.requestAnimationFrame = (callback) => { window.__asked++; queue.push({ id: next, callback }); return next++; };
  window.cancelAnimationFrame = (id) => { queue = queue.filter((e) => e.id !== id); };
  window.__frame = (t) => { const due = queue; queue = []; for (const e of due) e.callback(t); };
})();`;

const BLANK = '<!doctype html><title>Divoz</title><body class="saver idle"><p>a page</p></body>';

const ctx = setup();

// A page of our own at a made-up address, with the given scripts added before any of its own, in
// order. Options: html, viewport, screen, scale, clock (Playwright's fake clock, standing still).
async function openBlank(scripts, { html = BLANK, viewport = { width: 800, height: 600 }, screen, scale = 1,
  clock = false } = {}) {
  const context = await ctx.browser.newContext({ viewport, screen, deviceScaleFactor: scale });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  if (clock) { await page.clock.install({ time: 0 }); await page.clock.pauseAt(1000); }
  for (const content of scripts) await page.addInitScript({ content });
  await page.route('http://divoz.test/**', (route) =>
    route.fulfill({ status: 200, contentType: 'text/html; charset=utf-8', body: html }));
  await page.goto('http://divoz.test/');
  page.done = () => context.close();
  return page;
}

// A page that asks for its next frame in every frame, as the print page does, over ten seconds
// of display frames at `hz` from `start`, each early by up to `early` ms (a repeatable scatter);
// the time stamps its callbacks were given.
function drawLoop(page, { start, hz, early }) {
  return page.evaluate(({ start, hz, early }) => {
    const drawn = [];
    let on = true;
    const draw = (t) => { if (on) { drawn.push(t); requestAnimationFrame(draw); } };
    requestAnimationFrame(draw);
    for (let k = 0; k < 10 * hz; k++) __frame(start + k * 1000 / hz - early * ((k * 7919) % 13) / 12);
    on = false;
    return drawn;
  }, { start, hz, early });
}

test('the limiter holds a page to about 30 frames a second at common display rates', async () => {
  const page = await openBlank([FRAMES, LIMITER]);
  // Ten seconds of display frames exactly one period apart, or some early by up to 2.9 ms: the
  // 3 ms of slack lets early 60 Hz frames still count.
  const cases = [
    { why: '60 Hz: every second frame', hz: 60, early: 0, drawn: 300 },
    { why: '60 Hz, frames up to 2.9 ms early', hz: 60, early: 2.9, drawn: 300 },
    { why: '120 Hz: every fourth frame', hz: 120, early: 0, drawn: 300 },
    { why: '30 Hz: every frame', hz: 30, early: 0, drawn: 300 },
    { why: '75 Hz: every third frame, 25 a second', hz: 75, early: 0, drawn: 250 },
    { why: '144 Hz: every fifth frame, 28.8 a second', hz: 144, early: 0, drawn: 288 },
  ];
  let start = 5000;
  for (const c of cases) {
    const drawn = await drawLoop(page, { start, ...c });
    assert.equal(drawn.length, c.drawn, c.why);
    for (let i = 1; i < drawn.length; i++) {
      assert.ok(drawn[i] - drawn[i - 1] >= GAP, `${c.why}: ${drawn[i - 1]} then ${drawn[i]}`);
    }
    start = drawn.at(-1) + 1000; // the next row starts clear of this one's last admitted frame
  }
  assert.deepEqual(page.errors, []);
  await page.done();
});

test('the limiter drops no callback, and the callbacks of one frame share it and its time stamp', async () => {
  const page = await openBlank([FRAMES, LIMITER]);
  const got = await page.evaluate(() => {
    const runs = [];
    const ask = (name) => requestAnimationFrame((t) => runs.push([name, t]));
    ask('a'); ask('b');
    __frame(1000);                   // the first frame is always admitted: a and b
    ask('c'); ask('d');
    __frame(1016.7);                 // too soon: c and d wait
    ask('e');
    __frame(1033.3);                 // admitted: c, d and e
    // One request before each of 100 frames at 60 Hz: every one runs once, at the first
    // admitted frame from the one it was asked before.
    const at = (k) => 2000 + k * 1000 / 60;
    for (let k = 0; k < 100; k++) { ask(`n${k}`); __frame(at(k)); }
    __frame(at(100));
    return { runs, due: Array.from({ length: 100 }, (_, k) => at(k + k % 2)) };
  });
  assert.deepEqual(got.runs.slice(0, 5), [['a', 1000], ['b', 1000], ['c', 1033.3], ['d', 1033.3], ['e', 1033.3]]);
  // At 60 Hz every second frame is admitted: one asked before a refused frame runs in the next.
  assert.deepEqual(got.runs.slice(5), got.due.map((t, k) => [`n${k}`, t]));
  assert.deepEqual(page.errors, []);
  await page.done();
});

test('a callback asked 10 ms after an admitted frame runs at the first frame at least 30.333 ms after it', async () => {
  const page = await openBlank([FRAMES, LIMITER]);
  const got = await page.evaluate(() => {
    const runs = [];
    requestAnimationFrame(() => {});
    __frame(1000);                                  // admitted
    requestAnimationFrame((t) => runs.push(t));     // asked at 1010
    for (const t of [1016.7, 1025, 1030.33, 1030.34, 1047]) __frame(t);
    return runs;
  });
  assert.deepEqual(got, [1030.34], '30.33 ms is short of the gap, 30.34 ms is past it');
  await page.done();
});

test('cancelling stops a request only until it has been refused a frame', async () => {
  const page = await openBlank([FRAMES, LIMITER]);
  const got = await page.evaluate(() => {
    const runs = [];
    const first = requestAnimationFrame((t) => runs.push(['cancelled at once', t]));
    cancelAnimationFrame(first);
    requestAnimationFrame(() => {});
    __frame(1000);                                  // admitted: only the callback not cancelled runs
    const late = requestAnimationFrame((t) => runs.push(['cancelled after a refusal', t]));
    __frame(1016.7);                                // refused: the wrapper asks again, under a new id
    cancelAnimationFrame(late);
    __frame(1033.3);
    return { runs, first, late, ids: typeof first };
  });
  assert.equal(got.ids, 'number', 'the replacement returns the browser\'s identifier');
  assert.deepEqual(got.runs, [['cancelled after a refusal', 1033.3]]);
  await page.done();
});

test('the reporter posts the page\'s state every 3000 ms from the document\'s start, skipping moments without a body', async () => {
  const cases = [
    { scale: 1, viewport: { width: 800, height: 600 }, shows: '800x600 at 1x' },
    { scale: 1.5, viewport: { width: 1280, height: 720 }, shows: '1280x720 at 1.5x' },
    { scale: 2, viewport: { width: 640, height: 400 }, shows: '640x400 at 2x' },
  ];
  for (const c of cases) {
    // The window is smaller than its screen: the size reported is the page's own.
    const page = await openBlank([HOST, REPORTER], { clock: true, scale: c.scale, viewport: c.viewport,
      screen: { width: 2560, height: 1440 } });
    const posts = () => page.evaluate(() => window.__posts.slice());
    await page.clock.runFor(2999);
    assert.deepEqual(await posts(), [], `${c.shows}: nothing before 3000 ms`);
    await page.clock.runFor(1);
    assert.deepEqual(await posts(), [`frames 0, title "Divoz", ${c.shows}, body.saver idle`],
      `${c.shows}: 0 frames before the first draw`);
    await page.evaluate(() => { window.__frames = 90; document.title = 'Alpenglow on the Lakes'; });
    await page.clock.runFor(3000);
    assert.equal((await posts())[1], `frames 90, title "Alpenglow on the Lakes", ${c.shows}, body.saver idle`);
    await page.evaluate(() => document.body.remove());
    await page.clock.runFor(3000);
    assert.equal((await posts()).length, 2, `${c.shows}: no report without a body`);
    await page.evaluate(() => document.documentElement.append(document.createElement('body')));
    await page.clock.runFor(3000);
    assert.deepEqual((await posts()).slice(2), [`frames 90, title "Alpenglow on the Lakes", ${c.shows}, body.`]);
    assert.deepEqual(page.errors, []);
    await page.done();
  }
});

test('the shim forwards window.external.invoke to the host', async () => {
  const page = await openBlank([HOST, SHIM]);
  const got = await page.evaluate(() => {
    window.external.invoke('hello, host');
    window.external.invoke('{"n":1}');
    return { posts: window.__posts, members: Object.keys(window.external) };
  });
  assert.deepEqual(got, { posts: ['hello, host', '{"n":1}'], members: ['invoke'] });
  await page.done();
});

test('the scripts are in place before the page\'s first script and leave its names alone', async () => {
  // A page whose globals bear the names the scripts use inside: a script that leaked one would
  // make this page's declarations fail.
  const html = `<!doctype html><title>t</title><script>
    const GAP = 'page', PERIOD = 'page', browserFrame = 'page';
    let admitted = 'page', report = 'page';
    var wrapper = 'page', frames = 'page', body = 'page';
    window.first = { invoke: typeof window.external.invoke,
      limited: !String(window.requestAnimationFrame).includes('[native code]'),
      mine: [GAP, PERIOD, browserFrame, admitted, report, wrapper, frames, body].every((v) => v === 'page') };
  </script><body></body>`;
  const page = await openBlank([HOST, SHIM, LIMITER, REPORTER], { html });
  assert.deepEqual(await page.evaluate(() => window.first), { invoke: 'function', limited: true, mine: true });
  assert.deepEqual(page.errors, []);
  await page.done();
});

test('the print page runs under the three scripts with the browser\'s own frames', async () => {
  // Records the time stamps of the browser's frames (below the limiter) and of the frames the
  // page is given (above it).
  const BELOW = `(() => {
    const raf = window.requestAnimationFrame.bind(window);
    window.__below = [];
    window.requestAnimationFrame = (cb) => raf((t) => { window.__below.push(t); cb(t); });
  })();`;
  const ABOVE = `(() => {
    const raf = window.requestAnimationFrame;
    window.__above = [];
    window.requestAnimationFrame = (cb) => raf((t) => { window.__above.push(t); cb(t); });
  })();`;
  const context = await ctx.browser.newContext({ viewport: { width: 960, height: 600 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  for (const content of [HOST, BELOW, SHIM, LIMITER, REPORTER, ABOVE]) await page.addInitScript({ content });
  await page.goto(ctx.server.page('screensaver=1'));
  // The first report comes 3000 ms after the start, once the page has drawn frames of its own.
  const report = await until(page, () => window.__posts.find((m) => m.startsWith('frames ') && !m.startsWith('frames 0,')),
    undefined, { tries: 1200, what: 'a report of drawn frames' });
  assert.match(report, /^frames [1-9]\d*, title "Divoz", 960x600 at 1x, body\.saver( idle)?$/);
  // In saver mode the page tells the host of its first drawn frame, once.
  const posts = await page.evaluate(() => window.__posts.slice());
  const { firstFrame } = hostMessages();
  assert.equal(posts.filter((m) => m === firstFrame).length, 1, posts.join(' | '));
  assert.ok(posts.indexOf(firstFrame) < posts.indexOf(report), 'the first frame is told before it is reported');
  const { below, above, frames } = await page.evaluate(() =>
    ({ below: window.__below.slice(), above: window.__above.slice(), frames: window.__frames }));
  assert.ok(frames > 0, 'the page drew');
  const admitted = [...new Set(above)];
  const shown = new Set(below);
  for (let i = 0; i < admitted.length; i++) {
    assert.ok(shown.has(admitted[i]), `${admitted[i]} is a frame of the browser's`);
    if (i) assert.ok(admitted[i] - admitted[i - 1] >= GAP, `${admitted[i - 1]} then ${admitted[i]}`);
  }
  assert.deepEqual(errors, []);
  await context.close();
});

test('in saver mode the page tells the host of no first frame while its blocks have not come', async () => {
  // The blocks are never answered: the page waits on bare paper, and the host's watch must go on.
  const context = await ctx.browser.newContext({ viewport: { width: 960, height: 600 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.addInitScript({ content: HOST });
  await page.route('**/*.webp*', () => {});
  await page.goto(ctx.server.page('screensaver=1'));
  await until(page, () => typeof phase !== 'undefined' && phase === 'wait' && views.length > 0,
    undefined, { what: 'the page waiting for its blocks' });
  await page.waitForTimeout(1500);  // its frames run on meanwhile
  assert.deepEqual(await page.evaluate(() => ({ posts: window.__posts, frames: window.__frames, phase })),
    { posts: [], frames: 0, phase: 'wait' });
  assert.deepEqual(errors, []);
  await context.close();
});
