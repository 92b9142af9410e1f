// CPU use of Chromium headless showing the page: the browser and every process it started, between
// `--settle` seconds after loading and `seconds` later, as a percentage of one core; beside it the same
// browser showing a blank page over the same time, which is what the browser costs without mirte.
// Usage: node bench/web_cpu.mjs SITE_DIR [SECONDS] [WIDTHxHEIGHT]
import { readFileSync, readdirSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { launch, serve } from '../tests/web/browser.mjs';

const [site, secondsText = '20', size = '1920x1080'] = process.argv.slice(2);
if (!site) {
  console.error('usage: node bench/web_cpu.mjs SITE_DIR [SECONDS] [WIDTHxHEIGHT]');
  process.exit(2);
}
const seconds = Number(secondsText);
const [width, height] = size.split('x').map(Number);
const settle = 3;
const ticks = Number(execFileSync('getconf', ['CLK_TCK']).toString());

// User + system ticks of `root` and all its descendants alive now (fields 14 and 15 after the name).
function treeTicks(root) {
  const parent = new Map();
  const used = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue;  // ended meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(Number(name), Number(fields[1]));
    used.set(Number(name), Number(fields[11]) + Number(fields[12]));
  }
  let total = 0;
  for (const [pid, value] of used) {
    for (let p = pid; p > 1; p = parent.get(p) ?? 0) {
      if (p === root) {
        total += value;
        break;
      }
    }
  }
  return total;
}

const sleep = (s) => new Promise((resolve) => setTimeout(resolve, s * 1000));

async function measure(server, query) {
  const browser = await launch('/usr/bin/chromium', { width, height });
  try {
    const page = await browser.page();
    // The window's own edges take some of its size: the page gets exactly this size.
    await page.command('Emulation.setDeviceMetricsOverride', { mobile: false, width, height, deviceScaleFactor: 1 });
    await page.goto(`${server.url}${query}`);
    await sleep(settle);
    const before = treeTicks(browser.pid);
    await sleep(seconds);
    const used = (treeTicks(browser.pid) - before) / ticks;
    if (query.startsWith('?')) {
      const shown = await page.eval(`[document.getElementById('saver').width, document.getElementById('saver').height]`);
      if (shown[0] !== width || shown[1] !== height) throw new Error(`the canvas was ${shown}, not ${size}`);
    }
    return used;
  } finally {
    await browser.close();
  }
}

const server = await serve(site);
try {
  const page = await measure(server, '?kiosk=1&speed=170&count=15&background=star');
  const blank = await measure(server, 'nothing-here');
  const line = (what, used) =>
    `web_cpu ${size}: ${what}: ${used.toFixed(2)} s of CPU in ${seconds} s = ${(100 * used / seconds).toFixed(2)} % of one core`;
  console.log(line('Chromium with the page (Speed 170, 15 chicks, star sky)', page));
  console.log(line('the same browser with a blank page', blank));
} finally {
  server.close();
}
