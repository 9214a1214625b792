// What the page shares with the cutter, read from both sides: the block images' channels (the
// cutter's tools/cutter/blocks.h against the page's BLOCK table and its shader), and the palettes
// (the committed views document, which the cutter writes from its own table, against the test
// fixture's copy of them).

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { FIXTURE } from './serve.mjs';
import { setup, until } from './harness.mjs';

const ctx = setup();
const read = (path) => readFileSync(new URL(`../../${path}`, import.meta.url), 'utf8');

// The cutter's channels as the page spells a read: { TAU: 'a.g', ... }, and its neutral key byte.
function cutterChannels() {
  const header = read('tools/cutter/blocks.h');
  const channels = Object.fromEntries([...header.matchAll(/constexpr channel (\w+)\{(\d), (\d)\};/g)]
    .map(([, name, image, rgb]) => [name, 'abcd'[image] + '.' + 'rgb'[rgb]]));
  const neutral = Number(header.match(/KEY_NEUTRAL = (\d+);/)[1]);
  return { channels, neutral };
}

test('the shader reads every block channel where the cutter writes it, and only through those names', async () => {
  const { channels, neutral } = cutterChannels();
  const page = await ctx.open('view=tiers&still', { clock: true });
  await until(page, () => DOC, undefined, { what: 'the views document' });
  const { block, fs } = await page.evaluate(() => ({ block: BLOCK, fs: FS }));
  await page.done();

  const { KEY_NEUTRAL: pageNeutral, ...reads } = block;
  const { UNUSED: unused, ...written } = channels;  // written as 0 and never read
  assert.deepEqual(reads, written);
  assert.ok(!Object.values(reads).includes(unused), `the page reads ${unused}, which the cutter leaves 0`);
  assert.ok(Math.abs(Number(pageNeutral) * 255 - neutral) < 0.5, `neutral key ${pageNeutral} against byte ${neutral}`);
  // Every read of a block texel in the shader goes through a BLOCK_ name, none by its channel.
  const direct = fs.match(/\b[abcd]\.[rgba]{1,4}\b/g);
  assert.equal(direct, null, `the shader reads ${direct} directly`);
  for (const name of Object.keys(block)) assert.match(fs, new RegExp(`\\bBLOCK_${name}\\b`), `the shader reads BLOCK_${name}`);
});

test('the fixture prints in the palettes of the committed views document, which the cutter wrote', () => {
  const committed = JSON.parse(read('web/data/views/views.json'));
  const fixture = JSON.parse(readFileSync(`${FIXTURE}/views.json`, 'utf8'));
  assert.deepEqual(fixture.inks.canyon, committed.inks.canyon,
    'the fixture is stale: node tests/page/fixture/make.mjs makes it again');
});
