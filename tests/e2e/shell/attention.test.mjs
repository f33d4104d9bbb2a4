// Who needs you, told by the real shell: a bot asking for a yes while the window is in the
// background reaches the desktop notification service through the interface's routing, the tray
// follows the workspace's attention status, and signing out turns the tray plain again.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { korviWindows, makeHome, openShell, waitFor, xdotool } from '../lib/harness.mjs';
import { button, byXPath, type } from '../lib/page.mjs';
import { startService as startServiceOn } from '../lib/service.mjs';

// The interface inside the shell is built to reach the local service here.
const PORT = 8080;
const origin = `http://127.0.0.1:${PORT}`;
const DEMO = { email: 'demo@korvi.local', password: 'korvi-demo-2025' };

/** The notification service of the session bus, played by a script that prints what it gets. */
async function startNotificationService() {
  const daemon = spawn('/usr/bin/python3', [new URL('../lib/notification-daemon.py', import.meta.url).pathname], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  let output = '';
  daemon.stdout.on('data', (chunk) => (output += chunk));
  await waitFor(() => output.includes('ready'), { what: 'the notification service' });
  return {
    received: () => output.split('\n').filter((line) => line.startsWith('{')).map((line) => JSON.parse(line)),
    stop: () => daemon.kill(),
  };
}

const trayIcon = async (session) => (await session.invoke('tray.describe')).value;
const trayLooks = async (session) => {
  const icon = await trayIcon(session);
  return { tooltip: icon.tooltip, amber: icon.amber_pixels > 0, green: icon.green_pixels > 0 };
};

// Another device of the same person, played by a second socket opened from the page: it asks Nova
// for something that needs a yes and can stop that turn again.
const SECOND_DEVICE = `
  const [url, message, done] = arguments;
  const token = () => JSON.parse(localStorage.getItem('korvi.session')).access_token;
  const socket = new WebSocket(url);
  const frames = [];
  window.__secondDevice = { socket, frames, token };
  socket.onmessage = (event) => frames.push(JSON.parse(event.data));
  socket.onerror = () => done({ error: 'the second socket failed' });
  socket.onopen = async () => {
    const headers = { Authorization: 'Bearer ' + token() };
    const workspaces = await (await fetch('${origin}/api/v1/organizations', { headers })).json();
    const org = workspaces.data[0].id;
    const bots = await (await fetch('${origin}/api/v1/agents?org_id=' + org, { headers })).json();
    const nova = (bots.data ?? bots).find((bot) => bot.name === 'Nova');
    window.__secondDevice.nova = nova.id;
    socket.send(JSON.stringify({ action: 'message', agent_id: nova.id, message, token: token() }));
    done({ nova: nova.id });
  };`;

test('a bot needing a yes in the background reaches the desktop and the tray; signing out turns the tray plain', { timeout: 170000 }, async () => {
  const notifications = await startNotificationService();
  const service = await startServiceOn({ prefix: 'korvi-shell-attention-', port: PORT, args: ['--demo', '--bot-pace-ms', '40'] });
  const home = makeHome();
  let shell;
  try {
    shell = await openShell(home);
    const { session } = shell;
    await session.click(await button(session, 'Sign in'));
    await type(session, 'Work email', DEMO.email);
    await type(session, 'Password', DEMO.password);
    await session.click(await button(session, 'Sign in'));
    await waitFor(() => byXPath(session, '//nav[@aria-label="Main"]'), { timeoutMs: 20000, what: 'the workspace screen' });
    assert.deepEqual(await trayLooks(session), { tooltip: 'Korvi', amber: false, green: false });
    // The tray counts the conversations this window has open: Nova's chat is opened once.
    await session.click(await waitFor(() => byXPath(session, '//button[@aria-label="Nova"]'), { what: "Nova in the crew list" }));
    await waitFor(() => byXPath(session, '//section[@aria-label="Conversation"]'), { what: "Nova's chat" });

    // The window goes to the background before the bot asks.
    const [windowId] = await korviWindows();
    await session.invoke('window.minimize');
    await waitFor(() => session.execute('return !document.hasFocus();'), { what: 'the page without focus' });

    const asked = await session.executeAsync(SECOND_DEVICE, `ws://127.0.0.1:${PORT}/api/v1/chat/ws`, '/demo permission');
    assert.ok(asked.nova, JSON.stringify(asked));

    const [shown] = await waitFor(() => (notifications.received().length ? notifications.received() : null), {
      timeoutMs: 20000,
      what: 'a desktop notification',
    });
    assert.deepEqual(shown, {
      app_name: 'Korvi',
      icon: 'korvi',
      summary: 'Nova needs a yes',
      body: 'Send \u201cWeekly summary\u201d to team@example.com',
    });
    await waitFor(async () => (await trayLooks(session)).amber, { what: 'the tray asking for attention' });
    assert.equal((await trayIcon(session)).tooltip, 'Korvi \u00b7 a bot needs you');

    // The request goes away when the other device stops the turn; nothing is left waiting.
    await session.execute(`
      const second = window.__secondDevice;
      const queued = second.frames.find((frame) => frame.type === 'queued');
      second.socket.send(JSON.stringify({ action: 'stop', agent_id: second.nova, turn_id: queued.turn_id, token: second.token() }));`);
    await waitFor(async () => (await trayIcon(session)).tooltip === 'Korvi', { timeoutMs: 15000, what: 'the tray back to idle' });

    // Asked again, then signed out while the bot waits: the tray turns plain.
    await session.executeAsync(SECOND_DEVICE, `ws://127.0.0.1:${PORT}/api/v1/chat/ws`, '/demo permission');
    await waitFor(async () => (await trayLooks(session)).amber, { what: 'the tray asking again' });
    await xdotool('windowactivate', '--sync', windowId);
    await waitFor(async () => !(await session.invoke('window.state')).value.minimized, { what: 'the window back' });
    await session.click(await waitFor(() => byXPath(session, '//button[@aria-label="Account"]'), { what: 'the account menu' }));
    await session.click(await waitFor(() => byXPath(session, `//*[@role="menuitem"][normalize-space()="Sign out"]`), { what: 'Sign out' }));
    await waitFor(() => byXPath(session, `//button[normalize-space()="Sign in"]`), { timeoutMs: 20000, what: 'the signed-out screen' });
    await waitFor(async () => {
      const looks = await trayLooks(session);
      return looks.tooltip === 'Korvi' && !looks.amber && !looks.green;
    }, { what: 'a plain tray after signing out' });
  } finally {
    await shell?.close();
    home.remove();
    await service.stop();
    notifications.stop();
  }
});
