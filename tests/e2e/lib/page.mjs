// Finding and filling parts of the page inside the real shell over WebDriver: elements by their
// visible text or their label, waited for, and typing into fields.
import { waitFor } from './harness.mjs';

const quote = (text) => `"${text}"`;

/** The first element matching `xpath`, or undefined. */
export const byXPath = async (session, xpath) =>
  Object.values(await session.request('POST', '/element', { using: 'xpath', value: xpath }))[0];

/** The button whose text is `text`, once it is there. */
export const button = (session, text, timeoutMs = 20000) =>
  waitFor(() => byXPath(session, `//button[normalize-space()=${quote(text)}]`), { timeoutMs, what: `the "${text}" button` });

/** The input field labelled `label` (by a label element or its accessible name), once it is there. */
export const field = (session, label) =>
  waitFor(
    () => byXPath(session, `//input[@id=//label[normalize-space()=${quote(label)}]/@for or @aria-label=${quote(label)}]`),
    { what: `the "${label}" field` },
  );

/** The first- or second-level heading reading `text`, once it is there. */
export const heading = (session, text, timeoutMs = 20000) =>
  waitFor(() => byXPath(session, `//*[self::h1 or self::h2][normalize-space()=${quote(text)}]`), { timeoutMs, what: `the heading "${text}"` });

/** Types `value` into the field labelled `label`. */
export async function type(session, label, value) {
  await session.request('POST', `/element/${await field(session, label)}/value`, { text: value });
}
