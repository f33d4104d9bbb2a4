import { fireEvent, render, screen } from '@testing-library/react';
import { useReducer } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { crewStore } from '../crew/crew-store.ts';
import { AgentPanel } from './AgentPanel.tsx';
import { initialScreenState, screenReducer, type ScreenState } from './screen-state.ts';

// The Settings tab is the crew's own; here it only shows that it got the model picker.
vi.mock('../crew/AgentSettingsTab.tsx', () => ({
  default: ({ modelPicker }: { modelPicker: React.ReactNode }) => (
    <div data-testid="settings">{modelPicker}</div>
  ),
}));
vi.mock('../conversations/composer/ModelPicker.tsx', () => ({
  ModelPicker: () => <button type="button">Model: Auto</button>,
}));

const opened: ScreenState = {
  ...initialScreenState(),
  agentId: 'b1',
  agentSettingsOpen: true,
};

function Screen() {
  const [state, dispatch] = useReducer(screenReducer, opened);
  if (!state.agentSettingsOpen) {
    return null;
  }
  return (
    <AgentPanel
      workspaceId="org-panel"
      agentId="b1"
      tab={state.agentPanelTab}
      width={state.agentPanelWidth}
      dispatch={dispatch}
    />
  );
}

const panel = () => screen.queryByRole('complementary', { name: 'Agent panel' });
const width = () => panel()?.style.width;
const handle = () => screen.getByRole('separator', { name: 'Resize agent panel' });

beforeEach(() => {
  crewStore('org-panel').list.set([
    {
      id: 'b1',
      name: 'Nova',
      title: '',
      instruction: '',
      icon: '',
      model: 'auto',
      access_type: 'OWNER',
      created_at: '2026-12-01T09:00:00Z',
      updated_at: '2026-12-01T09:00:00Z',
    },
  ]);
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('the agent panel', () => {
  it('opens on Settings with the model picker, switches tabs and closes', () => {
    render(<Screen />);
    expect(
      screen.getAllByRole('tab').map((tab) => [tab.textContent, tab.getAttribute('aria-selected')]),
    ).toEqual([
      ['Settings', 'true'],
      ['Computer', 'false'],
      ['Files', 'false'],
      ['Pages', 'false'],
    ]);
    expect(screen.getByTestId('settings').textContent).toBe('Model: Auto');
    fireEvent.mouseDown(screen.getByRole('tab', { name: 'Computer' }), { button: 0 });
    expect(screen.getByRole('tabpanel').textContent).toBe('Loading the computer…');
    fireEvent.click(screen.getByRole('button', { name: 'Close panel' }));
    expect(panel()).toBeNull();
  });

  it('keeps its width between 320 and 600 pixels, starting at 380', () => {
    render(<Screen />);
    expect(width()).toBe('380px');
    // Its edge is on the left: the arrow pointing away from it widens it.
    for (const [key, shown] of [
      ['ArrowLeft', '400px'],
      ['ArrowRight', '380px'],
      ['End', '600px'],
      ['ArrowLeft', '600px'],
      ['Home', '320px'],
      ['ArrowRight', '320px'],
    ] as const) {
      fireEvent.keyDown(handle(), { key });
      expect([key, width()]).toEqual([key, shown]);
    }
  });

  it('measures a drag from its right side', () => {
    render(<Screen />);
    const element = panel();
    if (element === null) {
      throw new Error('no panel');
    }
    vi.spyOn(element, 'getBoundingClientRect').mockReturnValue(new DOMRect(620, 0, 380, 700));
    Object.assign(handle(), { setPointerCapture: () => undefined, hasPointerCapture: () => true });
    fireEvent.pointerDown(handle(), { button: 0, pointerId: 1 });
    for (const [x, shown] of [
      [550, '450px'],
      [900, '320px'],
      [100, '600px'],
    ] as const) {
      fireEvent.pointerMove(handle(), { clientX: x, pointerId: 1 });
      expect([x, width()]).toEqual([x, shown]);
    }
  });
});

describe('opening the agent panel', () => {
  it('from the name in the chat header shows Settings; the header toggle keeps the chosen tab', () => {
    const onComputer = screenReducer(opened, { type: 'agent-panel-tab', tab: 'computer' });
    const closed = screenReducer(onComputer, { type: 'agent-settings', open: false });
    expect(screenReducer(closed, { type: 'agent-settings', open: true }).agentPanelTab).toBe(
      'computer',
    );
    expect(
      screenReducer(closed, { type: 'agent-settings', open: true, tab: 'settings' }).agentPanelTab,
    ).toBe('settings');
  });
});
