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
  // Reopening a chat redraws every hostile diagram of its history before the new reply settles,
  // which on two busy cores has taken longer than the usual wait.
  await reply.waitFor({ timeout: 60_000 });
  await chat.locator('.korvi-chat-caret').waitFor({ state: 'detached', timeout: 60_000 });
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

const DIAGRAM = [
  '```mermaid',
  'graph LR',
  '  Plan -->|queued| Build --> Ship',
  '```',
  '',
  '```mermaid',
  'sequenceDiagram',
  '  Plan->>Ship: hand over',
  '  Ship-->>Plan: shipped',
  '```',
].join('\n');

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

    // Diagrams: SVGs with their numbered ids, their labels and their own styles applied.
    const drawn = await echoReply(page, 'A diagram', DIAGRAM);
    await drawn.locator('.korvi-rich-diagram-svg svg').nth(1).waitFor();
    const svg = drawn.locator('.korvi-rich-diagram-svg svg').first();
    assert.match((await svg.getAttribute('id')) ?? '', /^korvi-diagram-\d+$/);
    for (const label of ['Plan', 'Build', 'Ship']) {
      await svg.getByText(label, { exact: true }).waitFor();
    }
    // Without its style sheet a node would be filled black.
    const fill = await svg.locator('.node rect').first().evaluate((rect) => getComputedStyle(rect).fill);
    assert.notEqual(fill, 'rgb(0, 0, 0)');
    const flow = drawn.locator('.korvi-rich-diagram').first();
    await flow.getByRole('button', { name: 'Show code' }).click();
    assert.match((await flow.locator('pre').textContent()) ?? '', /Plan -->\|queued\| Build --> Ship/);
    await flow.getByRole('button', { name: 'Show diagram' }).click();
    await flow.getByRole('button', { name: 'Open full screen' }).click();
    const full = page.getByRole('dialog', { name: 'Diagram' });
    await full.locator('svg').waitFor();
    await page.keyboard.press('Escape');
    await full.waitFor({ state: 'detached' });

    // The edge label covers its line with the page's background, not a see-through one.
    const label = svg.locator('.edgeLabel', { hasText: 'queued' });
    const background = await label.locator('rect').first().evaluate((rect) => {
      const style = getComputedStyle(rect);
      return { fill: style.fill, opacity: style.opacity, width: rect.getBBox().width };
    });
    const pageBackground = await page.evaluate(() =>
      getComputedStyle(document.documentElement).getPropertyValue('--korvi-bg').trim(),
    );
    assert.deepEqual(
      { fill: background.fill, opacity: background.opacity },
      { fill: rgb(pageBackground), opacity: '1' },
    );
    assert.ok(background.width > 0);
    const sequence = drawn.locator('.korvi-rich-diagram-svg svg').nth(1);
    for (const message of ['hand over', 'shipped']) {
      await sequence.getByText(message, { exact: true }).waitFor();
    }

    // A theme change draws the diagram again, under a new id.
    const firstId = await svg.getAttribute('id');
    await setTheme(page, 'light');
    await drawn.locator(`.korvi-rich-diagram-svg svg:not([id="${firstId}"])`).first().waitFor();

    // Drawing, measuring and showing the diagrams broke the page policy nowhere.
    assert.deepEqual(await page.evaluate(() => window.korviViolations), []);
  });
});

// Settings a diagram asks for itself that would change how it is drawn or make the page load
// something from elsewhere; the addresses point at a closed local port.
const OUTSIDE = 'http://127.0.0.1:9';
const ASKING_DIAGRAMS = [
  ['HTML labels', '%%{init: {"htmlLabels": true, "flowchart": {"htmlLabels": true}}}%%', 'graph TD', '  H1[html label] --> H2'],
  ['theme CSS', `%%{init: {"themeCSS": ".node rect { fill: url(${OUTSIDE}/theme.png) }"}}%%`, 'graph TD', '  T1[themed] --> T2'],
  ['font', `%%{init: {"fontFamily": "x; src: url(${OUTSIDE}/font.woff)"}}%%`, 'graph TD', '  F1[font] --> F2'],
  ['purifier', '%%{init: {"dompurifyConfig": {"ADD_TAGS": ["image", "foreignObject"], "ADD_ATTR": ["href"]}}}%%', 'graph TD', '  P1[purified] --> P2'],
];
const IMAGE_SHAPE = ['graph TD', `  A@{ img: "${OUTSIDE}/x.png", label: "pictured" }`];

test('settings a diagram asks for fetch nothing, and an image shape is shown as text', async (t) => {
  const { service, browser } = shared;
  await withPage(t, browser, service, async (page) => {
    const outside = [];
    page.on('request', (request) => {
      if (!request.url().startsWith(service.origin)) outside.push(request.url());
    });
    // Nova's history holds the hostile diagram too, drawn again when the chat opens.
    await chatWithWatch(page, 'Nova');
    const text = [...ASKING_DIAGRAMS.map(([, ...lines]) => lines), IMAGE_SHAPE]
      .map((lines) => ['```mermaid', ...lines, '```'].join('\n'))
      .join('\n\n');
    const reply = await echoReply(page, 'Asking diagrams', text);
    const diagrams = reply.locator('.korvi-rich-diagram');
    const svgs = reply.locator('.korvi-rich-diagram-svg svg');
    await svgs.nth(ASKING_DIAGRAMS.length - 1).waitFor();
    const failed = diagrams.nth(ASKING_DIAGRAMS.length);
    await failed.getByText("This diagram couldn't be drawn, so it's shown as text.").waitFor();
    assert.match((await failed.locator('pre').textContent()) ?? '', /A@\{ img: /);

    assert.equal(await svgs.count(), ASKING_DIAGRAMS.length);
    // Labels are SVG text whatever the diagram asked for.
    assert.equal(await reply.locator('svg foreignObject, svg image').count(), 0);
    await svgs.first().locator('text', { hasText: 'html label' }).waitFor();
    // Late requests for pictures or fonts would arrive once layout settles.
    await page.evaluate(() => document.fonts.ready);
    await page.waitForTimeout(300);
    assert.deepEqual(outside, []);
    assert.deepEqual(await page.evaluate(() => window.korviViolations), []);
  });
});
