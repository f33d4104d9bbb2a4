import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { InputRequest, PermissionRequest } from '../hub/records.ts';
import { InputPanel, PermissionPanel } from './RequestPanels.tsx';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const form = (fields: InputRequest['fields'], expiresAt = Date.now() + 60_000): InputRequest => ({
  turnId: 't',
  callId: 'c',
  title: 'Sign in to Example Bank',
  fields,
  expiresAt,
});

const click = (name: string) => {
  fireEvent.click(screen.getByRole('button', { name }));
};

describe('permission cards', () => {
  const request: PermissionRequest = {
    turnId: 't',
    callId: 'c',
    tool: 'mcp__gmail__send_email',
    name: 'Send email',
    server: 'Gmail',
    summary: 'Send the summary',
    choices: [],
  };

  it('offers every decision when the request names none, with the app in the note', () => {
    const onAnswer = vi.fn();
    render(<PermissionPanel request={request} botName="Nova" onAnswer={onAnswer} />);
    screen.getByRole('group', { name: 'Permission request' });
    screen.getByText('Nova wants to use Send email');
    screen.getByText('Gmail');
    screen.getByText(
      '"Always allow" lets this bot use everything on Gmail without asking. You can take it back in its profile.',
    );
    click('Always allow');
    click("Don't allow");
    expect(onAnswer.mock.calls).toEqual([['always'], ['deny']]);
  });

  it('leaves "Always allow" out when the choices do not name it', () => {
    render(
      <PermissionPanel
        request={{ ...request, server: undefined, choices: ['allow_once', 'deny'] }}
        botName="Nova"
        onAnswer={vi.fn()}
      />,
    );
    expect(screen.queryByRole('button', { name: 'Always allow' })).toBeNull();
    expect(screen.queryByText(/Always allow"/)).toBeNull();
  });

  it('draws a payment as a payment card, whose Allow once also opens the tab to pay in', () => {
    const onAnswer = vi.fn();
    const onPay = vi.fn();
    const payment = {
      amount: 12.5,
      currency: 'USD',
      merchant: 'Example Books',
      url: 'https://books.example.com/checkout',
      description: 'One e-book',
    };
    render(
      <PermissionPanel
        request={{ ...request, payment }}
        botName="Nova"
        onAnswer={onAnswer}
        onPay={onPay}
      />,
    );
    screen.getByText('Nova wants to pay');
    screen.getByText('$12.50');
    screen.getByText('Example Books (books.example.com)');
    screen.getByText(
      "When you allow it, you take over Nova's browser tab and pay yourself. Nova never types card details.",
    );
    expect(screen.queryByRole('button', { name: 'Always allow' })).toBeNull();
    click('Deny');
    expect(onPay).not.toHaveBeenCalled();
    click('Allow once');
    expect(onAnswer).toHaveBeenCalledWith('allow_once');
    expect(onPay).toHaveBeenCalledOnce();
  });
});

describe('question forms', () => {
  it('cancels a form that has already expired as soon as it shows', () => {
    const onAnswer = vi.fn();
    render(<InputPanel request={form([{ name: 'code' }], Date.now() - 1)} onAnswer={onAnswer} />);
    expect(onAnswer).toHaveBeenCalledExactlyOnceWith(undefined);
  });

  it('cancels itself when it expires while shown, once', () => {
    vi.useFakeTimers();
    const onAnswer = vi.fn();
    render(
      <InputPanel request={form([{ name: 'code' }], Date.now() + 5000)} onAnswer={onAnswer} />,
    );
    act(() => {
      vi.advanceTimersByTime(4999);
    });
    expect(onAnswer).not.toHaveBeenCalled();
    act(() => {
      vi.advanceTimersByTime(1);
    });
    click('Cancel');
    expect(onAnswer).toHaveBeenCalledExactlyOnceWith(undefined);
  });

  it('waits for an expiry further away than a timer counts (40 days)', () => {
    vi.useFakeTimers();
    const onAnswer = vi.fn();
    const days = 40 * 86_400_000;
    render(
      <InputPanel request={form([{ name: 'code' }], Date.now() + days)} onAnswer={onAnswer} />,
    );
    act(() => {
      vi.advanceTimersByTime(days - 1);
    });
    expect(onAnswer).not.toHaveBeenCalled();
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(onAnswer).toHaveBeenCalledExactlyOnceWith(undefined);
  });

  it('walks the fields one at a time and sends a secret untrimmed, text trimmed', () => {
    const onAnswer = vi.fn();
    render(
      <InputPanel
        botName="Nova"
        onAnswer={onAnswer}
        request={form([
          { name: 'user', label: 'User name', required: true, hint: 'As on your card' },
          { name: 'pass', label: 'Password', type: 'secret', required: true },
          { name: 'account', label: 'Account', type: 'choice', options: ['Checking', 'Savings'] },
        ])}
      />,
    );
    screen.getByRole('form', { name: 'Nova asks: Sign in to Example Bank' });
    screen.getByText('Nova needs this from you to carry on.');
    screen.getByText(/Passwords go straight to your computer\. Nova never sees them/);
    screen.getByText('1 of 3');
    screen.getByText('As on your card');

    click('Next');
    screen.getByText('Fill this in to go on.');
    expect(screen.queryByText('As on your card')).toBeNull();
    fireEvent.change(screen.getByLabelText('User name'), { target: { value: '  ada  ' } });
    click('Next');
    expect(screen.getByLabelText('Password')).toHaveProperty('type', 'password');
    fireEvent.change(screen.getByLabelText('Password'), { target: { value: '  s3cret ' } });
    click('Next');
    screen.getByText('Account (optional)');
    expect(screen.getByRole('progressbar', { name: 'Questions answered' })).toHaveProperty(
      'ariaValueNow',
      '100',
    );
    fireEvent.click(screen.getByRole('radio', { name: 'Other…' }));
    fireEvent.change(screen.getByRole('textbox', { name: 'Account: your own answer' }), {
      target: { value: ' Joint ' },
    });
    click('Send');
    expect(onAnswer).toHaveBeenCalledExactlyOnceWith({
      answers: { user: 'ada', account: 'Joint' },
      secrets: { pass: '  s3cret ' },
    });
  });

  it('goes back to the first missing field when sent from the last one', () => {
    const onAnswer = vi.fn();
    render(
      <InputPanel
        onAnswer={onAnswer}
        request={form([
          { name: 'a', label: 'First', required: true },
          { name: 'b', label: 'Second', required: true },
        ])}
      />,
    );
    fireEvent.change(screen.getByLabelText('First'), { target: { value: 'x' } });
    click('Next');
    click('Back');
    fireEvent.change(screen.getByLabelText('First'), { target: { value: ' ' } });
    click('Next');
    screen.getByText('Fill this in to go on.');
    expect(onAnswer).not.toHaveBeenCalled();
  });
});
