// The external shim, added by the web view host to every document before any of its scripts:
// window.external.invoke(message) posts the message to the host. Everything sits inside one
// function, so that nothing of it can clash with a page's own globals.
(() => {
  window.external = {
    invoke: (message) => window.chrome.webview.postMessage(message),
  };
})();
