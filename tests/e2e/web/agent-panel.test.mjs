// A bot's chat header and the agent panel in Chromium against the real service: the face works
// while a reply streams, the name opens the panel on its Settings tab, the tabs switch, the edge
// resizes it within its limits and "Close panel" closes it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { conversation, DEMO, openChat, send } from './chats.mjs';
import { signInOnPage, useServiceAndBrowser, waitForWorkspace, withPage } from './support.mjs';

const shared = useServiceAndBrowser(['--demo', '--bot-pace-ms', '40']);

const panel = (page) => page.getByRole('complementary', { name: 'Agent panel' });
const panelWidth = async (page) => Math.round((await panel(page).boundingBox()).width);

test("the chat header's name opens the agent panel, whose tabs switch and which closes", (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    await signInOnPage(page, DEMO.email, DEMO.password);
    await waitForWorkspace(page);
    await openChat(page, 'Nova');
    const chat = conversation(page);
    const face = chat.locator('.korvi-chat-header svg');

    // The face works while the reply streams and shows it done afterwards.
    await send(page, 'What is on my plate today?');
    await chat.locator('.korvi-chat-header svg[data-expression="working"]').waitFor();
    await chat.getByRole('button', { name: 'Stop reply' }).waitFor({ state: 'detached' });
    assert.notEqual(await face.getAttribute('data-expression'), 'working');

    // The name opens the panel on Settings, with the composer's model picker.
    await chat.getByRole('button', { name: "Nova's profile and memory" }).click();
    await panel(page).waitFor();
    assert.equal(
      await panel(page).getByRole('tab', { name: 'Settings' }).getAttribute('aria-selected'),
      'true',
    );
    assert.equal(await panel(page).getByLabel('Name').inputValue(), 'Nova');
    await panel(page).getByRole('button', { name: 'Model: Auto' }).waitFor();
    await page.getByRole('button', { name: 'Hide agent settings' }).waitFor();
    assert.equal(await panelWidth(page), 380);

    // Each other tab shows its list, or says what comes there.
    for (const [tab, text] of [
      ['Computer', 'It turns on by itself when Nova needs the browser, terminal or files.'],
      ['Files', 'ask Nova to make you a spreadsheet, a document or a report'],
      ['Pages', 'Plans, reports and trackers you and Nova keep up to date'],
    ]) {
      await panel(page).getByRole('tab', { name: tab }).click();
      await panel(page).getByRole('tabpanel').getByText(text).waitFor();
    }

    // Dragging the left edge widens it up to 600 and narrows it down to 320.
    const edge = panel(page).getByRole('separator', { name: 'Resize agent panel' });
    const box = await edge.boundingBox();
    const y = box.y + box.height / 2;
    await page.mouse.move(box.x + box.width / 2, y);
    await page.mouse.down();
    await page.mouse.move(box.x - 500, y, { steps: 5 });
    assert.equal(await panelWidth(page), 600);
    await page.mouse.move(box.x + 300, y, { steps: 5 });
    assert.equal(await panelWidth(page), 320);
    await page.mouse.up();

    // The name brings the Settings tab back; "Close panel" closes it.
    await chat.getByRole('button', { name: "Nova's profile and memory" }).click();
    assert.equal(
      await panel(page).getByRole('tab', { name: 'Settings' }).getAttribute('aria-selected'),
      'true',
    );
    await panel(page).getByRole('button', { name: 'Close panel' }).click();
    await panel(page).waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Agent settings', exact: true }).waitFor();
  }));
