// Chats of the demo account in Chromium: opening a bot's chat through the command palette,
// sending, and running a test over several browser contexts with their evidence kept on failure.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { repo, signInOnPage } from './support.mjs';

/** The account the service seeds with `--demo`. */
export const DEMO = { email: 'demo@korvi.local', password: 'korvi-demo-2025' };

/** The conversation region of a page. */
export const conversation = (page) => page.getByRole('region', { name: 'Conversation' });

/** Opens the chat with `bot` on a signed-in page through the palette's "@" search. */
export async function openChat(page, bot) {
  await page.getByRole('navigation', { name: 'Main' }).waitFor();
  await page.keyboard.press('Control+K');
  await page.getByRole('combobox', { name: 'Search or run a command' }).fill(`@${bot.slice(0, 3)}`);
  await page.getByRole('option', { name: `Talk to ${bot}` }).waitFor();
  await page.keyboard.press('Enter');
  await conversation(page).waitFor();
}

/** A new page of `context`, signed in as the demo account, with its chat with `bot` open. */
export async function signedInChat(origin, context, bot) {
  const page = await context.newPage();
  page.korviLog = [];
  page.on('console', (message) => page.korviLog.push(`[${message.type()}] ${message.text()}`));
  page.on('pageerror', (error) => page.korviLog.push(`[pageerror] ${error.message}`));
  await page.goto(`${origin}/`);
  await signInOnPage(page, DEMO.email, DEMO.password);
  await openChat(page, bot);
  return page;
}

/** Types `text` into the conversation's message box and sends it. */
export async function send(page, text) {
  const box = conversation(page).getByRole('textbox', { name: 'Message' });
  await box.fill(text);
  await box.press('Enter');
}

/**
 * Runs `body` with `count` fresh browser contexts of `shared.browser`; when it fails, keeps a
 * screenshot of every page and the logs of the pages and of `shared.service`.
 */
export async function withContexts(t, shared, count, body) {
  const contexts = [];
  for (let i = 0; i < count; i += 1) {
    contexts.push(await shared.browser.newContext({ viewport: { width: 1200, height: 760 } }));
  }
  try {
    await body(...contexts);
  } catch (error) {
    const dir = join(repo, 'test-results/web');
    mkdirSync(dir, { recursive: true });
    const base = join(dir, t.name.replace(/[^a-z0-9]+/gi, '-').slice(0, 80));
    const logs = [];
    for (const [i, context] of contexts.entries()) {
      for (const [j, page] of context.pages().entries()) {
        await page.screenshot({ path: `${base}-${i}-${j}.png`, fullPage: true }).catch(() => {});
        logs.push(`== page ${i}.${j}\n${(page.korviLog ?? []).join('\n')}`);
      }
    }
    const serviceLog = shared.service.log.join('');
    writeFileSync(`${base}.log`, `${error?.stack ?? error}\n\n${logs.join('\n')}\n\n== service\n${serviceLog}`);
    throw error;
  } finally {
    for (const context of contexts) await context.close();
  }
}
