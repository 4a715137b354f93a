// The page's failure paths in headless Chromium, through its debugging protocol: several tabs of one
// browser profile, a lost drawing context, a download that fails and is tried again, storage that is
// full or blocked. Each scenario prints lines "NAME: VALUE" that tests/e2e/web/web.sh checks, and every
// tab's console to CONSOLE.
//
//   node --experimental-websocket tabs.js SCENARIO BASE_URL PROFILE OUT_FOLDER
//
// Scenarios:
//   two-tabs       an older tab on the title, a newer tab that wins level 1 and presses Next; then the
//                  older tab tries to write its stale copy, and a third tab reads what was kept
//   lost-context   the canvas's WebGL context lost mid-level and given back; screenshots after both
//   retry          a page whose first download fails, then "Try again"
//   full-storage   the page's storage quota at one byte, a load that stores its progress
//   blocked-storage  the profile blocks all site storage; the game plays
//   fullscreen     the F key into full screen and out again, and the button, while level 1 plays on
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');

const [scenario, base, profile, out] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const report = (name, value) => console.log(`${name}: ${typeof value === 'string' ? value : JSON.stringify(value)}`);

if (scenario === 'blocked-storage') {
  // The site settings of a person who blocks every site's storage ("cookies and site data").
  fs.mkdirSync(path.join(profile, 'Default'), { recursive: true });
  fs.writeFileSync(path.join(profile, 'Default', 'Preferences'),
    JSON.stringify({ profile: { default_content_setting_values: { cookies: 2 } } }));
}
fs.rmSync(path.join(profile, 'DevToolsActivePort'), { force: true });
const browser = spawn('chromium', [
  '--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--window-size=720,1280', '--autoplay-policy=no-user-gesture-required', '--no-first-run',
  `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank'], { stdio: 'ignore' });

async function connect() {
  const file = path.join(profile, 'DevToolsActivePort');
  for (let i = 0; i < 300; ++i) {
    if (fs.existsSync(file)) {
      const [port, where] = fs.readFileSync(file, 'utf8').split('\n');
      if (port && where) return `ws://127.0.0.1:${port}${where}`;
    }
    await sleep(100);
  }
  throw new Error('Chromium did not open its debugging port');
}

class Browser {
  constructor(socket) {
    this.socket = socket;
    this.next = 0;
    this.waiting = new Map();
    this.tabs = new Map();
    socket.onmessage = (message) => {
      const data = JSON.parse(message.data);
      if (data.id !== undefined && this.waiting.has(data.id)) {
        this.waiting.get(data.id)(data);
        this.waiting.delete(data.id);
      } else if (data.sessionId && this.tabs.has(data.sessionId)) {
        this.tabs.get(data.sessionId).event(data);
      }
    };
  }
  send(method, params = {}, sessionId) {
    return new Promise((resolve) => {
      const id = ++this.next;
      this.waiting.set(id, resolve);
      this.socket.send(JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) }));
    });
  }
  async open(name, url) {
    const created = await this.send('Target.createTarget', { url: 'about:blank' });
    const attached = await this.send('Target.attachToTarget', { targetId: created.result.targetId, flatten: true });
    const tab = new Tab(this, name, created.result.targetId, attached.result.sessionId);
    this.tabs.set(tab.session, tab);
    await tab.send('Runtime.enable');
    await tab.send('Log.enable');
    await tab.send('Page.enable');
    await tab.send('Emulation.setDeviceMetricsOverride', { width: 720, height: 1280, deviceScaleFactor: 1, mobile: false });
    await tab.send('Page.navigate', { url });
    return tab;
  }
}

class Tab {
  constructor(browser, name, target, session) {
    Object.assign(this, { browser, name, target, session, lines: [] });
  }
  send(method, params) { return this.browser.send(method, params, this.session); }
  event(data) {
    if (data.method === 'Runtime.consoleAPICalled') {
      const text = data.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
      this.lines.push(`${data.params.type}: ${text}`);
    } else if (data.method === 'Runtime.exceptionThrown') {
      const d = data.params.exceptionDetails;
      this.lines.push(`exception: ${d.exception ? d.exception.description : d.text}`);
    } else if (data.method === 'Log.entryAdded') {
      this.lines.push(`browser-${data.params.entry.level}: ${data.params.entry.text}`);
    }
  }
  async evaluate(expression) {
    const reply = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (reply.result && reply.result.exceptionDetails) throw new Error(`${this.name}: ${expression}: ${reply.result.exceptionDetails.text}`);
    return reply.result && reply.result.result ? reply.result.result.value : undefined;
  }
  state() { return this.evaluate('document.body ? document.body.dataset.state || "" : ""'); }
  // Waits until the page's state is one of `states` (or `seconds` pass); gives the state.
  async until(states, seconds = 120) {
    const end = Date.now() + seconds * 1000;
    let state = '';
    while (Date.now() < end) {
      state = await this.state();
      if (states.includes(state)) return state;
      await sleep(200);
    }
    return state;
  }
  async shot(file) {
    const picture = await this.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(path.join(out, file), Buffer.from(picture.result.data, 'base64'));
  }
  save() {
    if (this.saved) return;
    this.saved = true;
    fs.appendFileSync(path.join(out, 'console.txt'), this.lines.map((l) => `[${this.name}] ${l}`).join('\n') + '\n');
  }
  async close() { this.save(); await this.browser.send('Target.closeTarget', { targetId: this.target }); }
  text(selector) { return this.evaluate(`(document.querySelector(${JSON.stringify(selector)}) || {}).textContent || ""`); }
}

// The stored journal's lines and the stored settings, as the page's file system has them.
const STORED = `(function () {
  var read = function (name) { try { return FS.readFile('/data/' + name, { encoding: 'utf8' }); } catch (e) { return ''; } };
  var settings = {};
  try { settings = JSON.parse(read('settings.json') || '{}').values || {}; } catch (e) {}
  return { journal: read('events.jsonl').split('\\n').filter(function (l) { return l; }).length, settings: settings };
})()`;

const scenarios = {
  async 'two-tabs'(b) {
    const older = await b.open('older', `${base}?texts`);
    report('older-state', await older.until(['playing'], 60));
    const before = await older.evaluate(STORED);
    const newer = await b.open('newer', `${base}?autoplay&store&frames=600&texts`);
    report('newer-state', await newer.until(['stopped', 'failed'], 200));
    const kept = await newer.evaluate(STORED);
    report('newer-level', kept.settings.SceneSaved);
    report('newer-coins', kept.settings.coin);
    report('newer-journal', kept.journal);
    report('older-owner', await older.evaluate('document.body.dataset.owner || ""'));
    report('older-cover', await older.text('#coverText'));
    // The older tab's copy is stale (level 1, no coins, a short journal): its sound switch flipped, as a
    // press of the switch writes it, and written through as the program writes after such a frame.
    report('older-write', await older.evaluate(`new Promise(function (resolve) {
      var file = { format: 1, values: {} };
      try { file = JSON.parse(FS.readFile('/data/settings.json', { encoding: 'utf8' })); } catch (e) {}
      file.values.sound = file.values.sound ? 0 : 1;
      FS.writeFile('/data/settings.json', JSON.stringify(file));
      if (Module.jellyWriteStore) Module.jellyWriteStore(resolve);
      else FS.syncfs(false, function (error) { resolve(error ? 0 : 1); });
    })`));
    report('older-kept', await older.evaluate(STORED));
    report('older-journal', before.journal);
    await older.close();
    await newer.close();
    const third = await b.open('third', `${base}?texts&frames=30`);
    report('third-state', await third.until(['stopped', 'failed'], 120));
    const now = await third.evaluate(STORED);
    report('third-level', now.settings.SceneSaved);
    report('third-coins', now.settings.coin);
    report('third-journal', now.journal);
    report('third-level-text', third.lines.some((l) => l.includes('text LevelText: Level 2')) ? 'Level 2' : 'other');
    await third.close();
  },

  async 'lost-context'(b) {
    const tab = await b.open('tab', `${base}?autoplay&frames=300`);
    await tab.until(['playing'], 60);
    await sleep(1500);
    await tab.evaluate(`(function () {
      window.jellyLoss = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
      window.jellyLoss.loseContext();
    })()`);
    await sleep(800);
    await tab.shot('lost.png');
    await tab.evaluate('window.jellyLoss.restoreContext()');
    await sleep(1500);
    await tab.shot('restored.png');
    report('state', await tab.until(['stopped', 'failed'], 120));
    await tab.close();
  },

  async retry(b) {
    const tab = await b.open('tab', base);
    report('first-state', await tab.until(['failed', 'playing', 'stopped'], 60));
    report('first-message', await tab.text('#message'));
    report('retry-shown', await tab.evaluate('!document.getElementById("retry").hidden'));
    await tab.shot('failed.png');
    await tab.evaluate('document.getElementById("retry").click()');
    report('second-state', await tab.until(['playing', 'stopped', 'failed'], 60));
    await tab.close();
  },

  async 'full-storage'(b) {
    const origin = new URL(base).origin;
    const tab = await b.open('tab', 'about:blank');
    const quota = await tab.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
    report('quota-set', quota.error ? quota.error.message : 'yes');
    await tab.send('Page.navigate', { url: `${base}?autoplay&store&frames=60` });
    report('state', await tab.until(['stopped', 'failed'], 60));
    report('notice', await tab.evaluate('document.body.dataset.notice || ""'));
    report('notice-shown', await tab.evaluate('!document.getElementById("notice").hidden'));
    report('estimate', await tab.evaluate('navigator.storage.estimate().then(function (e) { return e.quota + " " + e.usage; })'));
    await tab.close();
  },

  async fullscreen(b) {
    const tab = await b.open('tab', `${base}?autoplay&frames=500&texts`);
    await tab.until(['playing'], 60);
    await sleep(1000);
    const key = async () => {
      for (const type of ['keyDown', 'keyUp']) {
        await tab.send('Input.dispatchKeyEvent', { type, key: 'f', code: 'KeyF', text: type === 'keyDown' ? 'f' : undefined, windowsVirtualKeyCode: 70 });
      }
      await sleep(700);
      return tab.evaluate('document.fullscreenElement ? "on" : "off"');
    };
    report('after-f', await key());
    report('after-f-again', await key());
    // The button, clicked where it shows.
    const at = await tab.evaluate(`(function () { var r = document.getElementById('fullscreen').getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
    for (const type of ['mousePressed', 'mouseReleased']) {
      await tab.send('Input.dispatchMouseEvent', { type, x: at[0], y: at[1], button: 'left', clickCount: 1 });
    }
    await sleep(700);
    report('after-button', await tab.evaluate('document.fullscreenElement ? "on" : "off"'));
    report('state', await tab.until(['stopped', 'failed'], 120));
    report('won', tab.lines.some((l) => l.includes('autoplay: level 1: won')) ? 'yes' : 'no');
    report('scene-loads', tab.lines.filter((l) => l.includes('text LevelText: Level 1')).length);
    await tab.close();
  },

  async 'blocked-storage'(b) {
    const tab = await b.open('tab', `${base}?autoplay&frames=400&store&texts`);
    report('state', await tab.until(['stopped', 'failed'], 120));
    report('notice', await tab.evaluate('document.body.dataset.notice || ""'));
    report('won', tab.lines.some((l) => l.includes('autoplay: level 1: won')) ? 'yes' : 'no');
    await tab.close();
  },
};

async function main() {
  if (!scenarios[scenario]) throw new Error(`no scenario "${scenario}"`);
  fs.mkdirSync(out, { recursive: true });
  const socket = new WebSocket(await connect());
  await new Promise((resolve, reject) => { socket.onopen = resolve; socket.onerror = reject; });
  const b = new Browser(socket);
  try {
    await scenarios[scenario](b);
  } finally {
    for (const tab of b.tabs.values()) tab.save();
    socket.send(JSON.stringify({ id: ++b.next, method: 'Browser.close' }));
  }
}

main().then(() => {
  browser.kill();
  process.exit(0);
}, (error) => {
  console.log(`error: ${error.message}`);
  browser.kill();
  process.exit(1);
});
