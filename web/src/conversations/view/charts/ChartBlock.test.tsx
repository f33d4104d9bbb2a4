import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { parseChart } from '../../content/chart.ts';
import { chartDataText, describeChart } from '../../content/chart-text.ts';
import { ChartBlock } from './ChartBlock.tsx';

const json = (chart: object): string => JSON.stringify(chart);

const sales = json({
  type: 'bar',
  title: 'Sales',
  unit: '$',
  labels: ['Jan', 'Feb', 'Mar'],
  series: [
    { name: 'North', data: [12000, null, 3] },
    { name: 'South', data: [5, 6, 7] },
  ],
});

function must<T>(value: T | null | undefined): T {
  if (value === null || value === undefined) {
    throw new Error('missing');
  }
  return value;
}

function draw(text: string, open = false) {
  return render(<ChartBlock text={text} open={open} />).container;
}

function band(container: HTMLElement, label: number): Element {
  const rect = container.querySelector(`rect[data-label="${label}"]`);
  if (rect === null) {
    throw new Error(`no band for label ${label}`);
  }
  return rect;
}

describe('ChartBlock states', () => {
  it.each([
    ['valid data', sales],
    ['half-arrived data', '{"type": "bar", "labels": ['],
  ])('shows only a placeholder while the fence is open: %s', (_, text) => {
    const container = draw(text, true);
    expect(screen.getByText('Drawing the chart…')).toBeTruthy();
    expect(container.querySelector('figcaption')?.textContent).toBe('Chart');
    expect(container.querySelector('svg')).toBeNull();
    expect(screen.queryByText(/couldn't be drawn/)).toBeNull();
  });

  it.each([
    ['invalid JSON', '{"type": "bar", labels: [1]}'],
    ['an unknown type', json({ type: 'radar', labels: ['a'], data: [1] })],
    ['only missing values', json({ labels: ['a', 'b'], data: [null, 'x'] })],
  ])('shows the text and a note when it cannot be drawn: %s', (_, text) => {
    const container = draw(text);
    expect(container.querySelector('code')?.textContent).toBe(text);
    expect(screen.getByText("This chart couldn't be drawn, so it's shown as text.")).toBeTruthy();
    expect(container.querySelector('svg')).toBeNull();
  });
});

describe('a drawn bar chart', () => {
  it('is an image named by its description, with its title and a legend of its series', () => {
    const container = draw(sales);
    const parsed = parseChart(sales);
    expect(screen.getByRole('img').getAttribute('aria-label')).toBe(describeChart(must(parsed)));
    expect(container.querySelector('.korvi-chart-title')?.textContent).toBe('Sales');
    const legend = screen.getByRole('list', { name: 'Legend' });
    expect(
      within(legend)
        .getAllByRole('listitem')
        .map((item) => item.textContent),
    ).toEqual(['North', 'South']);
    // Five bars, series by series: the null draws nothing.
    expect(container.querySelectorAll('.korvi-chart-bar')).toHaveLength(5);
    // Ticks carry the unit; the zero line is solid, the others dashed.
    const grid = Array.from(container.querySelectorAll('.korvi-chart-grid line'));
    expect(grid.map((line) => line.getAttribute('stroke-dasharray'))).toEqual([
      null,
      '3 3',
      '3 3',
      '3 3',
    ]);
    const ticks = Array.from(container.querySelectorAll('.korvi-chart-grid text'));
    expect(ticks.map((tick) => tick.textContent)).toEqual(['$0', '$5000', '$10k', '$15k']);
  });

  it('draws at 520 pixels until measured, then at the container’s width', () => {
    let report: ((width: number) => void) | undefined;
    const disconnect = vi.fn();
    vi.stubGlobal(
      'ResizeObserver',
      class {
        constructor(callback: ResizeObserverCallback) {
          report = (width) => {
            callback([{ contentRect: { width } } as ResizeObserverEntry], this as never);
          };
        }
        observe = vi.fn();
        disconnect = disconnect;
      },
    );
    const { unmount } = render(<ChartBlock text={sales} open={false} />);
    expect(screen.getByRole('img').getAttribute('width')).toBe('520');
    act(() => report?.(333.6));
    expect(screen.getByRole('img').getAttribute('width')).toBe('333');
    unmount();
    expect(disconnect).toHaveBeenCalled();
  });

  it('has no legend for a single series and calls an untitled chart "Chart"', () => {
    const container = draw(json({ labels: ['a', 'b'], data: [1, 2] }));
    expect(screen.queryByRole('list', { name: 'Legend' })).toBeNull();
    expect(container.querySelector('.korvi-chart-title')?.textContent).toBe('Chart');
  });

  it('shows a band’s values in a tooltip and fades the other bars', () => {
    const container = draw(sales);
    fireEvent.pointerEnter(band(container, 1));
    const tooltip = screen.getByRole('status');
    expect(tooltip.textContent).toBe('FebNorth–South$6');
    const bars = Array.from(container.querySelectorAll('.korvi-chart-bar'));
    expect(bars.map((bar) => bar.getAttribute('opacity'))).toEqual([
      '0.45',
      '0.45',
      '0.45',
      '1',
      '0.45',
    ]);
    fireEvent.pointerLeave(must(container.querySelector('.korvi-chart-plot')));
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('toggles to a table of labels against series with "–" for missing values', () => {
    draw(sales);
    fireEvent.click(screen.getByRole('button', { name: 'Show data' }));
    const rows = screen.getAllByRole('row').map((row) => row.textContent);
    expect(rows).toEqual(['North ($)South ($)', 'Jan12,0005', 'Feb–6', 'Mar37']);
    expect(screen.queryByRole('img')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Show chart' }));
    expect(screen.getByRole('img')).toBeTruthy();
  });

  it('copies the chart data text and says so for a moment', async () => {
    vi.useFakeTimers();
    const writeText = vi.fn(() => Promise.resolve());
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    draw(sales);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Copy chart data' }));
      await Promise.resolve();
    });
    expect(writeText).toHaveBeenCalledWith(chartDataText(must(parseChart(sales))));
    expect(screen.getByRole('button', { name: 'Copied' })).toBeTruthy();
    act(() => {
      vi.advanceTimersByTime(1600);
    });
    expect(screen.getByRole('button', { name: 'Copy chart data' })).toBeTruthy();
    vi.useRealTimers();
  });
});

describe('a drawn line chart with many labels', () => {
  const labels = Array.from({ length: 60 }, (_, i) => `Label ${String(i).padStart(4, '0')}`);
  const text = json({
    type: 'line',
    labels,
    series: [{ name: 'Visits', data: labels.map((_, i) => (i === 30 ? null : i % 7)) }],
  });

  it('writes every tenth label and draws points only under the pointer', () => {
    const container = draw(text);
    const written = Array.from(container.querySelectorAll('.korvi-chart-labels text'));
    expect(written.map((label) => label.textContent)).toEqual(
      [0, 10, 20, 30, 40, 50].map((i) => labels[i]),
    );
    expect(container.querySelectorAll('.korvi-chart-point')).toHaveLength(0);
    // The null at 30 breaks the line in two.
    expect(container.querySelectorAll('.korvi-chart-line')).toHaveLength(2);

    fireEvent.pointerEnter(band(container, 37));
    expect(screen.getByRole('status').textContent).toBe('Label 0037Visits2');
    expect(container.querySelectorAll('.korvi-chart-point')).toHaveLength(1);
    expect(container.querySelector('.korvi-chart-guide')).not.toBeNull();

    fireEvent.pointerEnter(band(container, 59));
    expect(screen.getByRole('status').textContent).toBe('Label 0059Visits3');
  });
});

describe('a drawn area chart', () => {
  it('fills each unbroken run down to the baseline, faintly, with a point at every value', () => {
    const text = json({
      type: 'area',
      labels: ['a', 'b', 'c', 'd', 'e'],
      data: [1, 2, null, 3, 4],
    });
    const container = draw(text);
    const fills = Array.from(container.querySelectorAll('path[fill-opacity]'));
    expect(fills.map((fill) => fill.getAttribute('fill-opacity'))).toEqual(['0.16', '0.16']);
    expect(container.querySelectorAll('.korvi-chart-point')).toHaveLength(4);
  });
});

describe('a drawn pie chart', () => {
  const text = json({
    type: 'pie',
    labels: ['Rent', 'Food', 'Fun', 'Gifts'],
    data: [50, 30, 0, 20],
  });

  it('shows the total, the hovered slice’s value and share, and a legend of every label', () => {
    const container = draw(text);
    expect(container.querySelectorAll('.korvi-chart-slice')).toHaveLength(3);
    const centre = (): string =>
      Array.from(container.querySelectorAll('svg text'), (t) => t.textContent).join(' ');
    expect(centre()).toBe('100 Total');
    fireEvent.pointerEnter(must(container.querySelector('.korvi-chart-slice[data-label="1"]')));
    expect(centre()).toBe('30 30%');
    const legend = within(screen.getByRole('list', { name: 'Legend' }));
    expect(legend.getAllByRole('listitem').map((item) => item.textContent)).toEqual([
      'Rent5050%',
      'Food3030%',
      'Fun00%',
      'Gifts2020%',
    ]);
  });

  it('colours a folded pie’s "Other" slice with the muted colour', () => {
    const many = json({
      type: 'pie',
      labels: 'abcdefgh'.split(''),
      data: [8, 7, 6, 5, 4, 3, 2, 1],
    });
    const container = draw(many);
    const fills = Array.from(container.querySelectorAll('.korvi-chart-slice'), (s) =>
      s.getAttribute('fill'),
    );
    expect(fills).toEqual([
      'var(--korvi-crew-cobalt)',
      'var(--korvi-crew-tangerine)',
      'var(--korvi-crew-teal)',
      'var(--korvi-crew-rose)',
      'var(--korvi-crew-plum)',
      'var(--korvi-text-muted)',
    ]);
  });
});
