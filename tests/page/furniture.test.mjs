// The furniture around the print: the margin, the key of summits, the keys and buttons, the
// sheet toggle and the address, and the saver and narrow presentations.
//
// The fixture's first view, `tiers`, does not drift, so its summits stand still and their labels
// sit exactly where the frame's geometry puts them: in a 960 × 600 frame the print's 56 block
// pixels across become 960 CSS pixels (the view rectangle is 56 × 35).

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { held, setup, until } from './harness.mjs';

const ctx = setup();

async function showing(query, opts = {}) {
  const page = await ctx.open(query, { clock: true, ...opts });
  await held(page);
  return page;
}

const marginState = (page) => page.evaluate(() => ({
  capno: document.getElementById('capno').textContent,
  captitle: document.getElementById('captitle').textContent,
  ptitle: document.getElementById('ptitle').textContent,
  pside: document.getElementById('pside').textContent,
  current: [...document.querySelectorAll('#series [data-i]')].map((b) => b.getAttribute('aria-current')),
  pressed: [...document.querySelectorAll('.hours button')].filter((b) => b.getAttribute('aria-pressed') === 'true').map((b) => b.dataset.t),
  own: [...document.querySelectorAll('.hours button.own')].map((b) => b.dataset.t),
}));

test('the margin names the print on the sheet and changes when the next print begins', async () => {
  const page = await showing('view=1&hold=1');
  assert.deepEqual(await marginState(page), {
    capno: '1', captitle: 'Tiers under the Horn', ptitle: 'Tiers under the Horn',
    pside: 'Divoz of the Orvalen Mountains  ·  No. 1 of 5',
    current: ['true', 'false', 'false', 'false', 'false'], pressed: ['midday'], own: ['midday'],
  });
  const labels = await page.$$eval('#series [data-i]', (b) => b.map((x) => x.getAttribute('aria-label')));
  assert.equal(labels[2], 'Print 3: The Rim at Noon');
  await page.keyboard.press('4'); // to the alpenglow view
  assert.equal((await marginState(page)).captitle, 'Tiers under the Horn', 'the lifted print keeps its caption');
  await page.evaluate(() => { tPhase = LIFT; }); // to the end of the lift
  await until(page, () => phase === 'lay', undefined, { step: 20, what: 'the next print' });
  assert.deepEqual(await marginState(page), {
    capno: '4', captitle: 'Alpenglow on the Lakes', ptitle: 'Alpenglow on the Lakes',
    pside: 'Divoz of the Orvalen Mountains  ·  No. 4 of 5',
    current: ['false', 'false', 'false', 'true', 'false'], pressed: ['alpenglow'], own: ['alpenglow'],
  });
  await page.click('.hours button[data-t="night"]');
  const m = await marginState(page);
  assert.deepEqual([m.pressed, m.own], [['night'], ['alpenglow']], 'an hour asked for is pressed; the own hour stays marked');
  await page.done();
});

// Each key label and its leader line as they stand on the screen, in CSS pixels from the frame's
// left side and from the window's top.
const keyOnScreen = (page) => page.evaluate(() => {
  const lines = document.querySelectorAll('#drops line');
  const frameLeft = document.getElementById('frame').getBoundingClientRect().left;
  return [...document.querySelectorAll('#key .pk')].map((el, i) => {
    const box = el.getBoundingClientRect(), ln = lines[i];
    const end = new DOMPoint(+ln.getAttribute('x1'), +ln.getAttribute('y1')).matrixTransform(ln.getScreenCTM());
    return {
      left: parseFloat(el.style.left), seen: el.style.visibility !== 'hidden', bottom: box.bottom,
      centre: (box.left + box.right) / 2 - frameLeft, lineX: end.x - frameLeft, lineTop: end.y,
    };
  });
});

test('the key: names without "Mount ", grouped feet, two rows where labels would touch, none near the edges', async () => {
  const page = await showing('view=1&hold=60');
  await page.clock.runFor(100);
  const got = await page.$$eval('#key .pk', (els) => els.map((el) => ({
    name: el.firstChild.textContent,
    ft: el.lastElementChild?.textContent,
    minor: el.classList.contains('minor'),
    left: parseFloat(el.style.left),
    row: +getComputedStyle(el).getPropertyValue('--row') || 0,
    seen: getComputedStyle(el).visibility !== 'hidden',
  })));
  // The opacity the page sets, not the computed one: the fade towards it runs on the wall clock,
  // which the test's clock does not hold, so on a loaded machine it is caught half way.
  const lines = await page.$$eval('#drops line', (ls) => ls.map((l) => l.style.opacity));
  // Veyra and Corrin Pass stand 34 px apart; Edge Spire is 17 px from the left side and Tall Horn
  // 9 px below the frame's top.
  assert.deepEqual(got.map((l) => [l.name, l.ft, l.minor, l.seen]), [
    ['Veyra', '14,505', false, true],
    ['Corrin Pass', '11,250', true, true],
    ['Far Knob', '10,020', false, true],
    ['Edge Spire', '9,800', false, false],
    ['Tall Horn', '13,002', false, false],
  ]);
  assert.deepEqual(got.slice(0, 3).map((l) => l.left), [291.4, 325.7, 720]);
  assert.notEqual(got[0].row, got[1].row, 'labels that would touch go on two rows');
  assert.equal(got[2].row, 0, 'a label clear of the others stays on the first row');
  assert.deepEqual(lines, ['1', '1', '1', '0', '0'], 'leader lines only for summits that are seen');
  // Each seen summit's leader line starts just below its own label, on either row.
  const gaps = (await keyOnScreen(page)).slice(0, 3).map((k) => Math.round(k.lineTop - k.bottom));
  assert.deepEqual(gaps, [3, 3, 3], 'the gap from each label to the top of its line');
  assert.equal(await page.$eval('#key', (k) => k.classList.contains('off')), false);
  await page.done();
});

// Mount Osk, 15 km off in the drifting rim, stands at the vanishing point's x: with the eye in the
// middle of its drift its label is at the frame's middle; at the drift's ends the eye's slide
// (30 block pixels on the nearest layer, 2 km off, so 4 on the summit) and its push move it to
// (28 ± 4 × the summit's growth) × 960 / 56 px: growth 1 at the start, about 1.0265 at the end.
test('the key follows its summit as the eye drifts, over its leader line', async () => {
  const page = await showing('view=rim&hold=60');
  await page.evaluate(() => { paused = true; });
  for (const [ph, left] of [[0, 548.6], [0.5, 480], [1, 409.6]]) {
    await page.evaluate((ph) => { tView = Math.acos(1 - 2 * ph) / Math.PI * (HOLD + LAY); }, ph);
    await page.clock.runFor(100);
    const [osk] = await keyOnScreen(page);
    assert.ok(Math.abs(osk.left - left) <= 0.1, `eye at ${ph}: the label at ${osk.left} px, want ${left}`);
    assert.ok(osk.seen, `eye at ${ph}: the label is seen`);
    assert.ok(Math.abs(osk.centre - osk.lineX) < 0.5, `eye at ${ph}: label centred at ${osk.centre}, line at ${osk.lineX}`);
  }
  await page.done();
});

test('keys step, pause, reverse, choose by digit and close the leaf', async () => {
  const page = await showing('view=1&hold=60&about');
  const st = () => page.evaluate(() => ({
    cur, paused, dir, open: document.getElementById('about').classList.contains('open'),
  }));
  assert.equal((await st()).open, true, 'the about parameter opens the leaf');
  // [key, state after it]
  const rows = [
    ['ArrowRight', { cur: 1 }],
    ['ArrowLeft', { cur: 0 }],
    ['ArrowLeft', { cur: 4 }],
    ['r', { dir: -1 }],
    ['ArrowRight', { cur: 0, dir: -1 }], // forward whatever the direction
    ['R', { dir: 1 }],
    ['3', { cur: 2 }],
    ['9', { cur: 2 }], // only five views
    ['6', { cur: 2 }],
    ['Space', { paused: true }],
    ['Space', { paused: false }],
    ['Escape', { open: false }],
  ];
  for (const [key, want] of rows) {
    await page.keyboard.press(key);
    const got = await st();
    for (const [k, v] of Object.entries(want)) assert.equal(got[k], v, `after ${key}: ${k}`);
  }
  // Space on a focused series button presses the button and does not pause.
  await page.focus('#series [data-i="3"]');
  await page.keyboard.press('Space');
  assert.deepEqual(await st(), { cur: 3, paused: false, dir: 1, open: false });
  await page.done();
});

test('the sheet button writes and removes sheet=1 in the address without a reload', async () => {
  const page = await showing('view=1&time=dawn');
  await page.evaluate(() => { window.__sameDocument = true; });
  const st = () => page.evaluate(() => ({
    search: location.search, same: window.__sameDocument === true,
    sheet: document.body.classList.contains('sheet'),
    pressed: document.getElementById('sheet').getAttribute('aria-pressed'),
  }));
  await page.click('#sheet');
  assert.deepEqual(await st(), { search: '?view=1&time=dawn&sheet=1', same: true, sheet: true, pressed: 'true' });
  await page.click('#sheet');
  assert.deepEqual(await st(), { search: '?view=1&time=dawn', same: true, sheet: false, pressed: 'false' });
  await page.done();
});

test('the saver shows only the print and hides the cursor 2.5 s after the pointer last moved', async () => {
  const page = await ctx.open('screensaver=1', { clock: true, viewport: { width: 320, height: 240 } });
  await until(page, () => window.__frames > 0, undefined, { step: 100, what: 'a drawn frame' });
  const st = () => page.evaluate(() => {
    const shown = (sel) => getComputedStyle(document.querySelector(sel)).display !== 'none';
    return {
      idle: document.body.classList.contains('idle'),
      cursor: getComputedStyle(document.getElementById('frame')).cursor,
      margin: shown('.margin'), key: shown('#key'), over: shown('#over'),
      frame: document.getElementById('frame').clientHeight,
    };
  });
  await page.mouse.move(100, 100);
  await page.evaluate(() => { tPhase = LAY; }); // held: a cheap frame to draw
  let s = await st();
  assert.deepEqual([s.margin, s.key, s.over, s.idle], [false, false, false, false]);
  assert.equal(s.frame, 240, 'the print fills the window');
  await page.clock.runFor(2400);
  assert.equal((await st()).idle, false);
  await page.clock.runFor(200);
  s = await st();
  assert.deepEqual([s.idle, s.cursor], [true, 'none']);
  await page.mouse.move(120, 110);
  s = await st();
  assert.equal(s.idle, false, 'a pointer movement shows the cursor again');
  assert.notEqual(s.cursor, 'none');
  await page.done();
});

test('a window up to 760 px wide gets the narrow margin', async () => {
  // [window width, margin height, pause button shown, elevation in key labels shown, mark shown]
  const rows = [[760, 84, false, false, true], [761, 56, true, true, false]];
  for (const [width, m, pause, ft, mark] of rows) {
    const page = await showing('view=1&hold=60', { viewport: { width, height: 600 } });
    await page.clock.runFor(100);
    const got = await page.evaluate(() => {
      const shown = (el) => getComputedStyle(el).display !== 'none';
      return {
        m: Math.round(document.querySelector('.margin').getBoundingClientRect().height),
        pause: shown(document.getElementById('pause')),
        ft: shown(document.querySelector('#key .pk span')),
      };
    });
    assert.deepEqual(got, { m, pause, ft }, `at ${width} px`);
    if (mark) {
      // The narrow margin's mark is the page's icon, a file of its own beside the page.
      const shown = await until(page, () => {
        const img = document.querySelector('.mark');
        return img.complete && { width: img.naturalWidth, src: img.currentSrc, icon: document.querySelector('link[rel=icon]')?.href };
      }, undefined, { what: 'the mark loaded' });
      assert.equal(shown.width, 512, 'the mark loaded');
      assert.match(shown.src, /\/mark\.svg$/);
      assert.equal(shown.icon, shown.src, 'the page\'s icon is the mark');
    }
    await page.done();
  }
});

test('without WebGL 2, or without the views document, the page builds nothing and says what it can', async () => {
  const noWebgl2 = (page) => page.addInitScript(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
    };
  });
  const noDocument = (page) => page.route('**/data/views/views.json', (r) => r.fulfill({ status: 404, body: '' }));
  // [what, route, caption's title, what shows the page has got as far as it can]
  const rows = [
    ['no WebGL 2', noWebgl2, 'This print needs WebGL 2.', (page) => until(page, () => DOC)],
    ['no views document', noDocument, 'Divoz of the Orvalen Mountains', async (page) => {
      for (let i = 0; i < 100 && !page.errors.some((e) => e.includes('views document')); i++) {
        await page.waitForTimeout(20);
      }
      assert.ok(page.errors.some((e) => e.includes('views document')), `console: ${page.errors}`);
    }],
  ];
  for (const [what, route, title, settled] of rows) {
    const page = await ctx.open('screensaver=1', { route });
    await settled(page);
    await page.waitForTimeout(200);
    const got = await page.evaluate(() => ({
      title: document.getElementById('captitle').textContent,
      buttons: document.querySelectorAll('#series button').length,
      frames: window.__frames,
      margin: getComputedStyle(document.querySelector('.margin')).display !== 'none',
    }));
    assert.deepEqual(got, { title, buttons: 0, frames: 0, margin: true }, what);
    await page.done();
  }
});

test('dragging the print moves the eye, and the offset springs back without overshoot', async () => {
  const page = await ctx.open('view=rim&hold=60', { clock: true, viewport: { width: 480, height: 356 } });
  await held(page);
  await page.mouse.move(200, 150);
  await page.mouse.down();
  await page.mouse.move(260, 180, { steps: 4 });
  const during = await page.evaluate(() => ({
    on: drag.on, x: drag.x, y: drag.y, dragging: document.getElementById('frame').classList.contains('dragging'),
  }));
  assert.ok(during.on && during.dragging, 'a press on the picture starts a drag');
  assert.ok(during.x > 0 && during.y > 0, `dragging right and down gives positive offsets (${during.x}, ${during.y})`);
  assert.ok(during.x < 38 && during.y < 20, 'the offset is softly limited');
  await page.clock.runFor(500);
  assert.equal(await page.evaluate(() => drag.x), during.x, 'the spring waits while the print is held');
  await page.mouse.up();
  let lowest = during.x;
  for (let t = 0; t < 800; t += 50) {
    await page.clock.runFor(50);
    lowest = Math.min(lowest, await page.evaluate(() => drag.x));
  }
  const after = await page.evaluate(() => [drag.x, drag.on]);
  assert.equal(after[1], false);
  assert.ok(Math.abs(after[0]) < 0.01 * during.x, `0.8 s after release the offset is ${after[0]} of ${during.x}`);
  assert.ok(lowest > -0.02 * during.x, `no visible overshoot (lowest ${lowest})`);
  await page.done();
});
