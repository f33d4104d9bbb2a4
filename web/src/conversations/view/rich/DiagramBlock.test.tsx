import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { DIAGRAM_FAILED, DiagramBlock } from './DiagramBlock.tsx';

const drawDiagram = vi.fn<(id: string, text: string) => Promise<Element>>();

vi.mock('./mermaid-chunk.ts', () => ({
  drawDiagram: (id: string, text: string) => drawDiagram(id, text),
}));

/** A drawing as the library leaves it: an SVG element of the page, outside the document. */
const svgOf = (id: string) =>
  document.importNode(
    new DOMParser().parseFromString(
      `<svg xmlns="http://www.w3.org/2000/svg" id="${id}"><style>#${id} text { fill: red; }</style><text>drawn</text></svg>`,
      'image/svg+xml',
    ).documentElement,
    true,
  );

async function settle() {
  await act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

beforeEach(() => {
  drawDiagram.mockReset();
  document.documentElement.dataset.theme = 'dark';
  // The test page lacks adopted style sheets; the browser has them.
  document.adoptedStyleSheets = [];
});

describe('DiagramBlock', () => {
  it('shows the text while the fence is open and draws only once it closes', async () => {
    drawDiagram.mockImplementation((id) => Promise.resolve(svgOf(id)));
    const { container, rerender } = render(<DiagramBlock text="graph TD; A-->B" open />);
    await settle();
    expect(drawDiagram).not.toHaveBeenCalled();
    expect(container.querySelector('pre')?.textContent).toBe('graph TD; A-->B');
    expect(screen.queryByText('Drawing…')).toBeNull();

    rerender(<DiagramBlock text="graph TD; A-->B" open={false} />);
    expect(screen.getByText('Drawing…')).toBeTruthy();
    await settle();
    const svg = container.querySelector('.korvi-rich-diagram-svg svg');
    expect(svg?.id).toMatch(/^korvi-diagram-\d+$/);
    expect(svg?.textContent).toBe('drawn');
    expect(container.querySelector('pre')).toBeNull();
    // The drawing's own rules are in the page while it is shown.
    expect(document.adoptedStyleSheets).toHaveLength(1);

    fireEvent.click(screen.getByRole('button', { name: 'Show code' }));
    expect(container.querySelector('pre')?.textContent).toBe('graph TD; A-->B');
    fireEvent.click(screen.getByRole('button', { name: 'Show diagram' }));
    expect(container.querySelector('.korvi-rich-diagram-svg svg')).not.toBeNull();
  });

  it('opens a full-window view that Escape closes, leaving the reply its styles', async () => {
    drawDiagram.mockImplementation((id) => Promise.resolve(svgOf(id)));
    render(<DiagramBlock text="graph TD; A-->B" open={false} />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Open full screen' }));
    const dialog = screen.getByRole('dialog', { name: 'Diagram' });
    expect(dialog.querySelector('svg')).not.toBeNull();
    expect(document.adoptedStyleSheets).toHaveLength(2);
    fireEvent.keyDown(dialog, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    // The drawing in the reply still has its rules once the full-window copy is gone.
    expect(document.adoptedStyleSheets).toHaveLength(1);
  });

  it('shows the text and the failure sentence when the diagram cannot be drawn', async () => {
    drawDiagram.mockRejectedValue(new Error('Parse error'));
    const { container } = render(<DiagramBlock text="not a diagram" open={false} />);
    await settle();
    expect(container.querySelector('pre')?.textContent).toBe('not a diagram');
    expect(screen.getByText(DIAGRAM_FAILED)).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Show code' })).toBeNull();
  });

  it('draws again with a new id when the theme changes and ignores the older drawing', async () => {
    const pending: (() => void)[] = [];
    drawDiagram.mockImplementation(
      (id) =>
        new Promise((resolve) => {
          pending.push(() => {
            resolve(svgOf(id));
          });
        }),
    );
    const { container } = render(<DiagramBlock text="graph TD; A-->B" open={false} />);
    await settle();
    await act(async () => {
      document.documentElement.dataset.theme = 'light';
      await Promise.resolve();
    });
    await settle();
    expect(drawDiagram).toHaveBeenCalledTimes(2);
    const [first, second] = drawDiagram.mock.calls.map(([id]) => id);
    expect(first).not.toBe(second);
    // The drawing for the old theme arrives late and is not shown.
    pending[0]?.();
    await settle();
    expect(container.querySelector('svg')).toBeNull();
    pending[1]?.();
    await settle();
    expect(container.querySelector('svg')?.id).toBe(second);
  });
});
