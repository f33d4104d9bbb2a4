import { render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { FailSafe } from './FailSafe.tsx';

function Thrower({ fail, text }: { fail: boolean; text: string }) {
  if (fail) {
    throw new RangeError('Maximum call stack size exceeded');
  }
  return <p>{text}</p>;
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('FailSafe', () => {
  it('keeps a failure inside its piece and tries again when the content changes', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const page = (fail: boolean, key: string) => (
      <div>
        <p>before</p>
        <FailSafe resetKey={key} fallback={<p>the source</p>}>
          <Thrower fail={fail} text="drawn" />
        </FailSafe>
        <p>after</p>
      </div>
    );
    const { rerender } = render(page(true, 'a'));
    expect(screen.getByText('the source')).toBeTruthy();
    expect(screen.getByText('before')).toBeTruthy();
    expect(screen.getByText('after')).toBeTruthy();
    // The same content stays on its fallback; new content is drawn again.
    rerender(page(false, 'a'));
    expect(screen.queryByText('drawn')).toBeNull();
    rerender(page(false, 'b'));
    expect(screen.getByText('drawn')).toBeTruthy();
  });
});

describe('PageFailSafe', () => {
  it('keeps a root with the generic sentence, and "Try again" draws the page anew', async () => {
    const { PageFailSafe } = await import('./PageFailSafe.tsx');
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    let fail = true;
    function Page() {
      return <Thrower fail={fail} text="the page" />;
    }
    render(
      <PageFailSafe>
        <Page />
      </PageFailSafe>,
    );
    expect(screen.getByRole('alert').textContent).toContain(
      'Something went wrong on our side. Try again in a moment.',
    );
    fail = false;
    screen.getByRole('button', { name: 'Try again' }).click();
    expect(await screen.findByText('the page')).toBeTruthy();
  });
});
