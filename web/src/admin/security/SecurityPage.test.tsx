import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { signedInAuthApi } from '../../lib/api/auth.ts';
import { ApiError } from '../../lib/api/errors.ts';
import { sessionActions } from '../../session/actions.ts';
import SecurityPage from './SecurityPage.tsx';

vi.mock('../../session/actions.ts', () => ({
  sessionActions: { forgotPassword: vi.fn() },
}));
vi.mock('../../lib/api/auth.ts', () => ({
  signedInAuthApi: { changePassword: vi.fn() },
}));

const forgotPassword = vi.mocked(sessionActions.forgotPassword);
const changePassword = vi.mocked(signedInAuthApi.changePassword);
const EMAIL = 'ada@example.com';
const CHANGED = 'Your password is changed. Use the new one next time you sign in.';

// Lets the promise callbacks of the page run and settle their state.
const settle = () =>
  act(async () => {
    await Promise.resolve();
  });

// A promise the test settles by hand, to look at the page while a call runs.
function pending<T>() {
  let resolve: (value: T) => void = () => undefined;
  const promise = new Promise<T>((done) => {
    resolve = done;
  });
  return { promise, resolve };
}

async function openForm(): Promise<void> {
  forgotPassword.mockResolvedValue({ email: EMAIL, expires_in_seconds: 600 });
  fireEvent.click(screen.getByRole('button', { name: 'Email me a code' }));
  await settle();
}

function fill(code: string, password: string): void {
  fireEvent.paste(screen.getByLabelText('Character 1 of 8'), {
    clipboardData: { getData: () => code },
  });
  fireEvent.change(screen.getByLabelText('New password'), { target: { value: password } });
}

const changeButton = () => screen.getByRole('button', { name: 'Change password' });

beforeEach(() => {
  vi.clearAllMocks();
});

describe('password section of the security page', () => {
  it('mails a code, then changes the password with it and keeps the person signed in', async () => {
    render(<SecurityPage email={EMAIL} workspaceId="w1" canManage />);
    screen.getByText("We'll email a code to ada@example.com to check it's you.");
    const sent = pending<{ email: string; expires_in_seconds: number }>();
    forgotPassword.mockReturnValue(sent.promise);
    fireEvent.click(screen.getByRole('button', { name: 'Email me a code' }));
    screen.getByRole('button', { name: 'Sending code…' });
    expect(forgotPassword).toHaveBeenCalledWith(EMAIL);
    sent.resolve({ email: EMAIL, expires_in_seconds: 600 });
    await settle();

    screen.getByRole('group', { name: 'Code from the email to ada@example.com' });
    // A code and a password under 8 characters are not enough yet.
    fill('ab3d-9xy2', 'short');
    expect(changeButton()).toHaveProperty('disabled', true);
    fireEvent.change(screen.getByLabelText('New password'), {
      target: { value: 'a new password' },
    });
    const changed = pending<unknown>();
    changePassword.mockReturnValue(changed.promise);
    fireEvent.click(changeButton());
    screen.getByRole('button', { name: 'Changing…' });
    expect(changePassword).toHaveBeenCalledExactlyOnceWith({
      email: EMAIL,
      code: 'AB3D9XY2',
      new_password: 'a new password',
    });
    changed.resolve({});
    await settle();

    screen.getByText(CHANGED);
    expect(screen.queryByLabelText('New password')).toBeNull();
    screen.getByRole('button', { name: 'Email me a code' });
  });

  it.each([
    {
      what: 'a wrong code',
      error: new ApiError('RESET_PASSWORD_FAILED', 'invalid reset code', 400),
      sentence: "That code doesn't match. Check the latest email and try again.",
      next: 'Change password',
    },
    {
      what: 'a password the service finds too long',
      error: new ApiError('RESET_PASSWORD_FAILED', 'password must be at most 72 bytes', 400),
      sentence:
        'That password is too long. Use at most 72 characters, fewer with emoji or accented letters.',
      next: 'Change password',
    },
    {
      what: 'an expired code',
      error: new ApiError('RESET_PASSWORD_FAILED', 'the reset code has expired', 410),
      sentence: 'That code expired. Send a new one and use it within a few minutes.',
      // An expired code can only be replaced, so the form offers a new one (after the cooldown).
      next: 'Send a new code',
    },
  ])('keeps the form and its entries open after $what', async ({ error, sentence, next }) => {
    render(<SecurityPage email={EMAIL} workspaceId="w1" canManage />);
    await openForm();
    fill('ab3d9xy2', 'a new password');
    changePassword.mockRejectedValue(error);
    fireEvent.click(changeButton());
    await settle();
    screen.getByText(sentence);
    expect(screen.getByLabelText<HTMLInputElement>('New password').value).toBe('a new password');
    expect(screen.queryByText(CHANGED)).toBeNull();
    const submit = screen
      .getAllByRole('button')
      .find((button) => button.getAttribute('type') === 'submit');
    expect(submit?.textContent).toMatch(new RegExp(`^${next}`));
  });

  it('closes the form on Cancel without changing anything', async () => {
    render(<SecurityPage email={EMAIL} workspaceId="w1" canManage />);
    await openForm();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByLabelText('New password')).toBeNull();
    expect(changePassword).not.toHaveBeenCalled();
    screen.getByRole('button', { name: 'Email me a code' });
  });

  it('shows why no code was sent and stays closed', async () => {
    forgotPassword.mockRejectedValue(
      new ApiError('FORGOT_PASSWORD_FAILED', 'failed to queue the reset email', 500),
    );
    render(<SecurityPage email={EMAIL} workspaceId="w1" canManage />);
    fireEvent.click(screen.getByRole('button', { name: 'Email me a code' }));
    await settle();
    screen.getByText("We couldn't send the email just now. Try again in a moment.");
    expect(screen.queryByLabelText('New password')).toBeNull();
  });

  it('is left out for a person without an email', () => {
    render(<SecurityPage email="" workspaceId="w1" canManage />);
    screen.getByRole('heading', { name: 'Security and SSO' });
    expect(screen.queryByRole('button', { name: 'Email me a code' })).toBeNull();
  });
});
