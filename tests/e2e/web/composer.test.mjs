// The composer's model picker in Chromium against the real service: the bot's model is chosen
// from the catalogue and kept on the bot.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { conversation, DEMO, openChat } from './chats.mjs';
import { signInOnPage, useServiceAndBrowser, waitForWorkspace, withPage } from './support.mjs';

const shared = useServiceAndBrowser(['--demo', '--bot-pace-ms', '5']);

test('the model picker searches the catalogue and saves the choice on the bot', async (t) => {
  const { service, browser } = shared;
  await withPage(t, browser, service, async (page) => {
    await signInOnPage(page, DEMO.email, DEMO.password);
    await waitForWorkspace(page);
    await openChat(page, 'Rhea');
    const chat = conversation(page);
    await chat.getByRole('button', { name: 'Model: Auto' }).click();
    const menu = page.getByRole('dialog', { name: 'Choose a model' });
    await menu.getByText('Now Korvi Swift').waitFor();
    await menu.getByRole('searchbox', { name: 'Search models' }).fill('open');
    assert.equal(await menu.getByRole('menuitemradio', { name: /Auto/ }).count(), 0);
    assert.deepEqual(await menu.getByRole('menuitemradio').allTextContents(), ['Open Large', 'Open Small']);
    await menu.getByRole('searchbox', { name: 'Search models' }).fill('zzz');
    await menu.getByText('No model matches.').waitFor();
    await menu.getByRole('searchbox', { name: 'Search models' }).fill('deep');
    await menu.getByRole('menuitemradio', { name: 'Korvi Deep' }).click();
    await menu.waitFor({ state: 'detached' });
    await chat.getByRole('button', { name: 'Model: Korvi Deep' }).waitFor();

    // The choice is the bot's: a fresh page shows it too.
    await page.reload();
    await waitForWorkspace(page);
    await openChat(page, 'Rhea');
    await conversation(page).getByRole('button', { name: 'Model: Korvi Deep' }).waitFor();
  });
});
