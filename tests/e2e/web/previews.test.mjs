// Chat files opened in the full-window preview, in Chromium against the real service: a file of
// each kind is sent to a bot and opened from its chip, the content drawn is checked by text from
// inside the file, the size limits decide between preview and download, and hostile files fail
// with their sentences while the page stays responsive and runs nothing.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { conversation, DEMO, openChat, send } from './chats.mjs';
import { docx, pdf, png, pptx, wav, xlsx, zip } from './preview-files.mjs';
import { signInOnPage, useServiceAndBrowser, waitForWorkspace, withPage } from './support.mjs';

const shared = useServiceAndBrowser(['--demo', '--bot-pace-ms', '5']);
const MB = 1024 * 1024;

/** Signs in as the demo account and opens the chat with Nova; answers the conversation. */
async function novaChat(page) {
  await signInOnPage(page, DEMO.email, DEMO.password);
  await waitForWorkspace(page);
  await openChat(page, 'Nova');
  return conversation(page);
}

/** Sends `files` in one message and waits until their chips are in the list. */
async function sendFiles(chat, files) {
  await chat.getByTestId('composer-file-input').setInputFiles(files);
  const attached = chat.getByRole('list', { name: 'Attached files' });
  for (const { name } of files) {
    await attached.getByRole('listitem', { name }).getByText(/\d (bytes|KB|MB)$/).waitFor();
  }
  await chat.getByRole('button', { name: 'Send' }).click();
  await attached.waitFor({ state: 'detached' });
  const messages = chat.getByRole('list', { name: 'Messages' });
  for (const { name } of files) {
    await messages.getByRole('listitem', { name }).first().waitFor();
  }
}

/** Opens `name` from its chip; answers the preview dialog. */
async function openPreview(page, name) {
  await conversation(page).getByRole('button', { name: `Open ${name}` }).click();
  const dialog = page.getByRole('dialog', { name });
  await dialog.waitFor();
  return dialog;
}

/** Closes the preview with Escape and checks focus went back to the chip that opened it. */
async function closePreview(page, dialog, name) {
  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'detached' });
  // Focus moves back a moment after the dialog goes.
  await page.waitForFunction(
    (label) => document.activeElement?.getAttribute('aria-label') === label,
    `Open ${name}`,
  );
}

/** A short WebM film recorded from a canvas by the browser itself. */
async function recordVideo(page) {
  const base64 = await page.evaluate(async () => {
    const canvas = document.createElement('canvas');
    canvas.width = 64;
    canvas.height = 48;
    const g = canvas.getContext('2d');
    const stream = canvas.captureStream(10);
    const recorder = new MediaRecorder(stream, { mimeType: 'video/webm' });
    const parts = [];
    recorder.ondataavailable = (event) => parts.push(event.data);
    const done = new Promise((resolve) => {
      recorder.onstop = resolve;
    });
    recorder.start();
    for (let i = 0; i < 8; i++) {
      g.fillStyle = `hsl(${i * 40}, 80%, 50%)`;
      g.fillRect(0, 0, 64, 48);
      await new Promise((resolve) => setTimeout(resolve, 60));
    }
    recorder.stop();
    await done;
    const bytes = new Uint8Array(await new Blob(parts).arrayBuffer());
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

test('a file of each kind opens from its chip and shows what is inside it', async (t) => {
  const { service, browser } = shared;
  await withPage(t, browser, service, async (page) => {
    const failures = [];
    page.on('console', (message) => {
      if (/Content Security Policy|Refused to/i.test(message.text())) failures.push(message.text());
    });
    const chat = await novaChat(page);
    const video = await recordVideo(page);
    await sendFiles(chat, [
      { name: 'photo.png', mimeType: 'image/png', buffer: png() },
      { name: 'report.pdf', mimeType: 'application/pdf', buffer: pdf(['Quarterly PDF text', 'Second page']) },
      { name: 'plan.docx', mimeType: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document', buffer: docx() },
      { name: 'deck.pptx', mimeType: 'application/vnd.openxmlformats-officedocument.presentationml.presentation', buffer: pptx() },
      { name: 'book.xlsx', mimeType: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet', buffer: xlsx() },
      { name: 'prices.csv', mimeType: 'text/csv', buffer: Buffer.from('item,price\npear,"1,200"\nfig,300\nkiwi,45\n') },
      { name: 'meeting.md', mimeType: 'text/markdown', buffer: Buffer.from('# Meeting notes\n\n- **bold** point\n') },
      { name: 'hello.py', mimeType: 'text/x-python', buffer: Buffer.from('def hello():\n    return "from python"\n') },
      { name: 'beep.wav', mimeType: 'audio/wav', buffer: wav() },
      { name: 'clip.webm', mimeType: 'video/webm', buffer: video },
    ]);

    let dialog = await openPreview(page, 'photo.png');
    const image = dialog.getByRole('img', { name: 'photo.png' });
    await image.waitFor();
    await page.waitForFunction((el) => el.complete && el.naturalWidth === 40, await image.elementHandle());
    await dialog.getByRole('button', { name: 'Show at real size' }).click();
    await dialog.getByRole('button', { name: 'Fit to the window' }).waitFor();
    await closePreview(page, dialog, 'photo.png');

    dialog = await openPreview(page, 'report.pdf');
    await dialog.getByRole('group', { name: 'Page 1' }).getByText('Quarterly PDF text').waitFor({ state: 'attached' });
    await dialog.getByText('1 / 2').waitFor();
    await dialog.getByRole('button', { name: 'Zoom in' }).click();
    await dialog.getByRole('button', { name: 'Fit width' }).waitFor();
    assert.equal(await dialog.getByRole('button', { name: 'Fit width' }).getAttribute('aria-pressed'), 'false');
    await dialog.getByRole('button', { name: 'Next page' }).click();
    await dialog.getByText('2 / 2').waitFor();
    await closePreview(page, dialog, 'report.pdf');

    dialog = await openPreview(page, 'plan.docx');
    await dialog.getByRole('heading', { level: 1, name: 'Plan for the quarter' }).waitFor();
    assert.equal(await dialog.getByText('Ship the preview').locator('..').textContent(), '2.Ship the preview');
    await dialog.getByRole('cell', { name: 'Ada and Grace' }).waitFor();
    await closePreview(page, dialog, 'plan.docx');

    dialog = await openPreview(page, 'deck.pptx');
    const slides = dialog.getByRole('list', { name: 'Slides' });
    await slides.waitFor();
    assert.deepEqual(
      await slides.getByRole('heading').allTextContents(),
      ['Opening slide', 'Second slide', 'Slide ten'],
    );
    await slides.getByText('3 / 3').waitFor();
    await closePreview(page, dialog, 'deck.pptx');

    dialog = await openPreview(page, 'book.xlsx');
    await dialog.getByRole('cell', { name: '2024-01-01' }).waitFor();
    await dialog.getByRole('tab', { name: 'Notes' }).click();
    await dialog.getByRole('button', { name: 'Second sheet note' }).waitFor();
    await closePreview(page, dialog, 'book.xlsx');

    dialog = await openPreview(page, 'prices.csv');
    const prices = () => dialog.locator('tbody tr td:nth-child(3)').allTextContents();
    await dialog.getByRole('cell', { name: 'kiwi' }).waitFor();
    await dialog.getByRole('button', { name: 'price' }).click();
    assert.deepEqual(await prices(), ['45', '300', '1,200']);
    await closePreview(page, dialog, 'prices.csv');

    dialog = await openPreview(page, 'meeting.md');
    await dialog.getByRole('heading', { name: 'Meeting notes' }).waitFor();
    await dialog.locator('strong', { hasText: 'bold' }).waitFor();
    await closePreview(page, dialog, 'meeting.md');

    dialog = await openPreview(page, 'hello.py');
    await dialog.getByText('Python', { exact: true }).waitFor();
    await dialog.getByText('"from python"').waitFor();
    await closePreview(page, dialog, 'hello.py');

    dialog = await openPreview(page, 'beep.wav');
    await page.waitForFunction(() => {
      const audio = document.querySelector('.korvi-file-preview audio');
      return audio !== null && audio.readyState >= 1 && audio.duration > 0.4;
    });
    await closePreview(page, dialog, 'beep.wav');

    dialog = await openPreview(page, 'clip.webm');
    await page.waitForFunction(() => {
      const film = document.querySelector('.korvi-file-preview video');
      return film !== null && film.readyState >= 1 && film.videoWidth === 64;
    });
    await closePreview(page, dialog, 'clip.webm');

    assert.deepEqual(failures, []);
  });
});

test('the practice bot makes a sample of each kind on "/demo files", and each opens', async (t) => {
  const { service, browser } = shared;
  await withPage(t, browser, service, async (page) => {
    const chat = await novaChat(page);
    await send(page, '/demo files');
    const messages = chat.getByRole('list', { name: 'Messages' });
    const names = ['launch-plan.docx', 'why-previews.pptx', 'leads.xlsx', 'weekly-report.pdf', 'leads.csv'];
    const more = ['bands.png', 'tone.wav', 'colours.webm', 'notes.md', 'report.py', 'log.txt'];
    for (const name of [...names, ...more]) {
      await messages.getByRole('button', { name: `Open ${name}` }).waitFor();
    }
    const inside = {
      'launch-plan.docx': (d) => d.getByRole('heading', { level: 1, name: 'Launch plan' }),
      'why-previews.pptx': (d) => d.getByText('3 / 3'),
      'leads.xlsx': (d) => d.getByRole('cell', { name: '2024-01-08' }),
      'weekly-report.pdf': (d) => d.getByRole('group', { name: 'Page 1' }).getByText('Weekly report'),
      'leads.csv': (d) => d.getByRole('cell', { name: '1,047' }),
    };
    for (const name of names) {
      const dialog = await openPreview(page, name);
      await inside[name](dialog).waitFor({ state: 'attached' });
      await closePreview(page, dialog, name);
    }
    const dialog = await openPreview(page, 'bands.png');
    const image = dialog.getByRole('img', { name: 'bands.png' });
    await image.waitFor();
    await page.waitForFunction((el) => el.complete && el.naturalWidth === 48, await image.elementHandle());
    await closePreview(page, dialog, 'bands.png');
    const film = await openPreview(page, 'colours.webm');
    await page.waitForFunction(() => {
      const video = document.querySelector('.korvi-file-preview video');
      return video !== null && video.readyState >= 1 && video.videoWidth === 32;
    });
    await closePreview(page, film, 'colours.webm');
  });
});

test('size limits: a 3 MB CSV offers download only, a 3 MB PDF previews; the agent panel lists both', async (t) => {
  const { service, browser } = shared;
  await withPage(t, browser, service, async (page) => {
    const chat = await novaChat(page);
    const bigCsv = Buffer.from('a,b\n' + '1,2\n'.repeat((3 * MB) / 4));
    await sendFiles(chat, [
      { name: 'big.csv', mimeType: 'text/csv', buffer: bigCsv },
      { name: 'big.pdf', mimeType: 'application/pdf', buffer: pdf(['Padded PDF page'], { padding: 3 * MB }) },
      {
        name: 'long.pdf',
        mimeType: 'application/pdf',
        buffer: pdf(Array.from({ length: 120 }, (_, i) => `Page ${i + 1} of the long one`)),
      },
    ]);
    const messages = chat.getByRole('list', { name: 'Messages' });
    const csv = messages.getByRole('listitem', { name: 'big.csv' });
    await csv.getByRole('button', { name: 'Download big.csv' }).waitFor();
    assert.equal(await csv.getByRole('button', { name: 'Open', exact: true }).count(), 0);

    // The 3 MB PDF opens from the agent panel's Files tab this time.
    await chat.getByRole('button', { name: "Nova's profile and memory" }).click();
    await page.getByRole('tab', { name: 'Files' }).click();
    const files = page.getByRole('region', { name: 'Files in this chat' });
    await files.getByRole('listitem', { name: 'big.csv' }).waitFor();
    assert.equal(await files.getByRole('button', { name: 'Open big.csv' }).count(), 0);
    await files.getByRole('button', { name: 'Open big.pdf' }).click();
    const dialog = page.getByRole('dialog', { name: 'big.pdf' });
    await dialog.getByText('3 MB', { exact: true }).waitFor();
    await dialog.getByRole('group', { name: 'Page 1' }).getByText('Padded PDF page').waitFor({ state: 'attached' });
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'Open big.pdf');

    // A 120-page PDF draws its first 50 pages and says so.
    const long = await openPreview(page, 'long.pdf');
    await long.getByText('Showing the first 50 of 120 pages; download the file for all of it.').waitFor();
    await long.getByText('1 / 120').waitFor();
    assert.equal(await long.getByRole('group', { name: /^Page \d+$/ }).count(), 50);
    await long.getByRole('group', { name: 'Page 50' }).getByText('Page 50 of the long one').waitFor({ state: 'attached' });
    await closePreview(page, long, 'long.pdf');
  });
});

test('hostile files fail with their sentences, run nothing, and leave the page responsive', async (t) => {
  const { service, browser } = shared;
  await withPage(t, browser, service, async (page) => {
    const chat = await novaChat(page);
    const dialogs = [];
    page.on('dialog', (d) => {
      dialogs.push(d.message());
      void d.dismiss();
    });
    const scripted = pdf(['Scripted PDF'], {
      catalogExtra: '/OpenAction {0} 0 R /Names << /JavaScript << /Names [(run) {0} 0 R] >> >>',
      extra: ['<< /Type /Action /S /JavaScript /JS (app.alert\\("from the pdf"\\); this.submitForm\\("http://127.0.0.1:9/x"\\);) >>'],
    });
    const whole = xlsx();
    await sendFiles(chat, [
      { name: 'scripted.pdf', mimeType: 'application/pdf', buffer: scripted },
      { name: 'bomb.docx', mimeType: '', buffer: zip({ 'word/document.xml': new Uint8Array(16 * MB) }, 9) },
      { name: 'entities.docx', mimeType: '', buffer: zip({ 'word/document.xml': '<?xml version="1.0"?><!DOCTYPE d [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]><w:document xmlns:w="w"><w:body><w:p><w:r><w:t>&b;</w:t></w:r></w:p></w:body></w:document>' }) },
      { name: 'climb.pptx', mimeType: '', buffer: zip({ '../ppt/slides/slide1.xml': '<p:sld xmlns:p="p"/>', 'ppt/presentation.xml': '<p:presentation xmlns:p="p"/>' }) },
      { name: 'cut.xlsx', mimeType: '', buffer: whole.subarray(0, Math.floor(whole.length / 2)) },
      { name: 'cut.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4\n1 0 obj\n<< /Type /Cat') },
      { name: 'pdf-really.csv', mimeType: 'text/csv', buffer: scripted },
    ]);

    let dialog = await openPreview(page, 'scripted.pdf');
    await dialog.getByRole('group', { name: 'Page 1' }).getByText('Scripted PDF').waitFor({ state: 'attached' });
    await closePreview(page, dialog, 'scripted.pdf');

    const expectations = [
      ['bomb.docx', 'This file unpacks to too much to preview here. Download it to open it.'],
      ['entities.docx', "This file holds XML this preview doesn't read, so it can't be shown here. Download it to open it."],
      ['climb.pptx', 'This presentation has no slides.'],
      ['cut.xlsx', "This file looks damaged, so it can't be shown here. Download it to open it."],
      ['cut.pdf', "This PDF couldn't be shown here. Download it or open it in your browser."],
    ];
    for (const [name, sentence] of expectations) {
      dialog = await openPreview(page, name);
      await dialog.getByText(sentence).waitFor();
      // The page still answers while the failure shows.
      assert.equal(await page.evaluate(() => 1 + 1), 2);
      await closePreview(page, dialog, name);
    }

    // A PDF sent under a CSV name is read as the CSV its name says, never run as a PDF.
    dialog = await openPreview(page, 'pdf-really.csv');
    await dialog.getByRole('table').waitFor();
    await closePreview(page, dialog, 'pdf-really.csv');

    assert.deepEqual(dialogs, []);
  });
});
