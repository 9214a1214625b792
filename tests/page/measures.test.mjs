// The measures pictures of the page are compared by (pictureDifference in pictures.mjs), on small
// made-up pictures whose answers are known: pixels off by more than 2 levels, the worst level, and
// how much an edge widens from 10 % to 90 % of its step.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pictureDifference } from './pictures.mjs';

// A grey picture of rows all alike, from one row of levels.
function picture(row, h = 4) {
  const px = Buffer.alloc(row.length * h * 4);
  for (let y = 0; y < h; y++) row.forEach((v, x) => px.fill(v, 4 * (y * row.length + x), 4 * (y * row.length + x) + 3));
  return { w: row.length, h, px };
}

const SHARP = [20, 20, 20, 20, 20, 220, 220, 220, 220, 220, 220];

test('a step\'s widening, the pixels more than 2 levels off and the worst level', () => {
  // [what, the page's row, widening of the edge, share over 2 levels, worst level]
  const rows = [
    ['the same picture', SHARP, 0, 0, 0],
    ['two levels off everywhere', SHARP.map((v) => v + 2), 0, 0, 2],
    ['the step spread over two pixels', [20, 20, 20, 20, 120, 220, 220, 220, 220, 220, 220], 0.8, 1 / 11, 100],
    ['the step half a pixel later', [20, 20, 20, 20, 20, 120, 220, 220, 220, 220, 220], 0.8, 1 / 11, 100],
  ];
  for (const [what, row, wider, over2, worst] of rows) {
    const d = pictureDifference(picture(row), picture(SHARP));
    assert.ok(d.edges > 0, `${what}: no edge found`);
    assert.ok(Math.abs(d.wider - wider) < 1e-6, `${what}: widened by ${d.wider}, not ${wider}`);
    assert.ok(Math.abs(d.over2 - over2) < 1e-9, `${what}: ${d.over2} over 2 levels`);
    assert.equal(d.worst, worst, what);
  }
});
