import { describe, expect, it } from 'vitest';
import { dragTo, keyResize, shownWidth, type PanelSize } from './panel-width.ts';
import { PANELS } from './sections.ts';

describe('dragging a panel edge', () => {
  it.each([
    ['approvals to 150 collapses', 'approvals', 150, 68],
    ['approvals to 199 collapses', 'approvals', 199, 68],
    ['approvals to 200 opens at the least open width', 'approvals', 200, 300],
    ['approvals to 250 opens at 300', 'approvals', 250, 300],
    ['approvals to 420 stays', 'approvals', 420, 420],
    ['approvals past the greatest stops there', 'approvals', 900, 560],
    ['approvals below the collapsed width', 'approvals', 10, 68],
    ['marketplace to 129 collapses', 'marketplace', 129, 68],
    ['marketplace to 130 opens at 180', 'marketplace', 130, 180],
    ['marketplace to 400 stops at 360', 'marketplace', 400, 360],
    ['settings to 139 collapses', 'settings', 139, 68],
    ['settings to 140 opens at 200', 'settings', 140, 200],
    ['settings to 380 stays', 'settings', 380, 380],
    ['crew list to 169 collapses to the strip of faces', 'crew', 169, 68],
    ['crew list to 200 opens at 240', 'crew', 200, 240],
    ['crew list to 300 stays', 'crew', 300, 300],
    ['crew list past 480 stops there', 'crew', 700, 480],
  ] as const)('%s', (_name, section, width, shown) => {
    expect(shownWidth(dragTo(PANELS[section], width))).toBe(shown);
  });
});

describe('resizing with keys', () => {
  const limits = PANELS.approvals;
  const open = (width: number): PanelSize => ({ width, collapsed: false });
  it.each([
    ['right widens', open(380), 'ArrowRight', open(400)],
    ['right stops at the greatest', open(550), 'ArrowRight', open(560)],
    ['left narrows', open(380), 'ArrowLeft', open(360)],
    ['left stops at the least open width', open(310), 'ArrowLeft', open(300)],
    [
      'left at the least open width collapses',
      open(300),
      'ArrowLeft',
      { width: 300, collapsed: true },
    ],
    [
      'right on a collapsed panel opens it',
      { width: 420, collapsed: true },
      'ArrowRight',
      open(300),
    ],
    [
      'left on a collapsed panel stays',
      { width: 420, collapsed: true },
      'ArrowLeft',
      { width: 420, collapsed: true },
    ],
    ['Home collapses', open(380), 'Home', { width: 380, collapsed: true }],
    ['End opens fully', { width: 380, collapsed: true }, 'End', open(560)],
  ] as const)('%s', (_name, size, key, expected) => {
    expect(keyResize(limits, size, key)).toEqual(expected);
  });
});
