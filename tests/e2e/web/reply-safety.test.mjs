// Hostile text in a bot's reply, drawn by the real interface against the real service: the demo
// bot repeats the person's message inside its reply, so whatever the person writes comes back
// through the reply renderer. No script may run and no dangerous address may reach the page.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { conversation, DEMO, openChat, send } from './chats.mjs';
import { signInOnPage, useServiceAndBrowser, waitForWorkspace, withPage } from './support.mjs';

const shared = useServiceAndBrowser(['--demo', '--bot-pace-ms', '5']);

// Kept under the bot's 300-byte echo limit.
const HOSTILE = [
  '[a](javascript:window.__pwned=1) [b](JAVASCRIPT:alert`1`) [c](data:text/html,x)',
  '<img src=x onerror="window.__pwned=1"><script>window.__pwned=1</script>',
  '[d](vbscript:msgbox) [ok](https://korvi.app/safe) **end**',
].join('\n');

test('a reply carrying markup and script links draws them as text', async (t) => {
  const { service, browser } = shared;
  await withPage(t, browser, service, async (page) => {
    const dialogs = [];
    page.on('dialog', (dialog) => {
      dialogs.push(dialog.message());
      void dialog.dismiss();
    });
    await signInOnPage(page, DEMO.email, DEMO.password);
    await waitForWorkspace(page);
    await openChat(page, 'Nova');
    const chat = conversation(page);
    await send(page, HOSTILE);
    const reply = chat.locator('.korvi-reply').last();
    // The bot's reply ends with its own closing sentence once the whole echo has arrived.
    await reply.getByText('Send /demo', { exact: false }).waitFor();
    await chat.locator('.korvi-chat-caret').waitFor({ state: 'detached' });

    assert.equal(await reply.locator('strong', { hasText: 'end' }).count(), 1);
    assert.match((await reply.textContent()) ?? '', /<img src=x onerror=/);
    assert.equal(await chat.locator('img, script, iframe, object, embed').count(), 0);

    // The body only: the page's head holds its own empty "data:," icon.
    const hrefs = await page.$$eval('body [href], body [src], body [action], body [formaction]', (elements) =>
      elements.flatMap((el) =>
        ['href', 'src', 'action', 'formaction'].map((name) => el.getAttribute(name) ?? ''),
      ),
    );
    const bad = hrefs.filter((value) => /^\s*(javascript|data|vbscript):/i.test(value));
    assert.deepEqual(bad, []);
    const links = await reply.locator('a').evaluateAll((anchors) =>
      anchors.map((a) => [a.textContent, a.getAttribute('href')]),
    );
    assert.deepEqual(links, [['ok', 'https://korvi.app/safe']]);

    // A safe link opens outside the page; the page itself stays where it was.
    const before = page.url();
    const popup = page.waitForEvent('popup', { timeout: 5000 }).catch(() => undefined);
    await page.route('https://korvi.app/**', (route) => route.abort());
    await reply.getByRole('link', { name: 'ok' }).click();
    await (await popup)?.close();
    assert.equal(page.url(), before);

    // Clicking the label of each dropped link runs nothing either.
    for (const label of ['a', 'b', 'c', 'd']) {
      await reply.getByText(label, { exact: true }).first().click();
    }
    assert.equal(await page.evaluate(() => window.__pwned), undefined);
    assert.deepEqual(dialogs, []);
  });
});
