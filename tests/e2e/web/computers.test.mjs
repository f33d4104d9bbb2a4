// The workspace computer in Chromium against the real service and its real headless browser: the
// practice bot opens a page this test serves, the chat's preview shows it, the person takes the
// tab over, clicks and types into the page through the screen, and hands it back.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { after, before, test } from 'node:test';
import { conversation, DEMO, openChat, send } from './chats.mjs';
import { signInOnPage, useServiceAndBrowser, waitForWorkspace, withPage } from './support.mjs';

const shared = useServiceAndBrowser(['--demo', '--bot-pace-ms', '20']);

// A page whose button and field report to this server what the person did on them. The button
// covers the top half of the 1280×800 screen and the field a band below it.
const PAGE = `<!doctype html>
<html><head><title>Test shop</title><style>
  body { margin: 0; }
  button { position: absolute; left: 0; top: 0; width: 100vw; height: 400px; font-size: 40px; }
  input { position: absolute; left: 0; top: 500px; width: 100vw; height: 200px; font-size: 40px; }
</style></head><body>
  <button onclick="fetch('/clicked')">Pay</button>
  <input oninput="fetch('/typed?v=' + encodeURIComponent(this.value))" aria-label="Note">
</body></html>`;

const seen = { clicks: 0, typed: '' };
let site;
let siteOrigin;
before(async () => {
  site = createServer((request, response) => {
    const url = new URL(request.url, 'http://page');
    if (url.pathname === '/clicked') {
      seen.clicks += 1;
    } else if (url.pathname === '/typed') {
      seen.typed = url.searchParams.get('v') ?? '';
    }
    response.writeHead(200, { 'content-type': 'text/html' });
    response.end(url.pathname === '/' ? PAGE : '');
  });
  await new Promise((resolve) => site.listen(0, '127.0.0.1', resolve));
  siteOrigin = `http://127.0.0.1:${site.address().port}`;
});
after(() => new Promise((resolve) => site.close(resolve)));

async function until(check, what, ms = 20000) {
  const end = Date.now() + ms;
  while (!check()) {
    if (Date.now() > end) {
      throw new Error(`timed out waiting for ${what}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// Clicks the shown screen at a share of its width and height.
async function clickScreen(page, screen, sx, sy) {
  const box = await screen.boundingBox();
  await page.mouse.click(box.x + box.width * sx, box.y + box.height * sy);
}

test("the bot's tab shows in the chat, the person takes it over, clicks and types, and hands it back", (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    await page.setViewportSize({ width: 1500, height: 900 });
    await signInOnPage(page, DEMO.email, DEMO.password);
    await waitForWorkspace(page);
    await openChat(page, 'Nova');
    const chat = conversation(page);

    await send(page, `/demo browse ${siteOrigin}/`);
    const preview = chat.getByRole('button', {
      name: 'Open the browser beside the chat',
    });
    await preview.getByText('Test shop').waitFor({ timeout: 60000 });
    await preview.locator('img').waitFor();
    // The navigation's Computers button shows a bot is at work there.
    await page
      .getByRole('navigation', { name: 'Main' })
      .getByRole('button', { name: 'Computers' })
      .locator('.korvi-nav-live')
      .waitFor();
    await page.getByRole('button', { name: 'Show computer (live)' }).waitFor();

    await preview.click();
    const browser = page.getByRole('region', { name: 'Browser' });
    await browser.getByText('Nova is driving').waitFor();
    await browser.getByText('Watching Nova. Take over to click and type yourself.').waitFor();
    const screen = browser.getByRole('img', { name: 'Screen of Test shop' });
    await screen.locator('img').waitFor();

    // Clicks while the bot drives go nowhere.
    await clickScreen(page, screen, 0.5, 0.25);
    await browser.getByRole('button', { name: 'Take over' }).click();
    await browser.getByText("You're in control", { exact: true }).waitFor();
    await browser
      .getByText("Nova waits while you're in control. Finish the step, then hand it back.")
      .waitFor();
    assert.equal(seen.clicks, 0);

    const driven = browser.getByRole('application', {
      name: 'Screen of Test shop',
    });
    await clickScreen(page, driven, 0.5, 0.25);
    await until(() => seen.clicks === 1, 'the click on the page');
    await clickScreen(page, driven, 0.5, 0.75);
    await page.keyboard.type('hello');
    await until(() => seen.typed === 'hello', 'the typing on the page');

    // Handing back lets the bot read the page and finish its reply.
    await browser.getByRole('button', { name: 'Hand back' }).click();
    await browser.getByText('Nova is driving').waitFor();
    await chat
      .getByRole('button', { name: 'Stop reply' })
      .waitFor({ state: 'detached', timeout: 30000 });
    await browser.getByRole('button', { name: 'Close browser' }).click();
    await browser.waitFor({ state: 'detached' });

    // The Computers section lists the tab with the bot's name.
    await page
      .getByRole('navigation', { name: 'Main' })
      .getByRole('button', { name: 'Computers' })
      .click();
    await page.getByText('1 bot working').waitFor();
    const card = page.getByRole('list', { name: 'Tabs' }).getByRole('listitem');
    await card.getByText('Nova').waitFor();
    await card.getByText('Live').waitFor();
    await card.getByText('Test shop').waitFor();
  }));

test("allowing the bot's payment opens its tab beside the chat with the person in control", (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    await page.setViewportSize({ width: 1500, height: 900 });
    await signInOnPage(page, DEMO.email, DEMO.password);
    await waitForWorkspace(page);
    await openChat(page, 'Nova');
    const chat = conversation(page);
    await send(page, `/demo browse ${siteOrigin}/`);
    await chat
      .getByRole('button', { name: 'Open the browser beside the chat' })
      .getByText('Test shop')
      .waitFor({ timeout: 60000 });
    await chat.getByRole('button', { name: 'Stop reply' }).waitFor({ state: 'detached' });

    await send(page, '/demo payment');
    const payment = chat.getByRole('group', { name: 'Payment request' });
    await payment.getByRole('button', { name: 'Allow once' }).click();
    const browser = page.getByRole('region', { name: 'Browser' });
    await browser.getByText("You're in control", { exact: true }).waitFor();
    await browser.getByRole('button', { name: 'Hand back' }).waitFor();
    await browser.getByRole('button', { name: 'Hand back' }).click();
    await browser.getByText('Nova is driving').waitFor();
  }));

// Opens the Computers section with the computer running.
async function openComputer(page) {
  await page
    .getByRole('navigation', { name: 'Main' })
    .getByRole('button', { name: 'Computers' })
    .click();
  const views = page.getByRole('tablist', { name: 'Computer views' });
  const turnOn = page.getByRole('button', { name: 'Turn on' });
  await Promise.race([views.waitFor({ timeout: 60000 }), turnOn.waitFor({ timeout: 60000 })]);
  if (await turnOn.isVisible()) {
    await turnOn.click();
  }
  await views.waitFor({ timeout: 90000 });
  return views;
}

test('the terminal runs a command and shows its output', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    await signInOnPage(page, DEMO.email, DEMO.password);
    await waitForWorkspace(page);
    const views = await openComputer(page);
    await views.getByRole('tab', { name: 'Terminal' }).click();
    const terminal = page.getByRole('group', { name: 'Terminal' });
    await terminal.locator('.xterm').waitFor();
    // The prompt shows once the shell is up; typing goes to the focused terminal.
    await terminal.locator('.xterm-rows').filter({ hasText: /\S/ }).waitFor({ timeout: 30000 });
    await terminal.click();
    await page.keyboard.type('echo korvi-$((6*7))');
    await page.keyboard.press('Enter');
    await terminal.locator('.xterm-rows').getByText('korvi-42', { exact: true }).waitFor();
  }));

test('a file uploaded in Files downloads back byte for byte', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    await signInOnPage(page, DEMO.email, DEMO.password);
    await waitForWorkspace(page);
    const views = await openComputer(page);
    await views.getByRole('tab', { name: 'Files' }).click();
    const bytes = Buffer.from(Array.from({ length: 3000 }, (_, i) => (i * 7) % 256));
    const name = `upload-${Date.now()}.bin`;
    await page.getByLabel('Files to upload').setInputFiles({
      name,
      mimeType: 'application/octet-stream',
      buffer: bytes,
    });
    const row = page
      .getByRole('list', { name: 'Files' })
      .getByRole('listitem')
      .filter({ hasText: name });
    await row.getByText('2.9 KB').waitFor();
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      row.getByRole('button', { name: `Download ${name}` }).click(),
    ]);
    assert.equal(download.suggestedFilename(), name);
    const chunks = [];
    for await (const chunk of await download.createReadStream()) {
      chunks.push(chunk);
    }
    assert.deepEqual(Buffer.concat(chunks), bytes);

    page.once('dialog', (dialog) => dialog.accept());
    await row.getByRole('button', { name: `Delete ${name}` }).click();
    await row.waitFor({ state: 'detached' });
  }));
