import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../lib/api/errors.ts';
import { sessionActions } from '../actions.ts';
import { CodeScreen } from './CodeScreen.tsx';
import { ResetScreen } from './ResetScreen.tsx';

vi.mock('../actions.ts', () => ({
  sessionActions: {
    verify: vi.fn(),
    resendCode: vi.fn(),
    forgotPassword: vi.fn(),
    resetPassword: vi.fn(),
  },
}));

const actions = vi.mocked(sessionActions);
const sent = { email: 'ada@example.com', expires_in_seconds: 600 };
const box = (n: number): HTMLInputElement => screen.getByLabelText(`Character ${n} of 8`);
const paste = (text: string): void => {
  fireEvent.paste(box(1), { clipboardData: { getData: () => text } });
};
// Lets the promise callbacks of a screen run and settle their state.
const settle = () =>
  act(async () => {
    await Promise.resolve();
  });

function codeScreen() {
  const onStartAgain = vi.fn();
  render(<CodeScreen sent={sent} onChangeEmail={vi.fn()} onStartAgain={onStartAgain} />);
  return { onStartAgain };
}

describe('sign-up code screen', () => {
  it('submits a pasted code at once', async () => {
    actions.verify.mockResolvedValue(undefined);
    codeScreen();
    paste('ab3d-9xy2');
    await settle();
    expect(actions.verify).toHaveBeenCalledExactlyOnceWith('ada@example.com', 'AB3D9XY2');
  });

  it('shows a wrong code and clears it once the code is edited', async () => {
    actions.verify.mockRejectedValue(
      new ApiError('VERIFICATION_FAILED', 'invalid verification code', 400),
    );
    codeScreen();
    paste('ab3d9xy2');
    await settle();
    screen.getByText("That code doesn't match. Check the latest email and try again.");
    fireEvent.keyDown(box(8), { key: 'Backspace' });
    expect(screen.queryByText(/That code doesn't match/)).toBeNull();
  });

  it('after a timed-out sign-up offers only "Start again" and locks the code', async () => {
    actions.verify.mockRejectedValue(
      new ApiError('VERIFICATION_FAILED', 'the verification code has expired', 410),
    );
    const { onStartAgain } = codeScreen();
    paste('ab3d9xy2');
    await settle();
    screen.getByText("This sign-up timed out. Start again and we'll send a new code.");
    expect(box(1).matches(':disabled')).toBe(true);
    expect(
      screen.queryByRole('button', { name: /Send a new code|Create account|Change email/ }),
    ).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Start again' }));
    expect(onStartAgain).toHaveBeenCalledOnce();
  });

  describe('with the clock running', () => {
    beforeEach(() => {
      vi.useFakeTimers();
    });
    afterEach(() => {
      vi.useRealTimers();
    });

    it('waits out the cooldown, then sends a new code and says so', async () => {
      actions.resendCode.mockResolvedValue({ email: 'ada@example.com', expires_in_seconds: 600 });
      codeScreen();
      screen.getByText("Didn't get it?", { exact: false });
      screen.getByText('Resend in 0:30', { exact: false });
      act(() => {
        vi.advanceTimersByTime(30_000);
      });
      paste('abc');
      fireEvent.click(screen.getByRole('button', { name: 'Send a new code' }));
      await settle();
      expect(actions.resendCode).toHaveBeenCalledWith('ada@example.com');
      screen.getByText('We sent you a new code.');
      expect(box(1).value).toBe('');
      screen.getByText('Resend in 0:30', { exact: false });
    });

    it('turns the button into "Send a new code" when the code runs out, naming its lifetime', async () => {
      actions.resendCode.mockResolvedValue({ email: 'ada@example.com', expires_in_seconds: 600 });
      codeScreen();
      screen.getByText('Letters and numbers. Paste works too. Expires in 9:55.');
      act(() => {
        vi.advanceTimersByTime(595_000);
      });
      screen.getByText('That code expired. Codes last 10 minutes.');
      expect(screen.queryByRole('button', { name: 'Create account' })).toBeNull();
      // The form's own button; the footer offers the same as a link-styled button.
      const submit = screen
        .getAllByRole('button', { name: 'Send a new code' })
        .find((button) => button.getAttribute('type') === 'submit');
      if (submit === undefined) {
        throw new Error('no submit button reads "Send a new code"');
      }
      fireEvent.click(submit);
      await settle();
      screen.getByText('That code expired, so we sent you a new one.');
      screen.getByRole('button', { name: 'Create account' });
    });
  });
});

describe('reset screen', () => {
  it('moves to the new password when a pasted code completes, without submitting', () => {
    render(<ResetScreen sent={sent} onChangeEmail={vi.fn()} onResetWithoutSignIn={vi.fn()} />);
    paste('ab3d-9xy2');
    expect(document.activeElement).toBe(screen.getByLabelText('New password'));
    expect(actions.resetPassword).not.toHaveBeenCalled();
  });

  it('hands back the email when the reset worked but signing in did not', async () => {
    actions.resetPassword.mockResolvedValue({ signedIn: false });
    const onResetWithoutSignIn = vi.fn();
    render(
      <ResetScreen
        sent={sent}
        onChangeEmail={vi.fn()}
        onResetWithoutSignIn={onResetWithoutSignIn}
      />,
    );
    paste('ab3d9xy2');
    fireEvent.change(screen.getByLabelText('New password'), {
      target: { value: 'a new password' },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Set password and sign in' }));
    await settle();
    expect(actions.resetPassword).toHaveBeenCalledWith(
      'ada@example.com',
      'AB3D9XY2',
      'a new password',
    );
    expect(onResetWithoutSignIn).toHaveBeenCalledWith('ada@example.com');
  });

  it('shows a too-long password under the field and keeps the button off', () => {
    render(<ResetScreen sent={sent} onChangeEmail={vi.fn()} onResetWithoutSignIn={vi.fn()} />);
    paste('ab3d9xy2');
    fireEvent.change(screen.getByLabelText('New password'), { target: { value: '😀'.repeat(19) } });
    screen.getByText(
      'That password is too long. Use at most 72 characters, fewer with emoji or accented letters.',
    );
    expect(screen.getByRole('button', { name: 'Set password and sign in' })).toHaveProperty(
      'disabled',
      true,
    );
  });
});
