// Screenshots of the views through the real print page, in headless Chromium: every view fully
// laid at its own hour (wide views on a 1920 x 1080 screen, upright ones on 1080 x 1920), the
// first view at all four hours; with --extremes 1 also (with --extremes only, just) every view
// with the eye at either end of its drift (u 0 and 1), to see whether each layer's band covers
// what the parallax uncovers.
// Software rendering makes each shot take tens of seconds.
//
//   node tools/shots/shoot.mjs [--views web/data/views] [--out out/shots] [--docs docs/shots]
//                              [--only <id>] [--extremes 1|only]
//
// Full-size PNGs go to --out; half-size JPEGs of every shot go to --docs (committed, so the
// README can show them without a browser).
// `shoot` is also used by tools/still to render the still picture.

import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch } from '../../tests/page/harness.mjs';
import { serve } from '../../tests/page/serve.mjs';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const HOURS = ['dawn', 'midday', 'alpenglow', 'night'];
const WIDE = { width: 1920, height: 1080 };
const UP = { width: 1080, height: 1920 };

// Renders each shot { query, viewport, file } through the page served over web/ with the views
// folder given, into a PNG of the page's canvas: the viewport's size in device pixels, or the
// print's own block size where the window is smaller than that. The page runs as a saver (no
// margin, the print fills the window) and as a still print (every ink laid, the eye where `u`
// puts it).
export async function shoot(shots, { views = join(ROOT, 'web/data/views') } = {}) {
  const server = await serve({ views });
  const browser = await launch();
  try {
    for (const shot of shots) {
      const context = await browser.newContext({ viewport: shot.viewport, deviceScaleFactor: 1 });
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(String(e)));
      // The page names font files that the tree does not hold; any other missing file is a fault.
      page.on('response', (r) => { if (r.status() >= 400 && !r.url().includes('/fonts/')) errors.push(`${r.status()} ${r.url()}`); });
      await page.goto(server.page('screensaver=1&still=1&' + shot.query));
      await page.waitForFunction(() => window.__frames >= 1, undefined, { polling: 250, timeout: 120000 });
      if (errors.length) throw new Error(`${shot.query}: ${errors.join('; ')}`);
      // The canvas's own pixels (the drawing buffer is kept in a still print): a screenshot would
      // wait on the compositor, which software rendering of full frames starves.
      const png = await page.evaluate(() => document.getElementById('gl').toDataURL('image/png'));
      mkdirSync(dirname(shot.file), { recursive: true });
      writeFileSync(shot.file, Buffer.from(png.split(',')[1], 'base64'));
      await context.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

function options(argv) {
  const o = { views: join(ROOT, 'web/data/views'), out: join(ROOT, 'out/shots'), docs: join(ROOT, 'docs/shots'), only: null, extremes: '' };
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '');
    if (!(key in o) || argv[i + 1] === undefined) {
      console.error('usage: node tools/shots/shoot.mjs [--views DIR] [--out DIR] [--docs DIR] [--only ID] [--extremes 1|only]');
      process.exit(2);
    }
    o[key] = argv[i + 1];
  }
  return o;
}

// The shots of the series: named <id>[-<hour>|-u0|-u1].png.
function plan(doc, out, extremes) {
  const shots = [];
  for (const [set, viewport] of [[doc.wide, WIDE], [doc.up, UP]]) {
    if (!set) continue;
    for (const v of set.views) {
      const view = 'view=' + v.id.replace(/-up$/, '');
      if (extremes !== 'only') shots.push({ id: v.id, doc: true, query: view, viewport, file: join(out, `${v.id}.png`) });
      if (extremes) for (const u of [0, 1]) shots.push({ id: v.id, doc: true, query: `${view}&u=${u}`, viewport, file: join(out, `${v.id}-u${u}.png`) });
    }
  }
  const first = doc.wide.views[0];
  if (extremes !== 'only') for (const hour of HOURS.filter((h) => h !== first.hour))
    shots.push({ id: first.id, doc: true, query: `view=${first.id}&time=${hour}`, viewport: WIDE, file: join(out, `${first.id}-${hour}.png`) });
  return shots;
}

// Half size, JPEG: small enough to commit, large enough to judge the lines.
function reduce(png, docs) {
  mkdirSync(docs, { recursive: true });
  const jpg = join(docs, png.split('/').pop().replace(/\.png$/, '.jpg'));
  execFileSync('convert', [png, '-resize', '50%', '-strip', '-quality', '82', '-sampling-factor', '4:2:0', jpg]);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const o = options(process.argv.slice(2));
  const doc = JSON.parse(readFileSync(join(o.views, 'views.json'), 'utf8'));
  const shots = plan(doc, o.out, o.extremes).filter((s) => !o.only || s.id === o.only || s.id === o.only + '-up');
  const started = Date.now();
  await shoot(shots, { views: o.views });
  for (const s of shots) if (s.doc) reduce(s.file, o.docs);
  console.log(`${shots.length} shots in ${o.out} (${((Date.now() - started) / 1000).toFixed(0)} s), ${shots.filter((s) => s.doc).length} reduced in ${o.docs}`);
}
