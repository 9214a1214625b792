// The diagnostic reporter, added by the web view host to every document when its log is open:
// every 3000 ms from the document's start it posts one line of the page's state, which the host
// writes to its log, e.g.  frames 90, title "Divoz", 1920x1080 at 1.5x, body.saver idle
// A moment without a body posts nothing. Everything sits inside one function, so that nothing
// of it can clash with a page's own globals.
(() => {
  const PERIOD = 3000;

  const report = () => {
    const body = document.body;
    if (!body) return;
    const frames = window.__frames || 0; // 0 until the page has drawn
    window.chrome.webview.postMessage(
      `frames ${frames}, title "${document.title}", ${innerWidth}x${innerHeight}` +
      ` at ${devicePixelRatio}x, body.${body.className}`);
  };

  setInterval(report, PERIOD);
})();
