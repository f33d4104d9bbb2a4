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

/**
 * Sends `text` for the practice bot to repeat as its reply, after a first line naming `marker`,
 * and waits until that reply has settled. Earlier tests' replies stay in the chat's history.
 */
async function echoReply(page, marker, text) {
  const chat = conversation(page);
  await send(page, `/demo echo ${marker}\n\n${text}`);
  const reply = chat.locator('.korvi-reply').filter({ hasText: marker }).last();
  await reply.waitFor();
  await chat.locator('.korvi-chat-caret').waitFor({ state: 'detached' });
  return reply;
}

/** Every address-like attribute in the page body, SVG links included. */
function addressesInBody(page) {
  return page.$$eval('body *', (elements) =>
    elements.flatMap((element) =>
      Array.from(element.attributes)
        .filter((attribute) => /(^|:)(href|src|action|formaction)$/i.test(attribute.name))
        .map((attribute) => `${attribute.name}=${attribute.value}`),
    ),
  );
}

async function chatWithWatch(page, bot) {
  const watch = { dialogs: [] };
  page.on('dialog', (dialog) => {
    watch.dialogs.push(dialog.message());
    void dialog.dismiss();
  });
  await page.addInitScript(() => {
    window.korviViolations = [];
    document.addEventListener('securitypolicyviolation', (event) => {
      window.korviViolations.push(`${event.violatedDirective} ${event.sourceFile}`);
    });
  });
  await page.reload();
  await signInOnPage(page, DEMO.email, DEMO.password);
  await waitForWorkspace(page);
  await openChat(page, bot);
  return watch;
}

const HOSTILE_RICH = [
  '[tab](java\tscript:window.korviPwned=2) [ent](java&#x09;script:window.korviPwned=3)',
  '[caps](JAVASCRIPT:window.korviPwned=4) [data](data:text/html;base64,PHNjcmlwdD4=)',
  'bare java&#x3a;script:window.korviPwned=5 and <img src=x onerror="window.korviPwned=6">',
  '',
  '```mermaid',
  '%%{init: {"securityLevel": "loose", "startOnLoad": true}}%%',
  'graph TD',
  '  A[Start] --> B[Finish]',
  '  click A call window.alert()',
  '  click B href "javascript:window.korviPwned=7"',
  '```',
  '',
  '$$\\href{javascript:window.korviPwned=8}{hostile}$$',
  '',
  'Inline $\\url{javascript:window.korviPwned=9}$ too.',
].join('\n');

test('links, diagram clicks and TeX commands in a reply run nothing', async (t) => {
  const { service, browser } = shared;
  await withPage(t, browser, service, async (page) => {
    const watch = await chatWithWatch(page, 'Nova');
    const reply = await echoReply(page, 'Hostile rich reply', HOSTILE_RICH);
    const diagram = reply.locator('.korvi-rich-diagram-svg svg');
    await diagram.waitFor();
    await reply.locator('.korvi-rich-math-block .katex').waitFor();
    await reply.locator('.korvi-rich-math-inline .katex').waitFor();

    // The diagram keeps its link groups, but without any address.
    assert.equal(await reply.locator('a[href]').count(), 0);
    assert.equal(await page.locator('body img, body script, body iframe').count(), 0);
    await reply.getByText('[tab](java', { exact: false }).click();
    for (const label of ['ent', 'caps', 'data']) {
      await reply.getByText(label, { exact: true }).click();
    }
    for (const node of ['Start', 'Finish']) {
      await diagram.getByText(node, { exact: true }).click();
    }
    await reply.locator('.korvi-rich-math-block .katex').click();
    await reply.locator('.korvi-rich-math-inline .katex').click();

    const bad = (await addressesInBody(page)).filter((entry) =>
      /=\s*(javascript|data|vbscript):/i.test(entry.replace(/[\t\n\r]/g, '')),
    );
    assert.deepEqual(bad, []);
    assert.equal(await page.evaluate(() => window.korviPwned), undefined);
    assert.deepEqual(watch.dialogs, []);
  });
});

/** The rgb() form of a "#rrggbb" colour, as computed styles give it. */
function rgb(hex) {
  const [r, g, b] = [1, 3, 5].map((at) => Number.parseInt(hex.slice(at, at + 2), 16));
  return `rgb(${r}, ${g}, ${b})`;
}

function setTheme(page, theme) {
  return page.evaluate((value) => {
    document.documentElement.dataset.theme = value;
  }, theme);
}

const CODE_AND_MATH = [
  '```ts',
  'const answer: number = 42;',
  '```',
  '',
  '$$\\int_0^1 x^2\\,dx = \\frac{1}{3}$$',
].join('\n');

const DIAGRAM = ['```mermaid', 'graph LR', '  Plan --> Build --> Ship', '```'].join('\n');

test('a reply draws coloured code, a diagram and typeset math under the page policy', async (t) => {
  const { service, browser } = shared;
  await withPage(t, browser, service, async (page) => {
    // A bot whose history holds no diagram, so that the policy check sees only this reply.
    const watch = await chatWithWatch(page, 'Rhea');
    const reply = await echoReply(page, 'Code and math', CODE_AND_MATH);

    // Code: tokens carry both themes' colours and the dark one is applied.
    const token = reply.locator('.korvi-rich-code [data-coloured]', { hasText: 'const' }).first();
    await token.waitFor();
    const colour = await token.evaluate((span) => ({
      dark: span.style.getPropertyValue('--korvi-code-dark'),
      light: span.style.getPropertyValue('--korvi-code-light'),
    }));
    assert.match(colour.dark, /^#[0-9a-f]{6}/i);
    assert.match(colour.light, /^#[0-9a-f]{6}/i);
    assert.notEqual(colour.dark, colour.light);
    // The theme picks its colour from the token itself: no second colouring is needed.
    const shown = () => token.evaluate((span) => getComputedStyle(span).color);
    assert.equal(await shown(), rgb(colour.dark));
    await setTheme(page, 'light');
    assert.equal(await shown(), rgb(colour.light));
    await setTheme(page, 'dark');

    // Math: typeset with both the visible form and the MathML for readers.
    await reply.locator('.korvi-rich-math-block .katex-html').waitFor();
    assert.equal(await reply.locator('.korvi-rich-math-block math').count(), 1);
    const fontLoaded = await page.evaluate(async () => {
      await document.fonts.ready;
      return Array.from(document.fonts).some((font) => font.family.includes('KaTeX') && font.status === 'loaded');
    });
    assert.equal(fontLoaded, true);
    // Nothing the code colouring or the typesetter put in the page broke the page policy: no
    // style attribute, no inlined font, nothing refused from their own chunks.
    const violations = await page.evaluate(() => window.korviViolations);
    const ours = violations.filter((entry) => /^(style-src-attr|font-src|img-src)|katex|highlighter/.test(entry));
    assert.deepEqual(ours, []);

    // Diagram: an SVG with its numbered id, its labels and its own styles applied. (The
    // library's scratch drawing trips the style policy while it measures; that is expected.)
    const drawn = await echoReply(page, 'A diagram', DIAGRAM);
    const svg = drawn.locator('.korvi-rich-diagram-svg svg');
    await svg.waitFor();
    assert.match((await svg.getAttribute('id')) ?? '', /^korvi-diagram-\d+$/);
    for (const label of ['Plan', 'Build', 'Ship']) {
      await svg.getByText(label, { exact: true }).waitFor();
    }
    // Without its style sheet a node would be filled black.
    const fill = await svg.locator('.node rect').first().evaluate((rect) => getComputedStyle(rect).fill);
    assert.notEqual(fill, 'rgb(0, 0, 0)');
    await drawn.getByRole('button', { name: 'Show code' }).click();
    assert.match((await drawn.locator('.korvi-rich-diagram pre').textContent()) ?? '', /Plan --> Build --> Ship/);
    await drawn.getByRole('button', { name: 'Show diagram' }).click();
    await drawn.getByRole('button', { name: 'Open full screen' }).click();
    const full = page.getByRole('dialog', { name: 'Diagram' });
    await full.locator('svg').waitFor();
    await page.keyboard.press('Escape');
    await full.waitFor({ state: 'detached' });

    // A theme change draws the diagram again, under a new id.
    const firstId = await svg.getAttribute('id');
    await setTheme(page, 'light');
    await drawn.locator(`.korvi-rich-diagram-svg svg:not([id="${firstId}"])`).waitFor();
  });
});
