// A page of about 1 MB (20,000 lines of Markdown) in the real line editor, or in a plain text box
// holding the same text, with the time to its first drawing and the cost of each keystroke.
import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import { LineEditor } from '../../web/src/pages/LineEditor.tsx';
import '../../web/src/assets/theme.css';
import '../../web/src/pages/pages.css';

const params = new URLSearchParams(location.search);
const mode = params.get('mode') === 'textarea' ? 'textarea' : 'lines';
const lineCount = Number(params.get('lines') ?? '20000');

// A tracker-like page: headings, notes, points and tasks, about 50 bytes a line.
function makePage(count: number): string {
  const lines: string[] = [];
  for (let i = 0; i < count; i += 1) {
    switch (i % 10) {
      case 0:
        lines.push(`## Week ${String(i / 10 + 1)} of the spring release work`);
        break;
      case 1:
        lines.push(`Notes from the **review** on day ${String(i)}, kept short and to the point.`);
        break;
      case 2:
      case 3:
        lines.push(`- Point ${String(i)}: check the \`pricing\` page once more before Friday`);
        break;
      case 9:
        lines.push('');
        break;
      default:
        lines.push(`- [${i % 3 === 0 ? 'x' : ' '}] Task ${String(i)}: send the summary to the team`);
    }
  }
  return lines.join('\n');
}

const content = makePage(lineCount);

function Editor() {
  const [text, setText] = useState(content);
  return mode === 'lines' ? (
    <LineEditor content={text} onChange={setText} botName="Nova" editable />
  ) : (
    <textarea
      aria-label="Page"
      style={{ width: '100%', height: '90vh' }}
      value={text}
      onChange={(event) => {
        setText(event.target.value);
      }}
    />
  );
}

declare global {
  interface Window {
    benchFirstDraw?: number;
    benchBytes?: number;
    benchKeys: number[];
  }
}

// Each keystroke's cost: from the key event to the frame after the editor handled it.
window.benchKeys = [];
document.addEventListener(
  'keydown',
  (event) => {
    const started = event.timeStamp;
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        window.benchKeys.push(performance.now() - started);
      };
      channel.port2.postMessage(null);
    });
  },
  true,
);

const root = document.getElementById('root');
if (root === null) {
  throw new Error('no root');
}
const started = performance.now();
createRoot(root).render(<Editor />);
requestAnimationFrame(() => {
  requestAnimationFrame(() => {
    window.benchFirstDraw = performance.now() - started;
    window.benchBytes = new TextEncoder().encode(content).length;
  });
});
