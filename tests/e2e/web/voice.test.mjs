// Voice chat in Chromium against the real service: Chromium's fake microphone plays a sentence
// spoken by Flite, the service recognises it, the page sends it as a voice message, and the
// bot's answer is synthesised and played.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { conversation, DEMO, openChat } from './chats.mjs';
import { CHROMIUM_ARGS, repo, signInOnPage, startService, withPage } from './support.mjs';

const { chromium } = createRequire(join(repo, 'web/package.json'))('playwright-core');

const SAID = 'What can you do for me';
const CUT_IN = 'Please stop and tell me a joke';

/**
 * Speaks each of `lines` with Flite's slt voice at its start second, in one recording that ends
 * in a long silence: Chromium plays the file in a loop, and the quiet tail keeps the words from
 * being heard again while the test runs.
 */
function spokenWav(dir, name, lines) {
  let rate = 16000;
  let header;
  const parts = [];
  let at = 0;
  for (const [second, text] of lines) {
    const raw = join(dir, `${name}-raw.wav`);
    execFileSync('flite', ['-voice', 'slt', '-t', text, '-o', raw]);
    const wav = readFileSync(raw);
    rate = wav.readUInt32LE(24);
    const dataAt = wav.indexOf('data') + 8;
    header = Buffer.from(wav.subarray(0, dataAt));
    const gap = Math.max(0, second * rate * 2 - at);
    parts.push(Buffer.alloc(gap), wav.subarray(dataAt));
    at += gap + wav.length - dataAt;
  }
  parts.push(Buffer.alloc(rate * 2 * 60));
  const data = Buffer.concat(parts);
  header.writeUInt32LE(36 + data.length, 4);
  header.writeUInt32LE(data.length, header.length - 4);
  const file = join(dir, `${name}.wav`);
  writeFileSync(file, Buffer.concat([header, data]));
  return file;
}

const shared = { service: undefined, dir: undefined, browsers: [] };

/** A Chromium whose microphone plays `wav` (a beep without one). */
async function browserHearing(wav) {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: [
      ...CHROMIUM_ARGS,
      '--use-fake-ui-for-media-stream',
      '--use-fake-device-for-media-stream',
      ...(wav === undefined ? [] : [`--use-file-for-fake-audio-capture=${wav}`]),
      '--autoplay-policy=no-user-gesture-required',
    ],
  });
  shared.browsers.push(browser);
  return browser;
}

before(async () => {
  shared.dir = mkdtempSync(join(tmpdir(), 'korvi-voice-e2e-'));
  shared.service = await startService(['--demo', '--bot-pace-ms', '5']);
});

after(async () => {
  for (const browser of shared.browsers) await browser.close();
  await shared.service?.stop();
  if (shared.dir) rmSync(shared.dir, { recursive: true, force: true });
});

// Records the speech the page really plays (not merely asks to play), since headless Chromium
// has no speakers to listen to.
function recordPlayedAudio(page) {
  return page.addInitScript(() => {
    window.korviPlayed = [];
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function playRecorded() {
      this.addEventListener('playing', () => window.korviPlayed.push(this.duration), { once: true });
      return play.call(this);
    };
  });
}

test('a spoken sentence is sent as a voice message and the answer is spoken', async (t) => {
  const { service } = shared;
  const browser = await browserHearing(spokenWav(shared.dir, 'said', [[1, SAID]]));
  await withPage(t, browser, service, async (page) => {
    await recordPlayedAudio(page);
    await page.reload();
    const sent = [];
    page.on('websocket', (socket) => {
      socket.on('framesent', (frame) => {
        if (typeof frame.payload === 'string' && frame.payload.includes('"message"')) {
          sent.push(JSON.parse(frame.payload));
        }
      });
    });
    const speak = page.waitForRequest((request) => request.url().endsWith('/speak'), { timeout: 90000 });

    await signInOnPage(page, DEMO.email, DEMO.password);
    await openChat(page, 'Rhea');
    await conversation(page).getByRole('button', { name: 'Start voice chat' }).click();
    const panel = page.getByRole('region', { name: 'Voice chat with Rhea' });
    await panel.waitFor();
    await panel.getByRole('status').filter({ hasText: /Listening|Answering|Speaking/ }).waitFor({ timeout: 30000 });
    await panel.getByText(/\d:\d\d left/).waitFor();

    // The sentence shows up as the person's own message, sent with the voice flag.
    await conversation(page)
      .getByText(/what can you/i)
      .first()
      .waitFor({ timeout: 60000 });
    const message = sent.find((frame) => frame.action === 'message');
    assert.equal(message?.voice, true, JSON.stringify(sent));
    assert.match(message.message, /what can you/i);

    // The reply is synthesised sentence by sentence and played.
    // The reply comes as speech markup; each sentence is sent on its own, without the voice tag.
    const request = await speak;
    const spoken = JSON.parse(request.postData() ?? '{}').text;
    assert.ok(spoken.length > 0);
    assert.doesNotMatch(spoken, /<\/?voice/);
    await assert.rejects(conversation(page).getByText('<s>').first().waitFor({ timeout: 1000 }));
    await page.waitForFunction(() => window.korviPlayed.some((seconds) => seconds > 0.3), null, {
      timeout: 60000,
    });

    // Ending closes the panel and the button offers voice chat again.
    await panel.getByRole('button', { name: 'End' }).click();
    await panel.waitFor({ state: 'detached' });
    await conversation(page).getByRole('button', { name: 'Start voice chat' }).waitFor();
  });
});

test('talking while the answer is spoken cuts it off and sends the new words', async (t) => {
  const { service } = shared;
  const browser = await browserHearing(
    spokenWav(shared.dir, 'cut-in', [
      [1, SAID],
      [11, CUT_IN],
    ]),
  );
  await withPage(t, browser, service, async (page) => {
    // Talking over the answer is for platforms that cancel the speaker's echo, which desktop
    // Linux is taken not to do; the page is told it runs on Windows.
    await page.addInitScript(() => {
      Object.defineProperty(navigator, 'userAgent', {
        get: () => 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/120 Safari/537.36',
      });
      window.korviPaused = 0;
      const pause = HTMLMediaElement.prototype.pause;
      HTMLMediaElement.prototype.pause = function pauseCounted() {
        window.korviPaused += 1;
        return pause.call(this);
      };
    });
    await page.reload();
    const sent = [];
    page.on('websocket', (socket) => {
      socket.on('framesent', (frame) => {
        if (typeof frame.payload === 'string' && frame.payload.includes('"message"')) {
          sent.push(JSON.parse(frame.payload));
        }
      });
    });

    await signInOnPage(page, DEMO.email, DEMO.password);
    await openChat(page, 'Rhea');
    await conversation(page).getByRole('button', { name: 'Start voice chat' }).click();
    const panel = page.getByRole('region', { name: 'Voice chat with Rhea' });
    await panel.getByRole('status').filter({ hasText: 'Speaking' }).waitFor({ timeout: 60000 });
    await panel.getByText('Start talking to interrupt.').waitFor();

    // The second sentence arrives while the first answer is being spoken.
    await conversation(page).getByText(/joke/i).first().waitFor({ timeout: 60000 });
    assert.ok(await page.evaluate(() => window.korviPaused > 0), 'the answer was cut off');
    const messages = sent.filter((frame) => frame.action === 'message');
    assert.equal(messages.length, 2, JSON.stringify(messages));
    assert.match(messages[1].message, /joke/i);
    assert.doesNotMatch(messages[1].message, /what can you/i);
    assert.equal(messages[1].voice, true);
  });
});

test('the language picked on the Voice settings page is kept and the voice panel shows it', async (t) => {
  const { service } = shared;
  const browser = await browserHearing(undefined);
  await withPage(t, browser, service, async (page) => {
    await signInOnPage(page, DEMO.email, DEMO.password);
    await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Settings' }).click();
    await page.getByRole('navigation', { name: 'Settings' }).getByRole('button', { name: 'Voice' }).click();
    await page.getByRole('main').getByRole('heading', { level: 1, name: 'Voice' }).waitFor();
    const field = page.getByLabel('Language you speak');
    assert.equal(await field.inputValue(), 'auto');
    const choices = await field.locator('option').allTextContents();
    assert.equal(choices[0], 'Auto (detects Hindi and English)');
    assert.ok(choices.length > 2, `the service offers languages: ${choices.join(', ')}`);
    const saved = page.waitForResponse(
      (r) => r.url().endsWith('/api/v1/voice/settings') && r.request().method() === 'PATCH',
    );
    await field.selectOption({ index: 2 });
    assert.equal((await saved).ok(), true);
    const language = await field.inputValue();

    await page.reload();
    await openChat(page, 'Rhea');
    await conversation(page).getByRole('button', { name: 'Start voice chat' }).click();
    const panel = page.getByRole('region', { name: 'Voice chat with Rhea' });
    await panel.getByRole('button', { name: `The language you speak: ${choices[2]}` }).waitFor();
    const settings = await page.evaluate(async () => {
      const session = JSON.parse(localStorage.getItem('korvi.session') ?? 'null');
      const answer = await fetch('/api/v1/voice/settings', {
        headers: { Authorization: `Bearer ${session.access_token}` },
      });
      return answer.json();
    });
    assert.equal(settings.data.language, language);
    await conversation(page).getByRole('button', { name: 'End voice chat' }).click();
    await panel.waitFor({ state: 'detached' });
  });
});
