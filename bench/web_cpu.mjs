// CPU use of Chromium headless showing the page: the browser and every process it started, between
// `settle` seconds after loading and `seconds` later, as a percentage of one core. Beside it, in turns
// (each page once a round, in the same order every round) so that each sees the load the others saw, the
// same browser showing:
// - a page that only asks for every animation frame and draws nothing: what a page costs that wakes at
//   every display refresh;
// - a page that wakes for one animation frame every 170 ms and draws nothing: what the saver's frame rate
//   costs before anything is drawn;
// - a page that puts a whole picture of the page's size on a canvas at the next animation frame after
//   every 170 ms and does nothing else: what showing a frame that changes all over, as a moving star sky
//   does, costs this browser at the saver's rate;
// - a blank page: what the browser costs without any page of ours;
// - given another build's site, its page (before and after).
// Each round's figures, then the medians and the median of the rounds' ratios page / rAF page.
// Usage: node bench/web_cpu.mjs SITE_DIR [SECONDS] [WIDTHxHEIGHT] [ROUNDS] [OTHER_SITE_DIR]
import { readFileSync, readdirSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { launch, serve } from '../tests/web/browser.mjs';

const [site, secondsText = '20', size = '1920x1080', roundsText = '3', otherSite] = process.argv.slice(2);
if (!site) {
  console.error('usage: node bench/web_cpu.mjs SITE_DIR [SECONDS] [WIDTHxHEIGHT] [ROUNDS] [OTHER_SITE_DIR]');
  process.exit(2);
}
const seconds = Number(secondsText);
const rounds = Number(roundsText);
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

// A page that asks for every animation frame and does nothing with it, put in before the page loads.
const kEveryFrame = `(() => { const f = () => requestAnimationFrame(f); requestAnimationFrame(f); })()`;
// One animation frame every 170 ms, and nothing done in it.
const kWakes = `(() => { const next = () => setTimeout(() => requestAnimationFrame(next), 170); next(); })()`;
// A canvas the size of the page, a whole new picture put on it every 170 ms at the next animation frame.
const kWholePictures = `addEventListener('load', () => {
  const canvas = document.createElement('canvas');
  canvas.width = ${width}; canvas.height = ${height};
  canvas.style = 'position: fixed; left: 0; top: 0';
  document.body.append(canvas);
  const context = canvas.getContext('2d', { alpha: false });
  const picture = new ImageData(${width}, ${height});
  let k = 0;
  const next = () => setTimeout(() => requestAnimationFrame(() => {
    picture.data[(k++ % 1000) * 4] = 255;
    context.putImageData(picture, 0, 0);
    next();
  }), 170);
  next();
})`;

const kPages = [
  { name: 'page', what: 'Chromium with the page (Speed 170, 15 chicks, star sky)',
    query: '?kiosk=1&speed=170&count=15&background=star' },
  { name: 'raf', what: 'the same browser with a page that only asks for every animation frame',
    query: 'nothing-here', script: kEveryFrame },
  { name: 'wakes', what: 'the same browser with a page that only wakes for an animation frame every 170 ms',
    query: 'nothing-here', script: kWakes },
  { name: 'pictures', what: 'the same browser with a page that only puts a whole picture every 170 ms',
    query: 'nothing-here', script: kWholePictures },
  { name: 'blank', what: 'the same browser with a blank page', query: 'nothing-here' },
];

async function measure(servers, { query, script, other }) {
  const server = other ? servers.other : servers.site;
  const browser = await launch('/usr/bin/chromium', { width, height });
  try {
    const page = await browser.page();
    // The window's own edges take some of its size: the page gets exactly this size.
    await page.command('Emulation.setDeviceMetricsOverride', { mobile: false, width, height, deviceScaleFactor: 1 });
    await page.goto(`${server.url}${query}`, script);
    await sleep(settle);
    const before = treeTicks(browser.pid);
    await sleep(seconds);
    const used = (treeTicks(browser.pid) - before) / ticks;
    if (query.startsWith('?')) {
      const shown = await page.eval(`[document.getElementById('saver').width, document.getElementById('saver').height]`);
      if (shown[0] !== width || shown[1] !== height) throw new Error(`the canvas was ${shown}, not ${size}`);
    }
    return 100 * used / seconds;
  } finally {
    await browser.close();
  }
}

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

const servers = { site: await serve(site), other: otherSite ? await serve(otherSite) : null };
if (otherSite) {
  kPages.splice(1, 0, { name: 'other', what: `the page of ${otherSite}`, query: kPages[0].query, other: true });
}
try {
  const figures = Object.fromEntries(kPages.map((p) => [p.name, []]));
  for (let round = 1; round <= rounds; ++round) {
    for (const p of kPages) {
      const percent = await measure(servers, p);
      figures[p.name].push(percent);
      console.log(`web_cpu ${size} round ${round}: ${p.what}: ${percent.toFixed(2)} % of one core over ${seconds} s`);
    }
  }
  for (const p of kPages)
    console.log(`web_cpu ${size}: ${p.what}: median ${median(figures[p.name]).toFixed(2)} % of one core`);
  for (const name of ['page', 'other']) {
    if (!figures[name]) continue;
    const ratios = figures[name].map((value, k) => value / figures.raf[k]);
    console.log(`web_cpu ${size}: ${kPages.find((p) => p.name === name).what} / the page asking for every ` +
      `animation frame: median of the rounds' ratios ${median(ratios).toFixed(3)} ` +
      `(${ratios.map((r) => r.toFixed(3)).join(' ')}); the goal is at most 0.25`);
  }
} finally {
  servers.site.close();
  servers.other?.close();
}
