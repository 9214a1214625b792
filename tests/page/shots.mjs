// Screenshots of the fixture in the page's presentations, for looking at by eye:
//
//   node tests/page/shots.mjs        -> out/page-shots/*.png
//
// Still prints, so every ink is laid and nothing moves.

import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { launch } from './harness.mjs';
import { serve } from './serve.mjs';

const OUT = join(import.meta.dirname ?? new URL('.', import.meta.url).pathname, '..', '..', 'out', 'page-shots');
const WIDE = { width: 1280, height: 800 };

// [file, query, window]
const SHOTS = [
  ['normal-rim', 'still&view=rim', WIDE],
  ['normal-tiers', 'still&view=tiers', WIDE],
  ['normal-night', 'still&view=night', WIDE],
  ['sheet-rim', 'still&view=rim&sheet=1', WIDE],
  ['sheet-up', 'still&view=rim&sheet=1', { width: 700, height: 1000 }],
  ['saver-glow', 'still&view=glow&screensaver=1', WIDE],
  ['narrow-tiers', 'still&view=tiers', { width: 700, height: 520 }],
  ['narrow-sheet', 'still&view=tiers&sheet=1', { width: 700, height: 520 }],
  ['about', 'still&view=rim&about', WIDE],
];

mkdirSync(OUT, { recursive: true });
const server = await serve();
const browser = await launch();
try {
  for (const [name, query, viewport] of SHOTS) {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    await page.goto(server.page(query));
    // A still print draws its first frame and then only what changes.
    await page.waitForFunction(() => window.__frames >= 1, null, { timeout: 30000 });
    await page.waitForTimeout(700); // the seal and the leaf fade and slide in
    const file = join(OUT, `${name}.png`);
    await page.screenshot({ path: file });
    console.log(file);
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
