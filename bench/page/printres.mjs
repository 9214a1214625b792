// How far a held print drawn from layer colours printed once would be from today's picture, by
// the resolution they are printed at. A variant of the reference copy works out the unchanging
// parts of each layer's colour (every ink, the shade from the relief, the strata and the grain,
// as nine numbers a point: see PRINTED) exactly at a grid of RES
// points a block pixel, at the four grid points around the pixel's place in the layer, and blends
// them linearly, as textures printed at that resolution and filtered would give (RES 0: the parts
// at the pixel's own place, which must give today's picture); what moves or depends on the
// pixel's place (coverage, cloud shadow, running water, mist, deep colour), and the key line and
// hairline (straight from the a image's blue), are worked out at the pixel. Compared with the reference copy by the picture measures of the page
// tests, in the held states. Only the picture is of interest here, not the cost.
//
//   node bench/page/printres.mjs <page address> [views, e.g. river,valley,night] [RES list, e.g. 1,2,4]
//   (SIZE=wxh the window, 800x500 by default: the canvas then draws the blocks at their own size)

import { launch } from '../../tests/page/harness.mjs';
import { REFERENCE, STATES, compareView } from '../../tests/page/pictures.mjs';

const [pageUrl, which = 'river,valley,night', resList = '1,2,4'] = process.argv.slice(2);
if (!pageUrl) { console.error('usage: node printres.mjs <page address> [views] [resolutions]'); process.exit(2); }
const [vw, vh] = (process.env.SIZE || '800x500').split('x').map(Number);
const HELD = STATES.filter((s) => s.phase === 'show');

// The layer's colour at one point of its block, split into what a held frame keeps from printing
// once and what it still works out itself: the colour up to the strata with the water flat and the
// shade from the relief alone (C), how it changes with the shade's amount (V, from s0) and with
// the water's colour (kw), and the grain (wb). A view without running water or cloud shadows
// needs C and wb alone, four bytes a point. Written for laid inks; the held states alone are
// compared.
const PRINTED = `
float T[9];
struct Print { vec3 C; vec3 V; float kw; float s0; float wb; };
Print printed(int i, vec2 at, vec2 t, vec4 crop) {
  vec4 a = textureLod(uA, at, 0.0), b = textureLod(uB, at, 0.0), c = textureLod(uC, at, 0.0), d = textureLod(uD, at, 0.0);
  float tau = a.g;
  float water = (crop.w >= 0.5 && crop.w <= 1.5) ? 1.0 : 0.0;
  vec3 col = uBare;
  col = mix(col, ramp(FLAT, tau), T[2]);
  col = mix(col, ramp(TALUS, tau), sh(b.g) * T[3]);
  col = mix(col, ramp(CLIFF, tau), sh(b.r) * T[4]);
  col = mix(col, ramp(VEG, tau), sh(d.r) * T[5]);
  float sn = sh(b.b) * (1.0 - water), wa = sh(b.b) * water;
  col = mix(col, uSnow, sn * T[2]);
  float s0 = sh(dot(c.rgb, uCut));
  float m = max(max(col.r, col.g), max(col.b, 0.001));
  vec3 shade = mix(ramp(SHADE, tau) * (0.62 + 0.38 * col / m), uSnowShade, sn);
  vec3 dS = T[7] * (shade - col);
  float ww = wa * T[6], ws = d.g * 0.6 * T[4];
  Print p;
  p.C = mix(mix(col + s0 * dS, uWater, ww), ramp(CLIFF, tau - 0.22), ws);
  p.V = (1.0 - ws) * (1.0 - ww) * dS;
  p.kw = (1.0 - ws) * ww;
  p.s0 = s0;
  p.wb = 0.032 * ss(0.3, 0.8, fbm(t / 120.0 + 3.1 * float(i)));
  return p;
}
`;

const BODY_FROM = '    vec4 b = textureLod(uB, at, 0.0);';
const BODY_TO = '    col = mix(col, uBare, 0.032 * ss(0.3, 0.8, fbm(t / 120.0 + 3.1 * float(i))));\n';

// The reference page drawing each layer from its printed parts, blended from the four grid points
// around the pixel's place (clamped into the band, as a texture of the band's own would be), and
// finished at the pixel with what moves or depends on the pixel's place (the cloud shadow, the
// running water, the mist and the deep colour) and with the key line and hairline.
function variant(res) {
  let s = REFERENCE.toString();
  const a = s.indexOf(BODY_FROM), b = s.indexOf(BODY_TO) + BODY_TO.length;
  if (a < 0 || b < BODY_TO.length) throw new Error('the layer body was not found');
  const R = res.toFixed(1);
  const draw = `    // grid points on the texel centres and RES - 1 points evenly between each two: the
    // blocks' own values, between which their filtering is linear, are printed exactly
    vec2 q = (at * uAtlas - 0.5) * ${R}, q0 = floor(q), fq = q - q0;
    vec2 lo = vec2(uOx[i], crop.z) + 0.5, hi = vec2(uOx[i] + uTex.x, crop.z + crop.y) - 0.5;
    Print pr = Print(vec3(0.0), vec3(0.0), 0.0, 0.0, 0.0);
    for (int n = 0; n < 4; n++) {
      vec2 o2 = vec2(float(n & 1), float(n >> 1));
      vec2 sat = ${res ? `clamp(0.5 + (q0 + o2) / ${R}, lo, hi)` : 'at * uAtlas'};
      vec2 w2 = mix(1.0 - fq, fq, o2);
      float w = w2.x * w2.y;
      Print g = printed(i, sat / uAtlas, t + sat - at * uAtlas, crop);
      pr.C += w * g.C; pr.V += w * g.V; pr.kw += w * g.kw; pr.s0 += w * g.s0; pr.wb += w * g.wb;
    }
    float tau = a.g;
    float land = crop.w <= 1.5 ? 1.0 : 0.0;
    float s = pr.s0;
#ifdef CLOUD
    if (uFx.y > 0.0 && land > 0.5) {
      float lx = clamp(tau, 0.0, 0.9999) * 4.0;
      int li = int(floor(lx));
      float dist = exp(mix(uTone[li], uTone[li + 1], lx - float(li)));
      vec2 gp = vec2((t.x - uVP.x) * dist / uF, dist) / 2600.0 + vec2(0.012, 0.004) * uTime;
      s = max(s, ss(0.56, 0.6, fbm(gp)) * uFx.y * ss(0.12, 0.3, tau) * ss(0.86, 0.7, tau));
    }
#endif
    vec3 dw = vec3(0.0);
#ifdef RUN
    if (uFx.x > 0.0 && pr.kw > 0.0) {
      float wide = mix(1.0, 0.25, tau);
      float r = vnoise(vec2((t.x + 26.0 * wide * uFx.x * uTime) / (46.0 * wide), t.y / (2.6 * wide)));
      vec3 w = mix(uWater, uSnow, ss(0.8, 0.86, r) * 0.55);
      dw = mix(w, 0.82 * w, ss(0.2, 0.14, r) * 0.5) - uWater;
    }
#endif
    vec3 col = pr.C + (s - pr.s0) * pr.V + pr.kw * dw;
    col = mix(col, uMist, ss(uHz - uBand.x, uHz - uBand.y, pv.y) * uMistO * clamp((tau - uBand.z) / 0.15, 0.0, 1.0) * T[8] * land);
    col = mix(col, uDeep, clamp((pv.y - 0.62) / 0.38, 0.0, 1.0) * clamp(1.0 - 2.2 * tau, 0.0, 1.0) * uDeepO * T[8]);
    col = mix(col, ramp(KEY, tau), clamp((a.b - 0.502) * 2.01, 0.0, 1.0) * T[1]);
    col = mix(col, uBare, clamp((0.502 - a.b) * 1.99, 0.0, 1.0) * 0.5);
    col = mix(col, uBare, pr.wb);
`;
  s = s.slice(0, a) + draw + s.slice(b);
  s = s.replace('void main() {\n  vec2 paper', PRINTED + 'void main() {\n  vec2 paper');
  s = s.replace('  float T[9];\n  for (int k = 0; k < 9; k++) T[k]', '  for (int k = 0; k < 9; k++) T[k]');
  return s;
}

const browser = await launch();
try {
  console.log(`held states against the reference copy, window ${vw} x ${vh} (pixels > 2 levels off, worst level, edge widening):`);
  for (const res of resList.split(',').map(Number)) {
    const body = variant(res);
    const route = (page) => page.route('**/printed-print.html*', (r) => r.fulfill({ body, contentType: 'text/html' }));
    for (const view of which.split(',')) {
      const rows = await compareView(browser, new URL('/printed-print.html', pageUrl).href, `view=${view}`,
        { viewport: { width: vw, height: vh }, route, states: HELD });
      if (rows.errors.length) console.log(`  errors: ${rows.errors.join(' | ')}`);
      const top = (k) => Math.max(...rows.map((r) => r[k]));
      console.log(`  ${res} a block pixel, ${view.padEnd(8)} ${(100 * top('over2')).toFixed(2)} %, worst ${top('worst')}, edges +${top('wider').toFixed(2)} px` +
        `  (${rows.map((r) => `${r.what}: ${(100 * r.over2).toFixed(2)} %/${r.worst}`).join(', ')})`);
    }
  }
} finally {
  await browser.close();
}
