'use strict';
// What the benchmark's own pages share: a program from a vertex and a fragment source, the
// attribute aPos at location 0, compile and link errors on the console.
function program(gl, vs, fs) {
  const p = gl.createProgram();
  for (const [type, src] of [[gl.VERTEX_SHADER, vs], [gl.FRAGMENT_SHADER, fs]]) {
    const s = gl.createShader(type);
    gl.shaderSource(s, src);
    gl.compileShader(s);
    if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) console.error(gl.getShaderInfoLog(s));
    gl.attachShader(p, s);
  }
  gl.bindAttribLocation(p, 0, 'aPos');
  gl.linkProgram(p);
  if (!gl.getProgramParameter(p, gl.LINK_STATUS)) console.error(gl.getProgramInfoLog(p));
  return p;
}

// The page's canvas at w × h pixels and its WebGL 2 context, with no antialiasing, alpha, depth
// or stencil of its own.
function context(w, h) {
  const canvas = document.getElementById('gl');
  canvas.width = w;
  canvas.height = h;
  return canvas.getContext('webgl2', { antialias: false, alpha: false, depth: false, stencil: false });
}
