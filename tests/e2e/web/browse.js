// Opens a page in headless Chromium through its remote-debugging protocol, as a person's browser shows
// it (real animation frames, a 720x1280 page area), waits until the page's program has stopped (the
// page's body says data-state="stopped") or failed, then writes a screenshot and every console line.
//
//   node --experimental-websocket browse.js URL PROFILE SHOT.png CONSOLE.txt [SECONDS]
//
// Console lines are "TYPE: TEXT" (log, warning, error, ...); uncaught exceptions are "exception: TEXT" and
// the browser's own problems with the page (a missing file) "browser-LEVEL: TEXT". Exit status: 0 when the
// program stopped, 1 when it failed or did not stop in time (the screenshot is written either way).
// The page's own words close the console: "page-message: TEXT" (what the loading box says, when it shows)
// and "page-notice: TEXT" (the line at the top of the page, when one shows). With JELLY_BROWSE_OFFLINE=1
// the load also waits (up to 30 s) until the page's service worker has kept its files for offline play.
// With JELLY_CPU_PROFILE=FILE the browser's CPU profile of the load (DevTools' .cpuprofile, with the
// WebAssembly functions' names when the page was linked with them) is written to FILE.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');

const [url, profile, shot, consoleFile, seconds = '240'] = process.argv.slice(2);
const lines = [];
// A profile used before holds the port of the browser that used it.
fs.rmSync(path.join(profile, 'DevToolsActivePort'), { force: true });
const browser = spawn('chromium', [
  '--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--window-size=720,1280', '--autoplay-policy=no-user-gesture-required', '--no-first-run',
  `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank'], { stdio: 'ignore' });

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function debuggingPort() {
  const file = path.join(profile, 'DevToolsActivePort');
  for (let i = 0; i < 300; ++i) {
    if (fs.existsSync(file)) {
      const port = fs.readFileSync(file, 'utf8').split('\n')[0];
      if (port) return port;
    }
    await sleep(100);
  }
  throw new Error('Chromium did not open its debugging port');
}

async function main() {
  const port = await debuggingPort();
  let target;
  for (let i = 0; i < 100 && !target; ++i) {
    const list = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    target = list.find((t) => t.type === 'page');
    if (!target) await sleep(100);
  }
  const socket = new WebSocket(target.webSocketDebuggerUrl);
  await new Promise((resolve, reject) => { socket.onopen = resolve; socket.onerror = reject; });
  let next = 0;
  const waiting = new Map();
  socket.onmessage = (message) => {
    const data = JSON.parse(message.data);
    if (data.id !== undefined && waiting.has(data.id)) {
      waiting.get(data.id)(data);
      waiting.delete(data.id);
    } else if (data.method === 'Runtime.consoleAPICalled') {
      const text = data.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
      lines.push(`${data.params.type}: ${text}`);
    } else if (data.method === 'Runtime.exceptionThrown') {
      const d = data.params.exceptionDetails;
      lines.push(`exception: ${d.exception ? d.exception.description : d.text}`);
    } else if (data.method === 'Log.entryAdded') {
      lines.push(`browser-${data.params.entry.level}: ${data.params.entry.text}`);
    }
  };
  const send = (method, params = {}) => new Promise((resolve) => {
    const id = ++next;
    waiting.set(id, resolve);
    socket.send(JSON.stringify({ id, method, params }));
  });
  await send('Runtime.enable');
  await send('Log.enable');
  await send('Page.enable');
  await send('Emulation.setDeviceMetricsOverride', { width: 720, height: 1280, deviceScaleFactor: 1, mobile: false });
  const profileFile = process.env.JELLY_CPU_PROFILE;
  if (profileFile) {
    await send('Profiler.enable');
    await send('Profiler.setSamplingInterval', { interval: 100 });
    await send('Profiler.start');
  }
  await send('Page.navigate', { url });
  let state = '';
  const end = Date.now() + Number(seconds) * 1000;
  while (Date.now() < end) {
    await sleep(250);
    const reply = await send('Runtime.evaluate', { expression: 'document.body ? document.body.dataset.state || "" : ""', returnByValue: true });
    state = reply.result && reply.result.result ? reply.result.result.value : '';
    if (state === 'stopped' || state === 'failed') break;
  }
  if (process.env.JELLY_BROWSE_OFFLINE) {
    const until = Date.now() + 30000;
    let ready = '';
    while (Date.now() < until && ready !== 'ready') {
      const reply = await send('Runtime.evaluate', { expression: 'document.body.dataset.offline || ""', returnByValue: true });
      ready = reply.result && reply.result.result ? reply.result.result.value : '';
      if (ready !== 'ready') await sleep(250);
    }
    lines.push(`page-offline: ${ready || 'not ready'}`);
  }
  const words = await send('Runtime.evaluate', {
    expression: `(function () {
      var box = document.getElementById('status'), notice = document.getElementById('notice');
      return [box && !box.hidden ? document.getElementById('message').textContent : '',
              notice && !notice.hidden ? document.getElementById('noticeText').textContent : ''];
    })()`, returnByValue: true });
  const [said, noticed] = words.result && words.result.result ? words.result.result.value || ['', ''] : ['', ''];
  if (said) lines.push(`page-message: ${said.replace(/\n/g, ' ')}`);
  if (noticed) lines.push(`page-notice: ${noticed}`);
  if (profileFile) {
    const stopped = await send('Profiler.stop');
    if (stopped.result) fs.writeFileSync(profileFile, JSON.stringify(stopped.result.profile));
  }
  const picture = await send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(shot, Buffer.from(picture.result.data, 'base64'));
  if (state !== 'stopped') lines.push(`browse: the page did not stop in ${seconds} s (state "${state}")`);
  // The browser closes the connection rather than answer this.
  socket.send(JSON.stringify({ id: ++next, method: 'Browser.close' }));
  return state === 'stopped' ? 0 : 1;
}

main().then((status) => {
  fs.writeFileSync(consoleFile, lines.join('\n') + '\n');
  browser.kill();
  process.exit(status);
}, (error) => {
  lines.push(`browse: ${error.message}`);
  fs.writeFileSync(consoleFile, lines.join('\n') + '\n');
  browser.kill();
  process.exit(1);
});
