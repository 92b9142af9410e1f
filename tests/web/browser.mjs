// What the page's tests drive: a static server for the site on loopback, Chromium headless spoken to
// over the DevTools protocol (on a pipe: no port, nothing to fetch), and a PNG reader for mirte-render.
import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { inflateSync } from 'node:zlib';

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Serves the folder's files and nothing above it; any other address is a blank page of the same origin.
export async function serve(folder) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(folder, path === '/' ? 'index.html' : path);
    let body;
    try {
      if (!file.startsWith(folder)) throw new Error('outside');
      body = readFileSync(file);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/html' }).end('<!doctype html><title>not here</title>');
      return;
    }
    response.writeHead(200, { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream' });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// Chromium headless with a fresh profile; commands go in on its fd 3, answers and events come out on fd 4,
// each message ended by a NUL.
export async function launch(chromium, { width, height }) {
  const profile = mkdtempSync(join(tmpdir(), 'mirte-chromium-'));
  const child = spawn(chromium, [
    '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, `--window-size=${width},${height}`, '--remote-debugging-pipe', 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let stderr = '';
  child.stdio[2].on('data', (d) => { stderr = (stderr + d).slice(-4000); });
  const pending = new Map();
  const listeners = [];
  let next = 1;
  let buffer = '';
  child.stdio[4].on('data', (chunk) => {
    buffer += chunk.toString('utf8');
    let end;
    while ((end = buffer.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffer.slice(0, end));
      buffer = buffer.slice(end + 1);
      if (message.id && pending.has(message.id)) {
        const { resolve, reject, method } = pending.get(message.id);
        pending.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message.result);
      } else {
        for (const listener of listeners) listener(message);
      }
    }
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  const send = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
    const id = next++;
    pending.set(id, { resolve, reject, method });
    child.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  });
  const browser = {
    send,
    // Calls `listener` with every event the browser sends (method, params, sessionId) until it returns true.
    listen(listener) {
      const entry = (message) => {
        if (message.method && listener(message)) listeners.splice(listeners.indexOf(entry), 1);
      };
      listeners.push(entry);
    },
    pid: child.pid,
    stderr: () => stderr,
    async close() {
      try { await send('Browser.close'); } catch { child.kill(); }
      await exited;
      rmSync(profile, { recursive: true, force: true });
    },
    // A new tab, attached: its commands carry its session.
    async page() {
      const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
      const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
      const command = (method, params) => send(method, params, sessionId);
      await command('Page.enable');
      await command('Runtime.enable');
      return new Page(command, targetId, sessionId, browser);
    },
  };
  return browser;
}

class Page {
  constructor(command, targetId, sessionId, browser) {
    this.command = command;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.browser = browser;
  }
  // The params of the next event `method` of this tab for which `accept` holds; on timeout fails.
  event(method, accept = () => true, seconds = 20) {
    return new Promise((resolve, reject) => {
      let done = false;
      const timer = setTimeout(() => {
        done = true;
        reject(new Error(`no ${method} within ${seconds} s`));
      }, seconds * 1000);
      this.browser.listen((message) => {
        if (done) return true;
        if (message.method !== method || message.sessionId !== this.sessionId || !accept(message.params)) return false;
        clearTimeout(timer);
        resolve(message.params);
        return true;
      });
    });
  }
  // The value of a page expression (awaited when it is a promise).
  async eval(expression) {
    const { result, exceptionDetails } = await this.command('Runtime.evaluate',
      { expression, returnByValue: true, awaitPromise: true });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description}`);
    return result.value;
  }
  // Waits until the expression is true; on timeout fails with what `shown` (an expression) read last.
  async until(expression, what, shown = 'null', seconds = 20) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      // Before the page has loaded its expression may not make sense yet.
      if (await this.eval(expression).catch(() => false)) return;
      if (Date.now() > end) throw new Error(`no ${what} within ${seconds} s; saw ${JSON.stringify(await this.eval(shown).catch((e) => e.message))}`);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }
  async goto(url, script) {
    if (script) await this.command('Page.addScriptToEvaluateOnNewDocument', { source: script });
    await this.command('Page.navigate', { url });
  }
  key(key = 'a', code = 'KeyA', keyCode = 65) {
    return Promise.all(['keyDown', 'keyUp'].map((type) =>
      this.command('Input.dispatchKeyEvent', { type, key, code, windowsVirtualKeyCode: keyCode })));
  }
  click(x, y) {
    return this.press(x, y, 'left');
  }
  // A press and release of `button` (left, middle, right, back, forward) at (x, y).
  async press(x, y, button) {
    const buttons = { left: 1, right: 2, middle: 4, back: 8, forward: 16 }[button];
    await this.command('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button, buttons, clickCount: 1 });
    await this.command('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button, buttons: 0, clickCount: 1 });
  }
  move(x, y) {
    return this.command('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
  }
  close() {
    return this.browser.send('Target.closeTarget', { targetId: this.targetId });
  }
}

// An 8-bit RGB or RGBA PNG as { width, height, rgb } (3 bytes a pixel).
export function readPng(file) {
  const data = readFileSync(file);
  let offset = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString('latin1', offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) throw new Error(`${file}: not 8-bit RGB`);
      channels = body[9] === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? rows[y * stride + i - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? rows[(y - 1) * stride + i - channels] : 0;
      let p;
      switch (filter) {
        case 0: p = 0; break;
        case 1: p = a; break;
        case 2: p = b; break;
        case 3: p = (a + b) >> 1; break;
        case 4: {
          const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
          p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: throw new Error(`${file}: filter ${filter}`);
      }
      rows[y * stride + i] = (line[i] + p) & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; i < rows.length; i += channels, j += 3) rows.copy(rgb, j, i, i + 3);
  return { width, height, rgb };
}

// Frame n of mirte-render for a W x H screen, as RGB.
export function renderFrame(render, { width, height, background, count, seed, n }) {
  const folder = mkdtempSync(join(tmpdir(), 'mirte-render-'));
  try {
    const out = join(folder, 'frame.png');
    execFileSync(render, ['frame', out, width, height, background, count, seed, n].map(String));
    return readPng(out);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
