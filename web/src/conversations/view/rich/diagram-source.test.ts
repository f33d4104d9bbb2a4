import { describe, expect, it } from 'vitest';
import { cleanDiagramSource } from './diagram-source.ts';

const drawable = (text: string) => {
  const source = cleanDiagramSource(text);
  if (source.kind !== 'drawable') {
    throw new Error(`refused: ${source.reason}`);
  }
  return source;
};

describe('cleanDiagramSource', () => {
  it.each([
    ['security level', `%%{init: {"securityLevel": "loose"}}%%\ngraph TD; A-->B`],
    [
      'HTML labels',
      `%%{init: {'htmlLabels': true, 'flowchart': {'htmlLabels': true}}}%%\ngraph TD; A-->B`,
    ],
    [
      'style sheet text',
      `%%{init: {"themeCSS": "* { background: url(https://x.test/a.png) }"}}%%\ngraph TD; A-->B`,
    ],
    ['font family', `%%{init: {"fontFamily": "x; src: url(https://x.test/f)"}}%%\ngraph TD; A-->B`],
    [
      'sanitiser settings',
      `%%{init: {"dompurifyConfig": {"ADD_TAGS": ["img"]}}}%%\ngraph TD; A-->B`,
    ],
    ['a directive left open', `graph TD; A-->B\n%%{init: {"securityLevel": "loose"`],
    ['a short directive', `%%{wrap}%%\ngraph TD; A-->B`],
    [
      'front-matter settings',
      `---\nconfig:\n  htmlLabels: true\n  themeCSS: "x"\n---\ngraph TD; A-->B`,
    ],
  ])('drops %s', (_what, text) => {
    const { text: clean, colours } = drawable(text);
    expect(clean).not.toMatch(
      /%%\{|securityLevel|htmlLabels|themeCSS|fontFamily|dompurify|config:/,
    );
    expect(clean).toContain('graph TD; A-->B');
    expect(colours).toEqual({});
  });

  it('keeps the colours a diagram asks for, and nothing that is not a colour', () => {
    const { colours } = drawable(
      `%%{init: {'theme': 'dark', 'themeVariables': {'primaryColor': '#ff0000', 'lineColor': 'rgb(1, 2, 3)', 'secondaryColor': 'url(https://x.test/p)', 'tertiaryColor': 'teal', 'fontFamily': 'serif'}}}%%\ngraph TD; A-->B`,
    );
    expect(colours).toEqual({
      primaryColor: '#ff0000',
      lineColor: 'rgb(1, 2, 3)',
      tertiaryColor: 'teal',
    });
  });

  it('keeps a front-matter title and colours from front matter', () => {
    const { text, colours } = drawable(
      `---\ntitle: Release plan\nconfig:\n  themeVariables:\n    primaryColor: "#00ff00"\n    themeCSS: "x"\n---\nflowchart LR\n  A --> B\n`,
    );
    expect(text).toBe('---\ntitle: "Release plan"\n---\nflowchart LR\n  A --> B\n');
    expect(colours).toEqual({ primaryColor: '#00ff00' });
  });

  it.each([
    'flowchart TD\n  A@{ img: "https://tracker.test/p.png", label: "x" }',
    'flowchart TD\n  A@{ shape: rect, IMG: "https://tracker.test/p.png" }',
  ])('refuses image shapes: %j', (text) => {
    expect(cleanDiagramSource(text).kind).toBe('refused');
  });

  it('leaves an ordinary diagram as written', () => {
    const text = 'sequenceDiagram\n  Alice->>Bob: queued\n  %% a comment\n  Bob-->>Alice: done';
    expect(drawable(text)).toEqual({ kind: 'drawable', text, colours: {} });
  });
});
