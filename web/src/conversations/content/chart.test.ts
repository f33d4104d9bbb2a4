import { describe, expect, it } from 'vitest';
import { chartDataText, describeChart, formatChartNumber } from './chart-text.ts';
import { chartColour, parseChart } from './chart.ts';

const labels = (n: number): string[] => Array.from({ length: n }, (_, i) => `L${i + 1}`);

describe('chart blocks', () => {
  it('folds a pie of 8 labels into its 5 largest slices, in label order, and "Other"', () => {
    const chart = parseChart(
      JSON.stringify({
        type: ' PIE ',
        labels: labels(8),
        series: [{ data: [1, 8, 2, 7, 3, 6, 5, 4] }, { data: [1] }],
      }),
    );
    expect(chart).toEqual({
      type: 'pie',
      labels: ['L2', 'L4', 'L6', 'L7', 'L8', 'Other'],
      series: [{ name: 'Series 1', data: [8, 7, 6, 5, 4, 6] }],
      folded: true,
    });
  });

  it('keeps the first 100 labels and 6 series, reading numbers leniently', () => {
    const series = Array.from({ length: 8 }, (_, i) => ({
      name: ` s${i} `,
      data: ['1.5', ' ', 'x', 2, null],
    }));
    const chart = parseChart(
      JSON.stringify({ labels: [...labels(149), 7], series, title: ' T ', unit: '' }),
    );
    expect(chart?.type).toBe('bar');
    expect(chart?.labels).toHaveLength(100);
    expect(chart?.series.map((s) => s.name)).toEqual(['s0', 's1', 's2', 's3', 's4', 's5']);
    expect(chart?.series[0]?.data.slice(0, 6)).toEqual([1.5, null, null, 2, null, null]);
    expect(chart?.title).toBe('T');
    expect(chart).not.toHaveProperty('unit');
  });

  it('takes `x` and a lone `data` array named by the title', () => {
    expect(parseChart('{"type":"line","x":[2024, true],"data":[3,4],"title":"Sales"}')).toEqual({
      type: 'line',
      labels: ['2024', ''],
      series: [{ name: 'Sales', data: [3, 4] }],
      title: 'Sales',
    });
  });

  it.each([
    ['text that is not JSON', '{"type":'],
    ['a JSON array', '[1,2]'],
    ['an unknown type', '{"type":"radar","labels":["a"],"data":[1]}'],
    ['no labels', '{"labels":[],"data":[1]}'],
    ['no series', '{"labels":["a"]}'],
    ['a series without data', '{"labels":["a"],"series":[{"data":[1]},{"name":"b"}]}'],
    ['only missing values', '{"labels":["a","b"],"data":[null,"n/a"]}'],
    ['a pie with a negative value', '{"type":"pie","labels":["a","b"],"data":[3,-1]}'],
    ['a pie that sums to zero', '{"type":"pie","labels":["a","b"],"data":[0,null]}'],
  ])('fails on %s', (_name, text) => {
    expect(parseChart(text)).toBeUndefined();
  });

  it('names palette colours by index, with "other" past six and for the folded slice', () => {
    expect([0, 5, 6].map((i) => chartColour(i))).toEqual(['cobalt', 'moss', 'other']);
    expect(chartColour(2, true)).toBe('other');
  });
});

describe('chart text', () => {
  it.each<[number, string | undefined, string]>([
    [12345, '$', '$12.3k'],
    [1500, '%', '1500%'],
    [-2, '€', '-€2'],
    [2_500_000, 'users', '2.5M users'],
    [-1_234_000_000, undefined, '-1.2B'],
    [149.6, '£', '£150'],
    [-0.04, undefined, '0'],
    [99.95, undefined, '100'],
  ])('formats %d with %j as %j', (value, unit, text) => {
    expect(formatChartNumber(value, unit)).toBe(text);
  });

  it('describes a chart and copies its data', () => {
    const chart = parseChart(
      JSON.stringify({
        type: 'area',
        title: 'Load',
        unit: '%',
        labels: labels(13),
        series: [{ name: 'a', data: [1, null] }, { data: [2] }],
      }),
    );
    if (!chart) {
      throw new Error('chart expected');
    }
    expect(describeChart(chart)).toBe('Area chart: Load. a: L1 1%, …. Series 2: L1 2%, ….');
    expect(chartDataText(chart).split('\n').slice(0, 4)).toEqual([
      'Load',
      '\ta\tSeries 2',
      'L1\t1\t2',
      'L2\t\t',
    ]);
    const single = parseChart('{"labels":["x","y"],"data":[1,20000]}');
    expect(single && describeChart(single)).toBe('Bar chart. x 1, y 20k.');
  });
});
