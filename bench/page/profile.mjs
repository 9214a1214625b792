// Where a held frame of the print spends its cost in software WebGL: the reference copy of the page
// with one piece of its fragment shader taken out at a time (each variant a text edit of the copy),
// every variant's showing frame drawn in the same rounds as the floor, and printed as a multiple
// of the floor. The pictures of the variants are wrong on purpose; only their cost is of interest.
//
// With it, the cost floor of drawing the held print layer by layer (layered.html), whose parts can
// be left out in turn too.
//
//   node bench/page/profile.mjs <page address> [view id, default valley] [variant,...]
//   (LAYERED=depth,shading,unmarked+depth,hidden+full,... adds the layered floor with those parts
//   left out, one page each; 'full' and 'moving' there add work instead: see layered.html)
//   (FRAMES=n frames of each variant a round, default 5; LAYING=1 a frame half laid instead;
//   PICTURES=1 the named variants' pictures against the reference copy's instead of their cost)

import { pathToFileURL } from 'node:url';
import { launch } from '../../tests/page/harness.mjs';
import { REFERENCE, compareView } from '../../tests/page/pictures.mjs';
import { openFloor, routeOwn, timedFrame } from './floor.mjs';

const [pageUrl, view = 'valley', only = ''] = process.argv.slice(2);
const FRAMES = +(process.env.FRAMES || 5);
const LAYING = !!process.env.LAYING; // the frame half laid rather than held
const PICTURES = !!process.env.PICTURES; // the variants' pictures instead of their cost
const SIZE = { width: 1920, height: 1080 };
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[s.length >> 1]; };

// Cuts the text from `from` up to (not including) `to` out of s and puts `by` there.
function cut(s, from, to, by) {
  const a = s.indexOf(from), b = s.indexOf(to, a);
  if (a < 0 || b < 0) throw new Error(`no ${from} .. ${to}`);
  return s.slice(0, a) + by + s.slice(b);
}
function swap(s, from, by) {
  if (!s.includes(from)) throw new Error(`no ${from}`);
  return s.split(from).join(by);
}

// Each variant: what it leaves out, as an edit of the page's source.
export const VARIANTS = {
  full: (s) => s,
  'no baren noise': (s) => swap(s, 'fbm(t / 120.0 + 3.1 * float(i))', '0.5'),
  'no sky unevenness': (s) => swap(s, 'fbm(paper / 170.0)', '0.5'),
  'no cloud': (s) => swap(s, '#ifdef CLOUD', '#ifdef NO_CLOUD'),
  'no stars': (s) => swap(s, '#ifdef STARS', '#ifdef NO_STARS'),
  'ramps constant': (s) => swap(s, 'return textureLod(uRamps,', 'return vec3(0.5); textureLod(uRamps,'),
  'no mist or deep': (s) => swap(swap(s, 'col = mix(col, uMist,', 'col += 0.0 * (uMist,'), 'col = mix(col, uDeep,', 'col += 0.0 * (uDeep,'),
  'inks only from a': (s) => cut(s, '    vec4 b = textureLod(uB', '    acc += (1.0 - A) * al * col;', '    vec3 col = a.rgb;\n'),
  'a only no noise': (s) => swap(swap(cut(s, '    vec4 b = textureLod(uB', '    acc += (1.0 - A) * al * col;', '    vec3 col = a.rgb;\n'),
    'fbm(paper / 170.0)', '0.5'), '#ifdef STARS', '#ifdef NO_STARS'),
  'one layer a only': (s) => swap(cut(s, '    vec4 b = textureLod(uB', '    acc += (1.0 - A) * al * col;', '    vec3 col = a.rgb;\n'),
    'int i0 = int(first), i1 = int(min(covers + 1.0, past));', 'int i0 = int(first), i1 = min(i0 + 1, int(past));'),
  'no range fetch': (s) => swap(cut(s, '  float first = dot(', '  vec3 acc = vec3(0.0);', '  int i0 = 0, i1 = uN;\n'), 'HEIGHTS(6).x', '0.0'),
  // What a frame drawn from printed layers would still pay: per layer the coverage and depth (a)
  // and one more read standing for the printed colour (b), the mist and the deep colour.
  'printed colour read': (s) => cut(s, '    vec4 b = textureLod(uB', '    acc += (1.0 - A) * al * col;',
    '    vec4 b = textureLod(uB, at, 0.0);\n    float tau = a.g;\n    vec3 col = b.rgb;\n' +
    '    col = mix(col, uMist, ss(uHz - uBand.x, uHz - uBand.y, pv.y) * uMistO * clamp((tau - uBand.z) / 0.15, 0.0, 1.0));\n' +
    '    col = mix(col, uDeep, clamp((pv.y - 0.62) / 0.38, 0.0, 1.0) * clamp(1.0 - 2.2 * tau, 0.0, 1.0) * uDeepO);\n'),
  'printed sky flat': (s) => swap(VARIANTS['printed colour read'](s), 'fbm(paper / 170.0)', '0.5'),
  'no mottle noise': (s) => swap(s, 'fbm(paper / 60.0 + 7.3 * float(k))', '0.5'),
  'empty loop no range': (s) => VARIANTS['empty loop'](VARIANTS['no range fetch'](s)),
  'empty loop no noise': (s) => swap(swap(VARIANTS['empty loop'](s), 'fbm(paper / 170.0)', '0.5'), '#ifdef STARS', '#ifdef NO_STARS'),
  'empty no range noise': (s) => swap(swap(VARIANTS['empty loop no range'](s), 'fbm(paper / 170.0)', '0.5'), '#ifdef STARS', '#ifdef NO_STARS'),
  // Today's exact picture drawn layer by layer: each layer (the shader's loop cut to that one)
  // over only the strips of canvas columns where it can show and no nearer layer covers, into an
  // offscreen buffer (colour and opacity, nearest first); then one pass adds the sky, stars,
  // snow and sheet edge under and over what the layers left. No range fetch.
  'layered exact': (s) => layeredExact(s),
  // the same with the layer's uniforms plain values set for each layer's draw, not array entries
  // picked by the layer's index in every pixel
  'layered exact plain': (s) => layeredExact(s, true),
  'empty loop': (s) => cut(s, '  for (int i = i0; i < i1; i++) {', '  // the sky\'s slow wave', '  A = float(i1 - i0) * 0.0;\n'),
};

function layeredExact(s, plain = false) {
  s = layeredLoop(s);
  if (plain) {
    s = swap(swap(swap(s, 'uCrop[i]', 'uLCrop'), 'uPar[i]', 'uLPar'), 'uOx[i]', 'uLOx');
    s = swap(s, '3.1 * float(i)', '3.1 * float(uLayer)');
    s = swap(s, 'uniform float uEdge;\n', 'uniform float uEdge;\nuniform vec4 uLCrop;\nuniform vec3 uLPar;\nuniform float uLOx;\n');
    s = swap(s, "    gl.uniform1i(u('uLayer'), i);\n", "    gl.uniform1i(u('uLayer'), i);\n" +
      "    gl.uniform4fv(u('uLCrop'), st.arr.crop.subarray(4 * i, 4 * i + 4));\n" +
      "    gl.uniform3fv(u('uLPar'), st.arr.par.subarray(3 * i, 3 * i + 3));\n    gl.uniform1f(u('uLOx'), st.arr.ox[i]);\n");
  }
  return s;
}

function layeredLoop(s) {
  s = cut(s, '  int X = int(gl_FragCoord.x);', '  vec3 acc = vec3(0.0);', '  int i0 = max(uLayer, 0), i1 = uLayer < 0 ? 0 : uLayer + 1;\n');
  s = swap(s, 'uniform float uEdge;\n', 'uniform float uEdge;\nuniform int uLayer;\nuniform highp sampler2D uLaid;\n');
  s = swap(s, '  // the sky\'s slow wave shifts whole columns (row 6 of the heights)\n',
    '  if (uLayer >= 0) { o = vec4(acc, A); return; }\n' +
    '  vec4 laid = texelFetch(uLaid, ivec2(gl_FragCoord.xy), 0);\n  acc = laid.rgb; A = laid.a;\n' +
    '  int X = int(gl_FragCoord.x);\n  ivec2 cell = ivec2(X % RANGE_W, 7 * (X / RANGE_W));\n' +
    '  #define HEIGHTS(r) texelFetch(uRange, cell + ivec2(0, r), 0)\n');
  s = swap(s, '      if (map[m + 1] < Infinity) cover[i] = at(map[m + 1]) + pixel;\n',
    '      if (map[m + 1] < Infinity) cover[i] = at(map[m + 1]) + pixel;\n      SHOWN[8 * X + i] = show[i]; COVERS[8 * X + i] = cover[i];\n');
  s = swap(s, 'function layerRanges(st) {', `let SHOWN = new Float64Array(8 * 4096), COVERS = new Float64Array(8 * 4096), laidFb = null, laidTex = null, stripBuf = null;
// Per layer, quads (clip space) over strips of 8 columns, from where it can show to where the
// nearer layers cover.
function strips(st) {
  const { f, v } = st, n = v.layers.length, out = [];
  for (let i = 0; i < n; i++) {
    const q = [];
    for (let X0 = 0; X0 < f.cw; X0 += 8) {
      let top = 1, foot = 0;
      for (let X = X0; X < Math.min(f.cw, X0 + 8); X++) {
        top = Math.min(top, SHOWN[8 * X + i]);
        let c = FAR;
        for (let j = 0; j < i; j++) c = Math.min(c, COVERS[8 * X + j]);
        foot = Math.max(foot, Math.min(1, c));
      }
      top = Math.max(0, top);
      if (top >= foot) continue;
      const x0 = X0 / f.cw * 2 - 1, x1 = Math.min(f.cw, X0 + 8) / f.cw * 2 - 1, y0 = 1 - 2 * top, y1 = 1 - 2 * foot;
      q.push(x0, y0, x1, y0, x0, y1, x1, y0, x1, y1, x0, y1);
    }
    out.push(new Float32Array(q));
  }
  return out;
}
function layerRanges(st) {`);
  s = swap(s, '  gl.uniform1f(u(\'uF\'), v.f);\n  gl.drawArrays(gl.TRIANGLES, 0, 3);\n}', `  gl.uniform1f(u('uF'), v.f);
  if (!laidFb) {
    laidTex = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, laidTex);
    gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, f.cw, f.ch);
    laidFb = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, laidFb);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, laidTex, 0);
    stripBuf = gl.createBuffer();
  }
  const tri = gl.getParameter(gl.ARRAY_BUFFER_BINDING);
  gl.bindFramebuffer(gl.FRAMEBUFFER, laidFb);
  gl.clearColor(0, 0, 0, 0);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.enable(gl.BLEND);
  gl.blendFuncSeparate(gl.ONE_MINUS_DST_ALPHA, gl.ONE, gl.ONE_MINUS_DST_ALPHA, gl.ONE);
  gl.bindBuffer(gl.ARRAY_BUFFER, stripBuf);
  strips(st).forEach((q, i) => {
    if (!q.length) return;
    gl.uniform1i(u('uLayer'), i);
    gl.bufferData(gl.ARRAY_BUFFER, q, gl.STREAM_DRAW);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    gl.drawArrays(gl.TRIANGLES, 0, q.length / 2);
  });
  gl.disable(gl.BLEND);
  gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  gl.bindBuffer(gl.ARRAY_BUFFER, tri);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  gl.activeTexture(gl.TEXTURE7);
  gl.bindTexture(gl.TEXTURE_2D, laidTex);
  gl.uniform1i(u('uLaid'), 7);
  gl.uniform1i(u('uLayer'), -1);
  gl.drawArrays(gl.TRIANGLES, 0, 3);
}`);
  return s;
}

async function openVariant(browser, name) {
  const context = await browser.newContext({ viewport: SIZE });
  const page = await context.newPage();
  const body = VARIANTS[name](REFERENCE.toString());
  await page.route('**/variant-print.html*', (r) => r.fulfill({ body, contentType: 'text/html' }));
  page.on('console', (m) => { if (m.type() === 'error') console.error(`${name}: ${m.text()}`); });
  await page.clock.install({ time: 0 });
  await page.clock.pauseAt(1000);
  await page.goto(`${new URL('/variant-print.html', pageUrl).href}?view=${view}&hold=600`);
  for (let i = 0; !(await page.evaluate(() => typeof phase !== 'undefined' && phase === 'lay' && window.__frames > 0)); i++) {
    if (i > 2000) throw new Error(`${name}: no print of ${view}`);
    await page.clock.runFor(50);
    await page.waitForTimeout(20);
  }
  await page.evaluate((lay) => { paused = true; phase = lay ? 'lay' : 'show'; tPhase = lay ? 0.5 * LAY : 0; }, LAYING);
  page.done = () => context.close();
  return page;
}

// The cost floor of drawing the held print layer by layer (layered.html), at the page's canvas size.
async function openLayered(browser, size, skip = '') {
  const context = await browser.newContext({ viewport: SIZE });
  const page = await context.newPage();
  await routeOwn(page);
  page.on('console', (m) => { if (m.type() === 'error') console.error(`layered: ${m.text()}`); });
  await page.goto(`${new URL('/bench-layered.html', pageUrl).href}?view=${size.id}&w=${size.w}&h=${size.h}&skip=${skip}&full=${+skip.includes('full')}&moving=${+skip.includes('moving')}`);
  await page.waitForFunction(() => ready, null, { timeout: 120000, polling: 100 });
  if (!skip || skip.startsWith('hidden')) {
    const s = await page.evaluate(() => ({ c: stats.colour / (cw * ch), m: stats.mark / (cw * ch) }));
    console.log(`layered${skip ? ' ' + skip : ''}: the layers' strips cover ${s.c.toFixed(2)} canvases, their marks ${s.m.toFixed(2)}`);
  }
  page.done = () => context.close();
  return page;
}

// Run as a script (the variants are also imported, e.g. to see their pictures).
if (import.meta.url === pathToFileURL(process.argv[1]).href) await main();

// A variant's pictures against the reference copy's, at the states the benchmark compares.
async function pictures(browser, name) {
  const body = VARIANTS[name](REFERENCE.toString());
  const route = (page) => page.route('**/variant-print.html*', (r) => r.fulfill({ body, contentType: 'text/html' }));
  const rows = await compareView(browser, new URL('/variant-print.html', pageUrl).href, `view=${view}`, { viewport: { width: 800, height: 500 }, route });
  console.log(`${name}, ${view}, pictures at 800 x 500 against the reference copy${rows.errors.length ? ' (errors: ' + rows.errors.join(' | ') + ')' : ''}:`);
  for (const r of rows) console.log(`  ${r.what.padEnd(26)} ${(100 * r.over2).toFixed(3)} % over 2 levels, worst ${r.worst}, edges +${Math.max(0, r.wider).toFixed(2)} px`);
}

async function main() {
  if (PICTURES) {
    const browser = await launch();
    try { for (const n of only.split(',')) await pictures(browser, n); } finally { await browser.close(); }
    return;
  }
  if (!pageUrl) { console.error('usage: node profile.mjs <page address> [view] [variants]'); process.exit(2); }
  const browser = await launch();
  try {
    const names = only ? only.split(',') : Object.keys(VARIANTS);
    const pages = {};
    for (const n of names) pages[n] = await openVariant(browser, n);
    const size = await pages[names[0]].evaluate(() => ({ w: gl.canvas.width, h: gl.canvas.height, id: views[cur].id }));
    pages.floor = await openFloor(browser, pageUrl, size, SIZE);
    // LAYERED=skip1+skip2,skip3 ... the layered floor with parts left out, one page each
    for (const skip of ['', ...(process.env.LAYERED || '').split(',').filter(Boolean)]) {
      const name = 'layered' + (skip ? ' ' + skip : ' floor');
      pages[name] = await openLayered(browser, size, skip.replace(/\+/g, ','));
      names.push(name);
    }
    const all = [...names, 'floor'];
    const times = Object.fromEntries(all.map((n) => [n, []]));
    for (const n of all) await timedFrame(pages[n]);
    for (let k = 0; k < FRAMES; k++) for (const n of all) times[n].push(await timedFrame(pages[n]));
    const floor = median(times.floor);
    console.log(`${LAYING ? 'half-laid' : 'showing'} frame of ${view}, ${size.w} x ${size.h}, median of ${FRAMES}; floor ${floor.toFixed(1)} ms`);
    for (const n of names) console.log(`  ${n.padEnd(20)} ${median(times[n]).toFixed(1).padStart(7)} ms  ${(median(times[n]) / floor).toFixed(1).padStart(5)} x floor`);
    for (const n of all) await pages[n].done();
  } finally {
    await browser.close();
  }
}
