import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { expect, it, vi } from 'vitest';
import { ApiError } from '../lib/api/errors.ts';
import { ConfirmDialog } from './ConfirmDialog.tsx';

function Harness({ onConfirm }: { onConfirm: () => Promise<void> }) {
  const [open, setOpen] = useState(true);
  return (
    <>
      <p>{open ? 'open' : 'closed'}</p>
      <ConfirmDialog
        open={open}
        onOpenChange={setOpen}
        title="Remove Sales Bot?"
        text="Its conversations stay in the audit log."
        confirmLabel="Remove"
        busyLabel="Removing…"
        onConfirm={onConfirm}
      />
    </>
  );
}

function deferred() {
  let finish: () => void = () => undefined;
  const promise = new Promise<void>((done) => {
    finish = done;
  });
  return {
    promise,
    resolve: () => {
      finish();
    },
  };
}

it('names the thing, says what survives, and turns busy while the action runs', async () => {
  const action = deferred();
  render(<Harness onConfirm={() => action.promise} />);
  const dialog = screen.getByRole('dialog', { name: 'Remove Sales Bot?' });
  expect(dialog.getAttribute('aria-describedby')).not.toBeNull();
  screen.getByText('Its conversations stay in the audit log.');
  fireEvent.click(screen.getByRole('button', { name: 'Remove' }));
  const busy = screen.getByRole('button', { name: 'Removing…' });
  expect(busy).toHaveProperty('disabled', true);
  expect(screen.getByRole('button', { name: 'Cancel' })).toHaveProperty('disabled', true);
  await act(async () => {
    action.resolve();
    await action.promise;
  });
  screen.getByText('closed');
});

it('keeps the dialog open with the failure sentence, and a second try can succeed', async () => {
  const onConfirm = vi
    .fn<() => Promise<void>>()
    .mockRejectedValueOnce(new ApiError('FORBIDDEN', 'only owners can remove bots', 403))
    .mockResolvedValueOnce(undefined);
  render(<Harness onConfirm={onConfirm} />);
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: 'Remove' }));
    await Promise.resolve();
  });
  screen.getByRole('dialog');
  screen.getByText('Only owners can remove bots.');
  screen.getByRole('button', { name: 'Remove' });
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: 'Remove' }));
    await Promise.resolve();
  });
  screen.getByText('closed');
});

it('Cancel closes without running the action', () => {
  const onConfirm = vi.fn(() => Promise.resolve());
  render(<Harness onConfirm={onConfirm} />);
  fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
  screen.getByText('closed');
  expect(onConfirm).not.toHaveBeenCalled();
});
