'use strict';
// The page around the saver: its address, the start screen (the preview and the settings dialog, both
// made by the saver's own code), full screen, the animation frames that pace the saver and the input that
// ends it. mirte.js (the saver, built to WebAssembly) loads after this file.

var Module = (function () {
  const saverCanvas = document.getElementById('saver');
  const previewCanvas = document.getElementById('preview');
  const startScreen = document.getElementById('start');
  const dialogElement = document.getElementById('dialog');
  const message = document.getElementById('message');
  const kSaverWindow = 1;  // the canvases' windows, as canvas_platform.h numbers them
  const kPreviewWindow = 2;
  const kPreviewSize = [152, 112];  // the window the start screen lends the preview, in CSS pixels
  const canvases = new Map([[kSaverWindow, saverCanvas], [kPreviewWindow, previewCanvas]]);
  const contexts = new Map();
  let module = null;
  let page = 0;      // the saver's Page, for every call into it
  let platform = 0;  // its canvases
  let dialog = 0;    // the settings dialog's logic, once the start screen shows
  let fixedScale = 0;  // 0: from the device pixel ratio
  let scale = 1;
  let kiosk = false;
  let running = false;
  let starting = false;
  let timer = 0;
  let frame = 0;
  let pointer = null;      // where the pointer was last seen, in CSS pixels of the page
  const held = new Set();  // buttons pressed while the saver ran: the rest of each press is the saver's too

  function showMessage(text) {
    running = false;
    saverCanvas.style.display = 'none';
    startScreen.hidden = true;
    message.textContent = text;
    message.hidden = false;
  }

  if (location.protocol === 'file:') {
    // A browser loads no WebAssembly from a file: say how to serve the folder instead of staying black.
    const folder = decodeURIComponent(location.pathname.replace(/\/[^/]*$/, '')) || '.';
    showMessage(`mirte: this page needs a web server, not a file: run python3 -m http.server --bind 127.0.0.1 8000 -d '${folder}' and open http://127.0.0.1:8000/`);
  }

  function context(which) {
    if (!contexts.has(which)) contexts.set(which, canvases.get(which).getContext('2d', { alpha: false }));
    return contexts.get(which);
  }

  // A canvas in saver pixels for a CSS size, each pixel shown as a scale x scale block of device pixels (the
  // last partial row and column cut off by the edge). Returns its size.
  function fit(canvas, cssWidth, cssHeight) {
    const ratio = window.devicePixelRatio || 1;
    scale = fixedScale || Math.max(1, Math.round(ratio));
    const width = Math.max(1, Math.ceil(Math.round(cssWidth * ratio) / scale));
    const height = Math.max(1, Math.ceil(Math.round(cssHeight * ratio) / scale));
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    canvas.style.width = (width * scale) / ratio + 'px';
    canvas.style.height = (height * scale) / ratio + 'px';
    module._mirte_canvas_size(platform, canvas === saverCanvas ? kSaverWindow : kPreviewWindow, width, height);
    return [width, height];
  }

  // A browser event for the saver's window, at the event's place in saver pixels. Ends the run when the
  // saver closes.
  function toSaver(type, event, code = 0) {
    const ratio = window.devicePixelRatio || 1;
    const x = Math.floor((event.clientX || 0) * ratio / scale);
    const y = Math.floor((event.clientY || 0) * ratio / scale);
    module.ccall('mirte_canvas_event', 'number', ['number', 'number', 'string', 'number', 'number', 'number'],
      [platform, kSaverWindow, type, x, y, code]);
    if (module._mirte_web_finished(page)) end();
  }

  // The saver sleeps until its next step is due and takes it at the next animation frame; a hidden tab
  // gets no animation frames, so its saver waits without cost.
  function step() {
    frame = 0;
    if (!running) return;
    const wait = module._mirte_web_step(page);
    if (module._mirte_web_finished(page)) {
      end();
      return;
    }
    if (wait < 0) return;
    timer = setTimeout(() => {
      timer = 0;
      if (running) frame = requestAnimationFrame(step);
    }, wait);
  }

  function begin() {
    starting = false;
    fit(saverCanvas, window.innerWidth, window.innerHeight);
    message.hidden = true;
    startScreen.hidden = true;
    saverCanvas.style.display = 'block';
    const error = module.UTF8ToString(module._mirte_web_start(page));
    if (error) {
      showMessage(error);
      return;
    }
    running = true;
    // Keys go to the saver in a frame too, where the click that started it gave no focus.
    window.focus();
    saverCanvas.focus({ preventScroll: true });
    // The pointer's arrival: where it rests is the saver's first pointer position.
    if (pointer && !kiosk) toSaver('mousemove', pointer);
    frame = requestAnimationFrame(step);
  }

  function end() {
    if (!running) return;
    running = false;
    clearTimeout(timer);
    cancelAnimationFrame(frame);
    module._mirte_web_stop(page);
    saverCanvas.style.display = 'none';
    startScreen.hidden = false;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  }

  // Full screen, then the saver at the full screen's size. Where the browser refuses full screen (a frame
  // without the permission), the saver runs in the page.
  function start() {
    if (starting || running || kiosk || !message.hidden || !dialog) return;
    starting = true;
    const root = document.documentElement;
    if (root.requestFullscreen) {
      root.requestFullscreen().then(begin, begin);
    } else {
      begin();
    }
  }

  // Keys a focused control of the dialog takes for itself; any other key starts the saver.
  const kControlKeys = new Set(['Tab', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End', 'PageUp',
    'PageDown', ' ', 'Enter']);

  window.addEventListener('keydown', (event) => {
    if (running) {
      if (!kiosk) {
        event.preventDefault();
        toSaver('keydown', {}, event.keyCode);
      }
      return;
    }
    if (startScreen.hidden) return;
    if (dialogElement.contains(event.target) && kControlKeys.has(event.key)) return;
    event.preventDefault();
    start();
  });
  window.addEventListener('mousedown', (event) => {
    pointer = { clientX: event.clientX, clientY: event.clientY };
    if (running) {
      if (kiosk) return;
      // Any button, and nothing else of the press: no back or forward, no menu, no paste.
      event.preventDefault();
      held.add(event.button);
      toSaver('mousedown', event, event.button);
      return;
    }
    if (startScreen.hidden || event.button !== 0 || dialogElement.contains(event.target)) return;
    event.preventDefault();
    start();
  });
  window.addEventListener('mouseup', (event) => {
    if (!held.has(event.button)) return;
    event.preventDefault();
    // The click, auxclick or context menu that follows belongs to the same press.
    setTimeout(() => held.delete(event.button), 0);
  });
  for (const type of ['click', 'auxclick', 'contextmenu']) {
    window.addEventListener(type, (event) => {
      if (running || held.has(event.button)) event.preventDefault();
    });
  }
  for (const type of ['mousemove', 'mouseover']) {
    window.addEventListener(type, (event) => {
      pointer = { clientX: event.clientX, clientY: event.clientY };
      if (running && !kiosk) toSaver(type, event);
    });
  }
  window.addEventListener('resize', () => {
    if (running) fit(saverCanvas, window.innerWidth, window.innerHeight);
  });
  // Leaving full screen by the browser's own means (Esc) closes the saver too.
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && running && !kiosk) toSaver('fullscreenexit', {});
  });

  // The settings dialog, made of the page's elements as the dialog's layout table says (page_dialog.cpp
  // calls these while it opens), its controls' input handed to the dialog's logic.
  const controls = new Map();
  let client = null;
  const call = (name, types, values) => module.ccall(name, null, types, values);
  const scroll = (name, move, value) =>
    call('mirte_dialog_scroll', ['number', 'string', 'string', 'number'], [dialog, name, move, value]);
  const click = (name, index) => call('mirte_dialog_click', ['number', 'string', 'number'], [dialog, name, index]);
  const colour = (rgb) => '#' + rgb.toString(16).padStart(6, '0');
  function place(element, c) {
    Object.assign(element.style, { left: c.left + 'px', top: c.top + 'px' });
    if (c.width !== undefined) Object.assign(element.style, { width: c.width + 'px', height: c.height + 'px' });
  }
  function font(element, c) {
    Object.assign(element.style, { fontSize: c.size + 'px', fontWeight: c.bold ? 'bold' : 'normal',
      textDecoration: c.underline ? 'underline' : 'none', color: colour(c.colour) });
  }
  // Scroll bar keys as the dialog's scroll bars move: a line or a page of one, or an end.
  const kScrollKeys = { ArrowLeft: ['line', -1], ArrowUp: ['line', -1], ArrowRight: ['line', 1],
    ArrowDown: ['line', 1], PageUp: ['page', -1], PageDown: ['page', 1], Home: ['min', 0], End: ['max', 0] };
  const dialogBuilder = {
    window(caption, width, height, face, size, rgb) {
      dialogElement.replaceChildren();
      const title = document.createElement('div');
      title.className = 'caption';
      title.textContent = caption;
      client = document.createElement('div');
      client.className = 'client';
      Object.assign(client.style, { width: width + 'px', height: height + 'px', fontFamily: `"${face}", sans-serif`,
        fontSize: size + 'px', color: colour(rgb) });
      dialogElement.append(title, client);
      dialogElement.setAttribute('aria-label', caption);
      dialogElement.addEventListener('focusin', (event) => {
        if (dialog && !dialogElement.contains(event.relatedTarget)) module._mirte_dialog_activated(dialog);
      });
    },
    control(c) {
      let element;
      // Labels size themselves to their text: only their corner is placed.
      const labelBox = { left: c.left, top: c.top };
      switch (c.kind) {
        case 'button':
          element = document.createElement('button');
          element.textContent = c.caption;
          place(element, c);
          element.addEventListener('click', () => click(c.name, 0));
          break;
        case 'scroll_bar':
          element = document.createElement('input');
          element.type = 'range';
          element.step = 1;
          place(element, c);
          element.addEventListener('input', () => scroll(c.name, 'drag', Number(element.value)));
          element.addEventListener('keydown', (event) => {
            const move = kScrollKeys[event.key];
            if (!move) return;
            event.preventDefault();
            scroll(c.name, move[0], move[1]);
          });
          break;
        case 'radio_group': {
          element = document.createElement('fieldset');
          const legend = document.createElement('legend');
          legend.textContent = c.caption;
          element.append(legend);
          place(element, c);
          break;
        }
        case 'link_label':
          element = document.createElement('a');
          element.href = c.caption;
          element.target = '_blank';
          element.rel = 'noopener';
          element.textContent = c.caption;
          place(element, labelBox);
          element.addEventListener('click', (event) => {
            event.preventDefault();
            click(c.name, 0);
          });
          break;
        case 'image':
          element = document.createElement('canvas');
          element.width = c.width;
          element.height = c.height;
          place(element, c);
          break;
        default:
          element = document.createElement('span');
          element.textContent = c.caption;
          place(element, labelBox);
      }
      element.dataset.name = c.name;
      if (c.kind !== 'image') font(element, c);
      element.tabIndex = c.tabOrder >= 0 ? c.tabOrder + 1 : -1;
      if (c.kind === 'label' || c.kind === 'image') element.removeAttribute('tabindex');
      controls.set(c.name, { ...c, element });
      client.append(element);
    },
    range(name, min, max, position) {
      const bar = controls.get(name).element;
      bar.min = min;
      bar.max = max;
      bar.value = position;
    },
    item(group, index, left, top, width, height, caption) {
      const c = controls.get(group);
      const label = document.createElement('label');
      const radio = document.createElement('input');
      radio.type = 'radio';
      radio.name = group;
      radio.tabIndex = c.tabOrder + 1;
      radio.addEventListener('change', () => click(group, index));
      label.append(radio, caption);
      place(label, { left, top, width, height });
      font(label, c);
      client.append(label);
      (c.items = c.items || []).push(radio);
    },
    selected(group, index) {
      controls.get(group).items.forEach((radio, i) => { radio.checked = i === index; });
    },
    picture(name, rgba, width, height) {
      controls.get(name).element.getContext('2d').putImageData(new ImageData(rgba, width, height), 0, 0);
    },
    text(name, text) {
      controls.get(name).element.textContent = text;
    },
  };

  function showStartScreen() {
    fit(previewCanvas, kPreviewSize[0], kPreviewSize[1]);
    startScreen.hidden = false;
    dialog = module._mirte_web_start_screen(page);
  }

  return {
    // Areas (left, top, width, height) of a window's RGBA picture onto its canvas; none: all of it.
    mirtePresent(which, rgba, width, height, rects, count) {
      const heap = module.HEAPU8.buffer;
      const image = new ImageData(new Uint8ClampedArray(heap, rgba, width * height * 4), width, height);
      const target = context(which);
      if (count === 0) {
        target.putImageData(image, 0, 0);
        return;
      }
      const areas = new Int32Array(heap, rects, count * 4);
      for (let i = 0; i < count * 4; i += 4)
        target.putImageData(image, 0, 0, areas[i], areas[i + 1], areas[i + 2], areas[i + 3]);
    },
    mirteErrorBox(text) {
      window.alert(text);
    },
    mirteDialog: dialogBuilder,
    onRuntimeInitialized() {
      module = this;
      if (location.protocol === 'file:') return;
      page = module.ccall('mirte_web_open', 'number', ['string'], [location.search.replace(/^\?/, '')]);
      const error = module.UTF8ToString(module._mirte_web_error(page));
      if (error) {
        showMessage(error);
        return;
      }
      platform = module._mirte_web_platform(page);
      fixedScale = module._mirte_web_scale(page);
      kiosk = module._mirte_web_kiosk(page) === 1;
      if (kiosk) begin();
      else showStartScreen();
    },
  };
})();
