'use strict';
// The page around the saver: its address, the start screen, full screen, the animation frames that pace
// it and the input that ends it. mirte.js (the saver, built to WebAssembly) loads after this file.

var Module = (function () {
  const canvas = document.getElementById('saver');
  const startScreen = document.getElementById('start');
  const message = document.getElementById('message');
  const context = canvas.getContext('2d', { alpha: false });
  let fixedScale = 0;  // 0: from the device pixel ratio
  let scale = 1;
  let kiosk = false;
  let running = false;
  let starting = false;
  let due = 0;
  let module = null;

  function showMessage(text) {
    running = false;
    canvas.style.display = 'none';
    startScreen.hidden = true;
    message.textContent = text;
    message.hidden = false;
  }

  // The canvas in saver pixels, each shown as a scale x scale block of device pixels (the last partial
  // row and column cut off by the window's edge). Returns its size.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    scale = fixedScale || Math.max(1, Math.round(ratio));
    const width = Math.max(1, Math.ceil(Math.round(window.innerWidth * ratio) / scale));
    const height = Math.max(1, Math.ceil(Math.round(window.innerHeight * ratio) / scale));
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    canvas.style.width = (width * scale) / ratio + 'px';
    canvas.style.height = (height * scale) / ratio + 'px';
    return [width, height];
  }

  // The animation frames around the time a frame is due, and nothing between: a timer wakes the page
  // shortly before then. A hidden tab gets no animation frames, so its saver waits without cost.
  const kEarly = 25;  // ms: more than a display refresh, so that no due frame is a refresh late
  let timer = 0;
  function step(now) {
    if (!running) return;
    if (now >= due) due = module._mirte_web_tick(now);
    const wait = due - performance.now() - kEarly;
    if (wait > 0) {
      timer = setTimeout(() => {
        timer = 0;
        if (running) requestAnimationFrame(step);
      }, wait);
    } else {
      requestAnimationFrame(step);
    }
  }

  function begin() {
    starting = false;
    const [width, height] = fit();
    message.hidden = true;
    startScreen.hidden = true;
    canvas.style.display = 'block';
    module._mirte_web_start(width, height);
    running = true;
    due = 0;
    requestAnimationFrame(step);
  }

  function end() {
    running = false;
    clearTimeout(timer);
    module._mirte_web_stop();
    canvas.style.display = 'none';
    startScreen.hidden = false;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  }

  // A click or key on the start screen: full screen, then the saver at the full screen's size. Where the
  // browser refuses full screen (a frame without the permission), the saver runs in the page.
  function startFromInput(event) {
    if (!module || running || starting || kiosk || !message.hidden) return;
    event.preventDefault();
    starting = true;
    const root = document.documentElement;
    if (root.requestFullscreen) {
      root.requestFullscreen().then(begin, begin);
    } else {
      begin();
    }
  }

  // Input while the saver runs goes to its exit rules, in saver pixels.
  function input(kind, event) {
    if (!running || kiosk) return false;
    const ratio = window.devicePixelRatio || 1;
    const x = Math.floor((event.clientX || 0) * ratio / scale);
    const y = Math.floor((event.clientY || 0) * ratio / scale);
    if (module._mirte_web_input(kind, x, y)) end();
    return true;
  }

  window.addEventListener('keydown', (event) => {
    if (input(0, event)) event.preventDefault();
    else startFromInput(event);
  });
  window.addEventListener('mousedown', (event) => {
    if (!input(1, event)) startFromInput(event);
  });
  window.addEventListener('mousemove', (event) => input(2, event));
  window.addEventListener('resize', () => {
    if (!running) return;
    const [width, height] = fit();
    module._mirte_web_resize(width, height);
  });
  // Leaving full screen by the browser's own means (Esc) ends the saver too.
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && running && !kiosk) end();
  });

  return {
    // Areas (left, top, width, height) of the saver's RGBA picture onto the canvas; none: all of it.
    mirtePresent(rgba, width, height, rects, count) {
      const heap = module.HEAPU8.buffer;
      const image = new ImageData(new Uint8ClampedArray(heap, rgba, width * height * 4), width, height);
      if (count === 0) {
        context.putImageData(image, 0, 0);
        return;
      }
      const areas = new Int32Array(heap, rects, count * 4);
      for (let i = 0; i < count * 4; i += 4)
        context.putImageData(image, 0, 0, areas[i], areas[i + 1], areas[i + 2], areas[i + 3]);
    },
    mirteError: showMessage,
    onRuntimeInitialized() {
      module = this;
      for (const [name, value] of new URLSearchParams(window.location.search))
        module.ccall('mirte_web_parameter', null, ['string', 'string'], [name, value]);
      const error = module.UTF8ToString(module._mirte_web_check());
      if (error) {
        showMessage(error);
        return;
      }
      fixedScale = module._mirte_web_scale();
      kiosk = module._mirte_web_kiosk() === 1;
      if (kiosk) begin();
      else startScreen.hidden = false;
    },
  };
})();
