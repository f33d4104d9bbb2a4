// Files in a chat, in Chromium against the real service: three files attached three ways (the
// file chooser, a dropped file, a pasted screenshot), their progress while the storage address
// is held back, the message that carries them, and the chat's files panel.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { conversation, DEMO, openChat } from './chats.mjs';
import { signInOnPage, useServiceAndBrowser, waitForWorkspace, withPage } from './support.mjs';

const shared = useServiceAndBrowser(['--demo', '--bot-pace-ms', '5']);

/** Signs in as the demo account and opens the chat with Nova; answers the conversation. */
async function novaChat(page) {
  await signInOnPage(page, DEMO.email, DEMO.password);
  await waitForWorkspace(page);
  await openChat(page, 'Nova');
  return conversation(page);
}

// A 1x1 transparent PNG.
const PNG =
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==';

test('attach by chooser, drop and paste, send, then list, download and delete in the files panel', async (t) => {
  const { service, browser } = shared;
  await withPage(t, browser, service, async (page) => {
    const chat = await novaChat(page);
    const files = chat.getByRole('list', { name: 'Attached files' });

    // The first upload's bytes wait at the storage address so its progress can be seen.
    let release;
    const held = new Promise((resolve) => {
      release = resolve;
    });
    let first = true;
    await page.route('**/storage/uploads/**', async (route) => {
      if (first) {
        first = false;
        await held;
      }
      await route.continue();
    });

    await chat.getByTestId('composer-file-input').setInputFiles({
      name: 'picked.txt',
      mimeType: 'text/plain',
      buffer: Buffer.from('picked by the chooser\n'),
    });
    await files.getByRole('listitem', { name: 'picked.txt' }).getByText(/^Uploading \d+%$/).waitFor();
    assert.equal(await chat.getByRole('button', { name: 'Send' }).isDisabled(), true);

    // A drop as a desktop drag delivers it: a DataTransfer holding a file.
    await chat.getByRole('form', { name: 'Write a message' }).evaluate((form) => {
      const data = new DataTransfer();
      data.items.add(new File(['dropped bytes'], 'dropped.csv', { type: 'text/csv' }));
      form.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }));
      form.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    });

    // A screenshot pasted into the box arrives with the generic name.
    await chat.getByRole('textbox', { name: 'Message' }).evaluate((box, png) => {
      const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
      const data = new DataTransfer();
      data.items.add(new File([bytes], 'image.png', { type: 'image/png' }));
      box.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, PNG);

    const pasted = files.getByRole('listitem', { name: /^Pasted image \d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d\.png$/ });
    await pasted.getByText('70 bytes').waitFor();
    await files.getByRole('listitem', { name: 'dropped.csv' }).getByText('13 bytes').waitFor();
    const pastedName = await pasted.getAttribute('aria-label');
    release();
    await files.getByRole('listitem', { name: 'picked.txt' }).getByText('22 bytes').waitFor();

    await chat.getByRole('button', { name: 'Send' }).click();
    await files.waitFor({ state: 'detached' });
    const messages = chat.getByRole('list', { name: 'Messages' });
    for (const name of ['picked.txt', 'dropped.csv', pastedName]) {
      await messages.getByText(name, { exact: false }).first().waitFor();
    }

    // The files panel lists the three under "From you".
    await chat.getByRole('button', { name: 'Files in this chat' }).click();
    const panel = chat.getByRole('region', { name: 'Files in this chat' });
    const mine = panel.getByRole('region', { name: 'From you' });
    for (const name of ['picked.txt', 'dropped.csv', pastedName]) {
      await mine.getByRole('listitem', { name }).waitFor();
    }

    // Download opens the signed address outside the page; its content is what was chosen.
    await page.evaluate(() => {
      window.__opened = [];
      window.open = (url) => {
        window.__opened.push(String(url));
        return null;
      };
    });
    await mine.getByRole('button', { name: 'Download picked.txt' }).click();
    await page.waitForFunction(() => window.__opened.length === 1);
    const body = await page.evaluate(async () => (await fetch(window.__opened[0])).text());
    assert.equal(body, 'picked by the chooser\n');

    await mine.getByRole('button', { name: 'Delete picked.txt' }).click();
    const dialog = page.getByRole('dialog', { name: 'Delete picked.txt?' });
    await dialog.getByRole('button', { name: 'Delete file' }).click();
    await dialog.waitFor({ state: 'detached' });
    await mine.getByRole('listitem', { name: 'picked.txt' }).waitFor({ state: 'detached' });
    assert.equal(await mine.getByRole('listitem').count(), 2);
  });
});

test('a refused and an empty file stay listed with their sentences; a removed upload leaves no trace', async (t) => {
  const { service, browser } = shared;
  await withPage(t, browser, service, async (page) => {
    const chat = await novaChat(page);
    const files = chat.getByRole('list', { name: 'Attached files' });
    // Storage refuses this one; the other never finishes until it is removed.
    await page.route('**/storage/uploads/**', async (route) => {
      const name = route.request().headers()['content-type'] ?? '';
      if (name === 'text/csv') {
        await route.fulfill({ status: 403, body: 'no' });
      } else {
        await new Promise(() => {});
      }
    });
    const input = chat.getByTestId('composer-file-input');
    await input.setInputFiles([
      { name: 'refused.csv', mimeType: 'text/csv', buffer: Buffer.from('a,b\n') },
      { name: 'empty.txt', mimeType: 'text/plain', buffer: Buffer.alloc(0) },
    ]);
    await files.getByRole('listitem', { name: 'refused.csv' }).getByText('Upload failed (403)').waitFor();
    await files.getByRole('listitem', { name: 'empty.txt' }).getByText('empty.txt is empty.').waitFor();
    await input.setInputFiles({ name: 'stuck.txt', mimeType: 'text/plain', buffer: Buffer.from('x') });
    const stuck = files.getByRole('listitem', { name: 'stuck.txt' });
    await stuck.getByText(/^Uploading/).waitFor();
    await stuck.getByRole('button', { name: 'Remove stuck.txt' }).click();
    await stuck.waitFor({ state: 'detached' });
    assert.deepEqual(
      await files.getByRole('listitem').evaluateAll((items) => items.map((i) => i.getAttribute('aria-label'))),
      ['refused.csv', 'empty.txt'],
    );
  });
});
