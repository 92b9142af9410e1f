// The page in Chromium headless: its first frames equal mirte-render's, its frame period, the exit rules
// on the start screen's full screen and in kiosk mode, and the messages for bad addresses.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { accessSync, constants } from 'node:fs';
import { launch, renderFrame, serve } from './browser.mjs';

const site = process.env.MIRTE_SITE;
const render = process.env.MIRTE_RENDER;
const chromium = process.env.MIRTE_CHROMIUM || '/usr/bin/chromium';
const kWindow = { width: 480, height: 320 };

// Installed before the page's own scripts: records each animation frame that drew on the canvas (its
// time) and, for the frame numbers in `keep`, the canvas's pixels as base64 RGB.
function capture(keep = []) {
  return `(() => {
    const record = { frames: [], keep: new Set(${JSON.stringify(keep)}) };
    window.__mirte = record;
    let puts = 0;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) { ++puts; return put.apply(this, args); };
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

async function open(query, { keep = [], metrics } = {}) {
  const page = await browser.page();
  if (metrics) {
    await page.command('Emulation.setDeviceMetricsOverride', { mobile: false, ...metrics });
  }
  await page.goto(`${server.url}?${query}`, capture(keep));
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
        const frames = await page.eval(`__mirte.frames.filter((f) => f.rgb)`);
        assert.equal(frames.length, c.frames.length);
        const size = c.expect || { width: c.width, height: c.height };
        for (const [k, frame] of frames.entries()) {
          const n = c.frames[k];
          assert.deepEqual({ width: frame.width, height: frame.height }, size, `frame ${n}'s size`);
          const expected = renderFrame(render, { ...size, background: kBackgrounds[c.background],
            count: c.count, seed: c.seed, n });
          const shown = Buffer.from(frame.rgb, 'base64');
          assert.ok(shown.equals(expected.rgb),
            `frame ${n} differs from mirte-render's; first difference at ${firstDifference(shown, expected.rgb, size.width)}`);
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

describe('exit rules', () => {
  // A run from the start screen at the longest frame period, so that a step lands between two frames.
  async function started(how) {
    const page = await open('speed=300&count=15&background=black&seed=1');
    await page.until(`!document.getElementById('start').hidden`, 'start screen', state);
    assert.equal(await page.eval(frameCount), 0, 'no frame before a start');
    if (how === 'key') await page.key();
    else await page.click(200, 150);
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
    const stopped = await page.eval(frameCount);
    // The saver is gone: the next start's frames would count on from here; none come meanwhile.
    assert.equal(await page.eval(`getComputedStyle(document.getElementById('saver')).display`), 'none');
    return stopped;
  }
  async function afterFifth(page) {
    await page.until(`${frameCount} >= 6`, 'a sixth frame', state);
  }
  const ending = [
    ['a key', async (page) => page.key()],
    ['a button', async (page) => page.click(10, 10)],
    ['a movement changing both coordinates after the fifth frame', async (page) => {
      await afterFifth(page);
      await page.move(120, 90);
    }],
  ];
  for (const [what, step] of ending) {
    test(`${what} ends the saver and full screen`, async () => {
      const page = await started(what === 'a key' ? 'click' : 'key');
      try {
        await step(page);
        await endsToStart(page, what);
        // The start screen starts it again.
        const before = await page.eval(frameCount);
        await page.key();
        await page.until(`${frameCount} > ${before} && !!document.fullscreenElement`, 'a new run', state);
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
  const cases = [
    ['speed=20', "mirte: --speed takes the frame period in milliseconds, 50 to 300, not '20'"],
    ['speed=', "mirte: --speed takes the frame period in milliseconds, 50 to 300, not ''"],
    ['count=51', "mirte: --count takes the number of chicks, 1 to 50, not '51'"],
    ['count=1e1', "mirte: --count takes the number of chicks, 1 to 50, not '1e1'"],
    ['background=plaid', "mirte: --background takes star, black or desktop, not 'plaid'"],
    ['background=desktop', 'mirte: a web page cannot show the desktop: background takes star or black here'],
    ['scale=9', "mirte: --scale takes 1 to 8 or auto, not '9'"],
    ['kiosk=yes', "mirte: kiosk takes 0 or 1, not 'yes'"],
    ['seed=-1', "mirte: seed takes a whole number 0 to 2147483647, not '-1'"],
    // The last of a name counts, as on the command line; a control character is shown as '?'.
    ['count=5&count=%0A', "mirte: --count takes the number of chicks, 1 to 50, not '?'"],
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
