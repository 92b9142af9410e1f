// The page in Chromium headless: its first frames equal mirte-render's, its frame period, the start screen
// (the preview, the settings dialog from the layout table, what it keeps in the browser's storage, the
// link, what starts the saver and with which settings), the exit rules on the start screen's full screen,
// in a frame and in kiosk mode, the messages for bad addresses, and the page opened from a file.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { accessSync, constants } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, readPng, renderFrame, serve } from './browser.mjs';

const site = process.env.MIRTE_SITE;
const render = process.env.MIRTE_RENDER;
const chromium = process.env.MIRTE_CHROMIUM || '/usr/bin/chromium';
const kWindow = { width: 480, height: 320 };
const kItem = 'MIRTE03.INI';  // the settings file's name, the storage item's
const starts = '__mirte.fullscreens';  // the saver's starts, each a request for full screen

// Installed before the page's own scripts (in every frame): records each animation frame that drew on the
// saver's canvas (its time) and, for the frame numbers in `keep`, the canvas's pixels as base64 RGB; and
// counts the requests for full screen, each of which is a start.
function capture(keep = []) {
  return `(() => {
    const record = { frames: [], keep: new Set(${JSON.stringify(keep)}), fullscreens: 0 };
    window.__mirte = record;
    const fullscreen = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (...args) { ++record.fullscreens; return fullscreen.apply(this, args); };
    let puts = 0;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      if (this.canvas.id === 'saver') ++puts;
      return put.apply(this, args);
    };
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => raf((time) => {
      const before = puts;
      callback(time);
      if (puts === before) return;
      const frame = { time };
      if (record.keep.has(record.frames.length + 1)) {
        const canvas = document.getElementById('saver');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let text = '';
        for (let i = 0; i < data.length; i += 4) text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
        Object.assign(frame, { width: canvas.width, height: canvas.height, rgb: btoa(text) });
      }
      record.frames.push(frame);
    });
  })()`;
}

const frameCount = '(window.__mirte ? __mirte.frames.length : -1)';
const state = `({ frames: ${frameCount}, start: !document.getElementById('start').hidden,
  canvas: getComputedStyle(document.getElementById('saver')).display,
  fullscreen: !!document.fullscreenElement, message: document.getElementById('message').textContent })`;
const startShown = `!document.getElementById('start').hidden && !!document.querySelector('#dialog button')`;

let server;
let browser;
before(async () => {
  assert.ok(site, 'MIRTE_SITE: the built site folder');
  assert.ok(render, 'MIRTE_RENDER: mirte-render of the linux preset');
  try {
    accessSync(render, constants.X_OK);
  } catch {
    assert.fail(`${render} is not there: build the linux preset first (cmake --build --preset linux)`);
  }
  server = await serve(site);
  browser = await launch(chromium, kWindow);
});
after(async () => {
  await browser?.close();
  server?.close();
});

// A new tab on the page with `query`. The origin's storage is emptied first, or holds `storage` as the
// settings file's text; `script` runs before the page's own, after the recorder.
async function open(query, { keep = [], metrics, storage = null, script = '' } = {}) {
  const page = await browser.page();
  if (metrics) {
    await page.command('Emulation.setDeviceMetricsOverride', { mobile: false, ...metrics });
  }
  await page.goto(`${server.url}storage-of-this-origin`);
  await page.until(`document.readyState === 'complete'`, 'a blank page of the origin');
  await page.eval(`localStorage.clear(); ${storage === null ? '' : `localStorage.setItem('${kItem}', ${JSON.stringify(storage)})`}`);
  await page.goto(`${server.url}?${query}`, capture(keep) + ';' + script);
  return page;
}

// Where two RGB pictures first differ, for the failure message.
function firstDifference(a, b, width) {
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
      const p = i / 3;
      return `(${p % width}, ${Math.floor(p / width)}): page ${[...a.subarray(i, i + 3)]}, ` +
        `mirte-render ${[...b.subarray(i, i + 3)]}`;
    }
  }
  return 'none';
}

// Frame n the page showed (kept by the recorder) equals mirte-render's for these settings.
async function assertFrame(page, n, settings) {
  const [frame] = await page.eval(`__mirte.frames.slice(${n - 1}, ${n})`);
  assert.ok(frame?.rgb, `frame ${n} was not kept`);
  const expected = renderFrame(render, { width: frame.width, height: frame.height, ...settings, n });
  const shown = Buffer.from(frame.rgb, 'base64');
  assert.ok(shown.equals(expected.rgb), `frame ${n} differs from mirte-render's for ${JSON.stringify(settings)}; ` +
    `first difference at ${firstDifference(shown, expected.rgb, frame.width)}`);
}

describe('the first frames equal mirte-render\'s', () => {
  const kBackgrounds = { star: 0, black: 1 };
  // Sizes in CSS pixels; with a device pixel ratio the saver's size is the device pixels over the scale.
  const cases = [
    { width: 320, height: 200, background: 'star', count: 15, seed: 7, frames: [1, 2, 3, 30] },
    { width: 257, height: 131, background: 'black', count: 1, seed: 3, frames: [1, 2, 3] },
    { width: 400, height: 300, background: 'black', count: 50, seed: 11, frames: [1, 2, 30] },
    // Odd sizes at scale 2: the last partial saver pixel is cut.
    { width: 301, height: 203, background: 'star', count: 15, seed: 5, scale: '2', frames: [1, 2],
      expect: { width: 151, height: 102 } },
    // scale=auto follows a device pixel ratio of 2 (a CSS pixel is a saver pixel), and of 1.5 (rounds to 2).
    { width: 200, height: 150, ratio: 2, background: 'star', count: 15, seed: 9, scale: 'auto', frames: [1, 2],
      expect: { width: 200, height: 150 } },
    { width: 200, height: 150, ratio: 1.5, background: 'black', count: 20, seed: 9, scale: 'auto', frames: [1],
      expect: { width: 150, height: 113 } },
    // A negative seed, as mirte-render takes it.
    { width: 160, height: 120, background: 'star', count: 15, seed: -1, frames: [1, 2] },
  ];
  for (const c of cases) {
    const scaleText = c.scale ? `, scale ${c.scale}` : '';
    test(`${c.width} x ${c.height} at ratio ${c.ratio || 1}${scaleText}, ${c.background}, ${c.count} chicks, seed ${c.seed}`, async () => {
      const query = `kiosk=1&speed=50&count=${c.count}&background=${c.background}&seed=${c.seed}` +
        (c.scale ? `&scale=${c.scale}` : '');
      const page = await open(query, {
        keep: c.frames,
        metrics: { width: c.width, height: c.height, deviceScaleFactor: c.ratio || 1 },
      });
      try {
        const last = Math.max(...c.frames);
        await page.until(`${frameCount} >= ${last}`, `frame ${last}`, state);
        const size = c.expect || { width: c.width, height: c.height };
        for (const n of c.frames) {
          assert.deepEqual(await page.eval(`[__mirte.frames[${n - 1}].width, __mirte.frames[${n - 1}].height]`),
            [size.width, size.height], `frame ${n}'s size`);
          await assertFrame(page, n, { background: kBackgrounds[c.background], count: c.count, seed: c.seed });
        }
      } finally {
        await page.close();
      }
    });
  }
});

test('frames come at the frame period', async () => {
  const page = await open('kiosk=1&speed=100&count=15&background=star');
  try {
    await page.until(`${frameCount} >= 21`, '21 frames', state, 30);
    const times = await page.eval('__mirte.frames.slice(0, 21).map((f) => f.time)');
    const mean = (times[20] - times[0]) / 20;
    assert.ok(mean >= 95 && mean <= 110, `mean period ${mean.toFixed(1)} ms, expected 100 ms; frame times ${times}`);
    // Each frame is due a period after the one before was due, and the first was due when it came.
    assert.ok(times[1] - times[0] >= 99.5, `the second frame ${times[1] - times[0]} ms after the first`);
  } finally {
    await page.close();
  }
});

// The box of a dialog control's element, in page coordinates, and its middle.
async function boxOf(page, selector) {
  const box = await page.eval(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height }; })()`);
  return { ...box, x: box.left + box.width / 2, y: box.top + box.height / 2 };
}
const control = (name) => `#dialog [data-name="${name}"]`;
const dialogState = `(() => {
  const bar = (name) => Number(document.querySelector('#dialog [data-name="' + name + '"]').value);
  return { speed: bar('speed_bar'), count: bar('count_bar'), label: document.querySelector('#dialog [data-name="count_label"]').textContent,
    background: [...document.querySelectorAll('#dialog input[type=radio]')].findIndex((r) => r.checked) };
})()`;
const kept = `localStorage.getItem('${kItem}')`;

describe('the start screen', () => {
  test('shows the preview\'s picture, centred as the desktop preview centres it', async () => {
    const page = await open('');
    try {
      await page.until(startShown, 'the start screen', state);
      const preview = await page.eval(`(() => { const c = document.getElementById('preview');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let text = ''; for (let i = 0; i < d.length; i += 4) text += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
        return { width: c.width, height: c.height, rgb: btoa(text) }; })()`);
      assert.deepEqual([preview.width, preview.height], [152, 112]);
      const folder = mkdtempSync(join(tmpdir(), 'mirte-preview-'));
      let picture;
      try {
        execFileSync(render, ['preview', join(folder, 'preview.png')]);
        picture = readPng(join(folder, 'preview.png'));
      } finally {
        rmSync(folder, { recursive: true, force: true });
      }
      // A window of 152 x 112 has the picture at (44, 24), black all round.
      const expected = Buffer.alloc(152 * 112 * 3);
      for (let y = 0; y < 64; ++y) picture.rgb.copy(expected, ((24 + y) * 152 + 44) * 3, y * 64 * 3, (y + 1) * 64 * 3);
      const shown = Buffer.from(preview.rgb, 'base64');
      assert.ok(shown.equals(expected), `the preview differs; first difference at ${firstDifference(shown, expected, 152)}`);
    } finally {
      await page.close();
    }
  });

  test('the dialog is drawn from the layout table, with the dialog\'s defaults when nothing is kept', async () => {
    const page = await open('');
    try {
      await page.until(startShown, 'the start screen', state);
      assert.equal(await page.eval(`document.querySelector('#dialog .caption').textContent`), 'ミルテの設定');
      assert.deepEqual(await page.eval(`(() => { const c = document.querySelector('#dialog .client'); return [c.offsetWidth, c.offsetHeight]; })()`),
        [351, 248], 'the client area');
      // Boxes as the table places them (labels: their corner, since they size themselves to their text).
      const cases = [
        { name: 'ok_button', box: [272, 8, 65, 33], text: 'O K' },
        { name: 'speed_bar', box: [19, 83, 166, 15], range: [50, 300] },
        { name: 'count_bar', box: [19, 139, 166, 15], range: [1, 50] },
        { name: 'background_group', box: [224, 56, 105, 97], text: '背景' },
        { name: 'speed_caption', corner: [70, 58], text: '動作速度' },
        { name: 'fast_label', corner: [13, 60], text: '速い' },
        { name: 'slow_label', corner: [168, 60], text: '遅い' },
        { name: 'count_caption', corner: [70, 116], text: 'ひよこの数' },
        { name: 'count_label', corner: [195, 139], text: '15' },
        { name: 'version_label', corner: [171, 31], text: 'ver 1.2  2000' },
        { name: 'link_label', corner: [72, 208], text: 'http://mirte.invalid/' },
        { name: 'icon', box: [8, 5, 32, 32] },
      ];
      for (const c of cases) {
        const shown = await page.eval(`(() => { const e = document.querySelector(${JSON.stringify(control(c.name))});
          return { box: [e.offsetLeft, e.offsetTop, e.offsetWidth, e.offsetHeight], text: e.textContent,
            range: e.type === 'range' ? [Number(e.min), Number(e.max)] : null }; })()`);
        if (c.box) assert.deepEqual(shown.box, c.box, `${c.name}'s box`);
        if (c.corner) assert.deepEqual(shown.box.slice(0, 2), c.corner, `${c.name}'s corner`);
        if (c.text) assert.equal(shown.text, c.text, `${c.name}'s text`);
        if (c.range) assert.deepEqual(shown.range, c.range, `${c.name}'s range`);
      }
      assert.deepEqual(await page.eval(`[...document.querySelectorAll('#dialog label')].map((l) => l.textContent)`),
        ['星空', '黒', 'デスクトップ']);
      assert.deepEqual(await page.eval(dialogState), { speed: 170, count: 15, label: '15', background: 0 });
      assert.equal(await page.eval(kept), null, 'nothing kept before O K');
    } finally {
      await page.close();
    }
  });

  test('the count label follows the count bar; O K keeps the settings as the file keeps them; a reload shows them', async () => {
    const page = await open('');
    try {
      await page.until(startShown, 'the start screen', state);
      await page.eval(`document.querySelector(${JSON.stringify(control('count_bar'))}).focus()`);
      const steps = [
        [['ArrowRight', 'ArrowRight', 39], { count: 16, label: '16' }],
        [['PageDown', 'PageDown', 34], { count: 17, label: '17' }],  // a page is one, as a line is
        [['End', 'End', 35], { count: 50, label: '50' }],
        [['ArrowRight', 'ArrowRight', 39], { count: 50, label: '50' }],  // at the end it stays
        [['Home', 'Home', 36], { count: 1, label: '1' }],
      ];
      for (const [key, expected] of steps) {
        await page.key(...key);
        const shown = await page.eval(dialogState);
        assert.deepEqual({ count: shown.count, label: shown.label }, expected, `after ${key[0]}`);
      }
      // A press on the bar moves it there, the label with it.
      const bar = await boxOf(page, control('count_bar'));
      await page.click(bar.left + bar.width - 3, bar.y);
      const pressed = await page.eval(dialogState);
      assert.ok(pressed.count > 40, `the bar at ${pressed.count} after a press near its right end`);
      assert.equal(pressed.label, String(pressed.count));
      await page.eval(`document.querySelector(${JSON.stringify(control('speed_bar'))}).focus()`);
      await page.key('ArrowLeft', 'ArrowLeft', 37);
      const black = await boxOf(page, '#dialog label:nth-of-type(2) input');
      await page.click(black.x, black.y);
      const chosen = await page.eval(dialogState);
      assert.deepEqual({ speed: chosen.speed, background: chosen.background }, { speed: 169, background: 1 });
      assert.equal(await page.eval(`${starts}`), 0, 'the dialog\'s keys and clicks start nothing');

      const ok = await boxOf(page, control('ok_button'));
      await page.click(ok.x, ok.y);
      await page.until(`${kept} !== null`, 'the settings kept', kept);
      assert.equal(await page.eval(kept), `[MIRTE03]\nSpeed=169\nNumber=${chosen.count}\nBkGround=1\n`);

      await page.command('Page.reload');
      await page.until(startShown, 'the start screen after a reload', state);
      assert.deepEqual(await page.eval(dialogState),
        { speed: 169, count: chosen.count, label: String(chosen.count), background: 1 });
      // A change without O K is not kept.
      await page.eval(`document.querySelector(${JSON.stringify(control('count_bar'))}).focus()`);
      await page.key('Home', 'Home', 36);
      await page.command('Page.reload');
      await page.until(startShown, 'the start screen after another reload', state);
      assert.equal((await page.eval(dialogState)).count, chosen.count);
    } finally {
      await page.close();
    }
  });

  test('a kept file is read as the settings file is: any case, hexadecimal, clamped into the controls', async () => {
    const file = '[mirte03]\r\nspeed=$12C\r\nNumber=80\r\nBkGround=-3\r\n[other]\r\nkeep=me\r\n';
    const page = await open('', { storage: file });
    try {
      await page.until(startShown, 'the start screen', state);
      assert.deepEqual(await page.eval(dialogState), { speed: 300, count: 50, label: '50', background: -1 });
      const ok = await boxOf(page, control('ok_button'));
      await page.click(ok.x, ok.y);
      await page.until(`${kept} !== ${JSON.stringify(file)}`, 'the settings kept', kept);
      assert.equal(await page.eval(kept), '[mirte03]\r\nspeed=300\r\nNumber=50\r\nBkGround=-1\r\n[other]\r\nkeep=me\r\n');
    } finally {
      await page.close();
    }
  });

  test('a storage that refuses the write shows the settings file\'s message, and the dialog stays', async () => {
    const page = await open('', {
      script: `Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };`,
    });
    try {
      await page.until(startShown, 'the start screen', state);
      await page.eval(`document.querySelector(${JSON.stringify(control('count_bar'))}).focus()`);
      await page.key('End', 'End', 35);
      const box = page.event('Page.javascriptDialogOpening');
      const ok = await boxOf(page, control('ok_button'));
      // The box holds the click until it is answered.
      page.click(ok.x, ok.y).catch(() => {});
      const opened = await box;
      assert.equal(opened.message, 'mirte\n\nMIRTE03.INI に書き込めません');
      await page.command('Page.handleJavaScriptDialog', { accept: true });
      assert.deepEqual(await page.eval(dialogState), { speed: 170, count: 50, label: '50', background: 0 });
      assert.equal(await page.eval(`${startShown} && ${kept} === null`), true);
    } finally {
      await page.close();
    }
  });

  test('the link label opens the home page in a new tab', async () => {
    const page = await open('');
    try {
      await page.until(startShown, 'the start screen', state);
      await browser.send('Target.setDiscoverTargets', { discover: true });
      const opened = new Promise((resolve) => browser.listen((message) => {
        const info = message.params?.targetInfo;
        if (!/^Target\.target(Created|InfoChanged)$/.test(message.method) || info?.url !== 'http://mirte.invalid/') return false;
        resolve(info);
        return true;
      }));
      const link = await boxOf(page, control('link_label'));
      await page.click(link.x, link.y);
      const tab = await opened;
      assert.equal(tab.type, 'page');
      assert.notEqual(tab.targetId, page.targetId);
      await browser.send('Target.closeTarget', { targetId: tab.targetId });
      await browser.send('Target.setDiscoverTargets', { discover: false });
      assert.equal(await page.eval(`${startShown} && location.href === ${JSON.stringify(server.url + '?')}`), true,
        'the page stays');
      assert.equal(await page.eval(starts), 0, 'the link starts nothing');
    } finally {
      await page.close();
    }
  });

  // Starts the saver by a click outside the dialog and waits for its first frame (kept).
  async function clickToStart(page) {
    await page.click(4, 4);
    await page.until(`${frameCount} >= 1`, 'a first frame', state);
  }
  const startSettings = [
    // The dialog's settings as they are shown (not kept), the address's speed over them.
    { what: 'the dialog\'s settings', query: 'seed=5&speed=50', expect: { count: 3, background: 1, seed: 5 } },
    // The address's count for this run over the dialog's.
    { what: 'the address over the dialog', query: 'seed=5&speed=50&count=7', expect: { count: 7, background: 1, seed: 5 } },
  ];
  for (const c of startSettings) {
    test(`a click outside the dialog starts the saver with ${c.what}`, async () => {
      const page = await open(c.query, { keep: [1] });
      try {
        await page.until(startShown, 'the start screen', state);
        await page.eval(`document.querySelector(${JSON.stringify(control('count_bar'))}).focus()`);
        for (const key of [['Home', 'Home', 36], ['ArrowRight', 'ArrowRight', 39], ['ArrowRight', 'ArrowRight', 39]]) await page.key(...key);
        const black = await boxOf(page, '#dialog label:nth-of-type(2) input');
        await page.click(black.x, black.y);
        await clickToStart(page);
        await assertFrame(page, 1, c.expect);
        assert.equal(await page.eval(kept), null, 'nothing kept without O K');
      } finally {
        await page.close();
      }
    });
  }

  const kiosks = [
    { what: 'the kept settings', storage: '[MIRTE03]\nNumber=4\nBkGround=1\n', expect: { count: 4, background: 1, seed: 2 } },
    { what: 'the saver\'s own defaults without kept settings', storage: null, expect: { count: 20, background: 0, seed: 2 } },
  ];
  for (const c of kiosks) {
    test(`a saver started from the address runs with ${c.what}`, async () => {
      const page = await open('kiosk=1&seed=2&speed=50', { keep: [1], storage: c.storage });
      try {
        await page.until(`${frameCount} >= 1`, 'a first frame', state);
        await assertFrame(page, 1, c.expect);
      } finally {
        await page.close();
      }
    });
  }

  test('a key starts the saver; keys the dialog\'s controls take and clicks inside the dialog start nothing', async () => {
    const page = await open('speed=300&count=15&background=black');
    try {
      await page.until(startShown, 'the start screen', state);
      const client = await boxOf(page, '#dialog .client');
      await page.click(client.left + 5, client.top + 200);  // the dialog's face, no control
      await page.eval(`document.querySelector(${JSON.stringify(control('count_bar'))}).focus()`);
      await page.key('ArrowLeft', 'ArrowLeft', 37);
      await page.key('Tab', 'Tab', 9);
      await page.key();
      await page.until(`${frameCount} >= 1`, 'a first frame', state);
      assert.equal(await page.eval(starts), 1, 'one start: the key\'s');
    } finally {
      await page.close();
    }
  });
});


describe('exit rules', () => {
  // A run from the start screen at the longest frame period, so that a step lands between two frames.
  async function started(how, query = 'speed=300&count=15&background=black&seed=1') {
    const page = await open(query);
    await page.until(startShown, 'start screen', state);
    assert.equal(await page.eval(frameCount), 0, 'no frame before a start');
    if (how === 'key') await page.key();
    else await page.click(4, 4);
    // The movements' reference point, taken while fewer than two frames were drawn: the pointer goes to
    // (100, 100) until the first frame and once after it.
    for (let moves = 0; ; ++moves) {
      await page.move(100, 100);
      if (await page.eval(`${frameCount} >= 1`)) break;
      if (moves > 500) throw new Error(`no first frame; saw ${JSON.stringify(await page.eval(state))}`);
    }
    await page.move(100, 100);
    assert.ok(await page.eval(`${frameCount} < 2`), 'the reference movement came after the second frame');
    await page.until(`!!document.fullscreenElement`, 'full screen', state);
    // Full screen resizes the page, whether before the saver starts or after: the canvas follows.
    await page.until(`document.getElementById('saver').width === innerWidth &&
      document.getElementById('saver').height === innerHeight`, 'a canvas the size of the screen',
      `[innerWidth, innerHeight, document.getElementById('saver').width, document.getElementById('saver').height]`);
    return page;
  }
  async function endsToStart(page, what) {
    await page.until(`!document.getElementById('start').hidden && !document.fullscreenElement`,
      `start screen after ${what}`, state);
    // The saver is gone: the next start's frames would count on from here; none come meanwhile.
    assert.equal(await page.eval(`getComputedStyle(document.getElementById('saver')).display`), 'none');
  }
  async function afterFifth(page) {
    await page.until(`${frameCount} >= 6`, 'a sixth frame', state);
  }
  // Then the start screen starts it again, in the same page: nothing navigated away.
  async function startsAgain(page, url) {
    const before = await page.eval(frameCount);
    await page.key();
    await page.until(`${frameCount} > ${before} && !!document.fullscreenElement`, 'a new run', state);
    assert.equal(await page.eval('location.href'), url, 'the page stayed');
  }
  const ending = [
    ['a key', async (page) => page.key()],
    ['the left button', async (page) => page.click(10, 10)],
    ...['middle', 'right', 'back', 'forward'].map((button) => [`the ${button} button`, (page) => page.press(10, 10, button)]),
    ['a movement changing both coordinates after the fifth frame', async (page) => {
      await afterFifth(page);
      await page.move(120, 90);
    }],
  ];
  for (const [what, step] of ending) {
    test(`${what} ends the saver and full screen`, async () => {
      // Back and forward have somewhere to go.
      const page = await started(what === 'a key' ? 'click' : 'key');
      const url = await page.eval('location.href');
      try {
        await step(page);
        await endsToStart(page, what);
        await startsAgain(page, url);
      } finally {
        await page.close();
      }
    });
  }
  const keeping = [
    ['a movement of one coordinate after the fifth frame', async (page) => {
      await afterFifth(page);
      await page.move(140, 100);
      await page.move(140, 100);
    }],
    ['a movement changing both coordinates before the fifth frame', async (page) => {
      await page.until(`${frameCount} >= 2`, 'a second frame', state);
      assert.ok(await page.eval(`${frameCount} < 5`), 'the movement must come before the fifth frame');
      await page.move(150, 130);
    }],
  ];
  for (const [what, step] of keeping) {
    test(`${what} ends nothing`, async () => {
      const page = await started('key');
      try {
        await step(page);
        const at = await page.eval(frameCount);
        await page.until(`${frameCount} >= ${Math.max(at + 2, 7)}`, 'frames going on', state);
        assert.deepEqual(await page.eval(`[!document.getElementById('start').hidden, !!document.fullscreenElement]`),
          [false, true], 'start screen shown, full screen');
      } finally {
        await page.close();
      }
    });
  }

  // The pointer's arrival is where it rests: the click that started the saver, or where the pointer was
  // seen before a key started it; no movement comes during the first frames. A later movement along one
  // axis ends nothing; one of both ends it.
  const arrivals = [
    ['the start click', async (page) => page.click(60, 300)],
    ['the pointer seen before the key', async (page) => {
      await page.move(60, 300);
      await page.key();
    }],
  ];
  for (const [what, begin] of arrivals) {
    test(`${what} is the pointer's first position`, async () => {
      const page = await open('speed=50&count=15&background=black&seed=1',
        { metrics: { width: 800, height: 600, deviceScaleFactor: 1 } });
      try {
        await page.until(startShown, 'start screen', state);
        await begin(page);
        await page.until(`${frameCount} >= 8`, 'an eighth frame', state);
        await page.move(140, 300);
        await page.move(140, 300);
        const at = await page.eval(frameCount);
        await page.until(`${frameCount} >= ${at + 2}`, 'frames after a movement along x', state);
        assert.equal(await page.eval(`document.getElementById('start').hidden`), true, 'the saver ended');
        await page.move(150, 320);
        await endsToStart(page, 'a movement of both coordinates');
      } finally {
        await page.close();
      }
    });
  }

  test('in a frame, a key ends the saver as at the top level', async () => {
    const page = await browser.page();
    try {
      // The frame has no permission for full screen: the saver runs in it.
      await page.goto(`${server.url}frame-holder`, capture());
      await page.until(`document.readyState === 'complete'`, 'the holder');
      await page.eval(`localStorage.clear(); document.body.style.margin = '0';
        document.body.innerHTML = '<iframe src="/?speed=100&count=5&background=black" style="border:0;width:420px;height:300px"></iframe>'`);
      const frame = `document.querySelector('iframe').contentWindow`;
      const inFrame = (expression) => `${frame}.eval(${JSON.stringify(expression)})`;
      await page.until(inFrame(`!document.getElementById('start').hidden && !!document.querySelector('#dialog button')`),
        'the frame\'s start screen');
      await page.click(4, 4);
      await page.until(inFrame(`__mirte.frames.length >= 2`), 'frames in the frame', inFrame('__mirte.frames.length'));
      await page.key();
      await page.until(inFrame(`!document.getElementById('start').hidden`), 'the frame\'s start screen after a key',
        inFrame(`[document.hasFocus(), __mirte.frames.length]`));
    } finally {
      await page.close();
    }
  });

  test('in kiosk mode it runs at once and no input ends it', async () => {
    const page = await open('kiosk=1&speed=50&count=5&background=black');
    try {
      await page.until(`${frameCount} >= 1`, 'a first frame without input', state);
      await page.until(`${frameCount} >= 6`, 'a sixth frame', state);
      await page.key();
      await page.click(10, 10);
      await page.move(150, 130);
      await page.move(20, 40);
      const at = await page.eval(frameCount);
      await page.until(`${frameCount} >= ${at + 3}`, 'frames going on after input', state);
      assert.equal(await page.eval(`document.getElementById('start').hidden`), true);
    } finally {
      await page.close();
    }
  });
});

test('a resized window gets a canvas of its new size and frames go on', async () => {
  const page = await open('kiosk=1&speed=50&count=15&background=star',
    { metrics: { width: 320, height: 200, deviceScaleFactor: 1 } });
  try {
    await page.until(`${frameCount} >= 2`, 'a second frame', state);
    await page.command('Emulation.setDeviceMetricsOverride', { mobile: false, width: 410, height: 170, deviceScaleFactor: 1 });
    const at = await page.eval(frameCount);
    await page.until(`${frameCount} >= ${at + 3}`, 'frames after the resize', state);
    assert.deepEqual(await page.eval(`[document.getElementById('saver').width, document.getElementById('saver').height]`),
      [410, 170]);
  } finally {
    await page.close();
  }
});

describe('a bad address shows its message instead of a frame', () => {
  const speed = (shown) => `mirte: speed takes the frame period in milliseconds, 50 to 300${shown}`;
  const count = (shown) => `mirte: count takes the number of chicks, 1 to 50${shown}`;
  const cases = [
    ['speed=20', speed(", not '20'")],
    ['speed=', speed(", not ''")],
    ['speed', speed(', and none was given')],
    ['speed=+100', speed(", not '+100'")],  // "+" is itself, not a space
    ['speed=1%2000', speed(", not '1 00'")],
    ['count=51', count(", not '51'")],
    ['count=1e1', count(", not '1e1'")],
    ['count=5%00abc', count(", not '5?abc'")],  // a NUL does not cut the value short
    ['count=%FF', count(", not '?'")],  // bytes that are not UTF-8 are shown as the command line shows them
    ['count=%E3%81%82', count(", not 'あ'")],
    ['background=plaid', "mirte: background takes star, black or desktop, not 'plaid'"],
    ['background=star%09', "mirte: background takes star, black or desktop, not 'star?'"],
    ['background=desktop', 'mirte: a web page cannot show the desktop: background takes star or black here'],
    ['scale=9', "mirte: scale takes 1 to 8 or auto, not '9'"],
    ['kiosk=yes', "mirte: kiosk takes 0 or 1, not 'yes'"],
    ['kiosk=1%00', "mirte: kiosk takes 0 or 1, not '1?'"],
    ['seed=abc', "mirte: seed takes a whole number, -2147483648 to 2147483647, not 'abc'"],
    ['seed=2147483648', "mirte: seed takes a whole number, -2147483648 to 2147483647, not '2147483648'"],
    // The last of a name counts, as on the command line; a control character is shown as '?'.
    ['count=5&count=%0A', count(", not '?'")],
  ];
  for (const [query, expected] of cases) {
    test(query, async () => {
      const page = await open(`kiosk=1&${query}`);
      try {
        await page.until(`document.getElementById('message').textContent !== ''`, 'message', state);
        assert.deepEqual(await page.eval(state),
          { frames: 0, start: false, canvas: 'none', fullscreen: false, message: expected });
      } finally {
        await page.close();
      }
    });
  }
});

test('opened from a file, the page says how to serve it', async () => {
  const page = await browser.page();
  try {
    await page.goto(`file://${site}/index.html`);
    await page.until(`document.getElementById('message').textContent !== ''`, 'message',
      `document.getElementById('message').textContent`);
    assert.equal(await page.eval(`document.getElementById('message').textContent`),
      `mirte: this page needs a web server, not a file: run python3 -m http.server --bind 127.0.0.1 8000 -d '${site}' and open http://127.0.0.1:8000/`);
  } finally {
    await page.close();
  }
});
