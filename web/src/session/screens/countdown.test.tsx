import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { vi } from 'vitest';
import { formatCountdown } from '../rules.ts';
import { codeHint, newCodeButtonLabel, useCodeTimers } from './code-timers.ts';
import { secondsLeft } from './countdown.ts';

describe('secondsLeft', () => {
  it.each([
    [10_000, 0, 10],
    [10_000, 1, 10],
    [10_000, 999, 10],
    [10_000, 1_000, 9],
    [10_000, 9_999, 1],
    [10_000, 10_000, 0],
    [10_000, 60_000, 0],
  ])('deadline %i at %i leaves %i s', (deadline, now, left) => {
    expect(secondsLeft(deadline, now)).toBe(left);
  });
});

it.each([
  [30, 'Send a new code in 0:30'],
  [1, 'Send a new code in 0:01'],
  [0, 'Send a new code'],
])('with %i s of cooldown the button reads %j', (cooldown, label) => {
  expect(newCodeButtonLabel(cooldown)).toBe(label);
});

function Clocks({ expiresIn }: { expiresIn: number }) {
  const timers = useCodeTimers({ email: 'a@b.co', expires_in_seconds: expiresIn });
  return (
    <>
      <p>{codeHint(timers.codeSeconds)}</p>
      <p>cooldown {formatCountdown(timers.cooldownSeconds)}</p>
      <button
        type="button"
        onClick={() => {
          timers.restart({ email: 'a@b.co', expires_in_seconds: 120 });
        }}
      >
        restart
      </button>
    </>
  );
}

describe('code timers', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  const tick = (ms: number): void => {
    act(() => {
      vi.advanceTimersByTime(ms);
    });
  };

  it('run the code 5 s short of its lifetime, the cooldown 30 s, and both stop at zero', () => {
    render(<Clocks expiresIn={600} />);
    screen.getByText('Letters and numbers. Paste works too. Expires in 9:55.');
    screen.getByText('cooldown 0:30');
    tick(1_000);
    screen.getByText('Letters and numbers. Paste works too. Expires in 9:54.');
    screen.getByText('cooldown 0:29');
    tick(29_000);
    screen.getByText('cooldown 0:00');
    tick(600_000);
    screen.getByText('Letters and numbers. Paste works too. Expires in 0:00.');
    tick(5_000);
    screen.getByText('cooldown 0:00');
  });

  it('never start below zero when the lifetime is shorter than the margin', () => {
    render(<Clocks expiresIn={3} />);
    screen.getByText('Letters and numbers. Paste works too. Expires in 0:00.');
  });

  it('restart both clocks from a new answer', () => {
    render(<Clocks expiresIn={600} />);
    tick(40_000);
    act(() => {
      screen.getByRole('button', { name: 'restart' }).click();
    });
    screen.getByText('Letters and numbers. Paste works too. Expires in 1:55.');
    screen.getByText('cooldown 0:30');
    tick(2_000);
    screen.getByText('Letters and numbers. Paste works too. Expires in 1:53.');
  });
});
