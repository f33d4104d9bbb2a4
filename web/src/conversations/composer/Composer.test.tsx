import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { installFakeShell, removeFakeShell } from '../../shell-bridge/testing.ts';
import type { UploadOptions } from '../../uploads/upload-file.ts';
import type { AttachedFile } from '../../uploads/wire.ts';
import type { ConversationViewModel } from '../use-conversation.ts';
import { editInComposer, quoteIntoComposer } from '../view/list/composer-bridge.ts';
import { Composer } from './Composer.tsx';

function fakeView(streaming = false) {
  const send = vi.fn<ConversationViewModel['send']>(() => true);
  const stop = vi.fn(() => true);
  const view: ConversationViewModel = {
    messages: [],
    streaming,
    connected: true,
    reconnecting: false,
    historyLoaded: true,
    error: undefined,
    send,
    stop,
    answer: () => true,
    answerInput: () => true,
  };
  return { view, send, stop };
}

/** An uploader whose uploads the test finishes by hand. */
function manualUploads() {
  const calls: {
    options: UploadOptions;
    resolve: (f: AttachedFile) => void;
    reject: (e: unknown) => void;
  }[] = [];
  const uploader = (options: UploadOptions) =>
    new Promise<AttachedFile>((resolve, reject) => {
      calls.push({ options, resolve, reject });
    });
  return { calls, uploader };
}

let conversation = 0;

function setUp(streaming = false) {
  const fake = fakeView(streaming);
  const uploads = manualUploads();
  // Each test writes to its own bot so the shared one-to-one draft starts empty.
  conversation += 1;
  const utils = render(
    <Composer
      conversationId={`bot${String(conversation)}`}
      view={fake.view}
      recipientName="Nova"
      uploader={uploads.uploader}
    />,
  );
  const box = () => screen.getByRole('textbox', { name: 'Message Nova' });
  const type = (text: string) => {
    fireEvent.change(box(), { target: { value: text } });
  };
  const attach = (...files: File[]) => {
    fireEvent.change(screen.getByTestId('composer-file-input'), { target: { files } });
  };
  return { ...fake, ...uploads, ...utils, box, type, attach };
}

const txt = (name: string) => new File(['data'], name, { type: 'text/plain' });
const settle = () => act(() => new Promise((r) => setTimeout(r, 0)));

describe('Composer sending', () => {
  it('sends nothing for a draft of only spaces, and trims nothing itself', () => {
    const { box, type, send } = setUp();
    type('   ');
    fireEvent.keyDown(box(), { key: 'Enter' });
    expect(send).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Send' })).toHaveProperty('disabled', true);
    type('  hello  ');
    fireEvent.keyDown(box(), { key: 'Enter', shiftKey: true });
    expect(send).not.toHaveBeenCalled();
    fireEvent.keyDown(box(), { key: 'Enter' });
    expect(send).toHaveBeenCalledWith('  hello  ', {});
    expect(box()).toHaveProperty('value', '');
  });

  it('waits for uploads, then sends a blank draft with its ready file and no quote', async () => {
    const { box, attach, calls, send } = setUp();
    act(() => {
      quoteIntoComposer('an earlier line');
    });
    attach(txt('notes.txt'));
    expect(screen.getByText('Uploading 0%')).toBeDefined();
    fireEvent.keyDown(box(), { key: 'Enter' });
    expect(send).not.toHaveBeenCalled();
    act(() => {
      calls[0]?.options.onProgress(0.42);
    });
    expect(screen.getByText('Uploading 42%')).toBeDefined();
    calls[0]?.resolve({ id: 'f1', name: 'notes.txt', mime: 'text/plain', size: 4 });
    await settle();
    expect(screen.getByText('4 bytes')).toBeDefined();
    fireEvent.keyDown(box(), { key: 'Enter' });
    expect(send).toHaveBeenCalledWith('', {
      files: [{ id: 'f1', name: 'notes.txt', mime: 'text/plain', size: 4 }],
    });
    expect(screen.queryByRole('list', { name: 'Attached files' })).toBeNull();
    expect(screen.queryByText('Cancel reply')).toBeNull();
  });

  it('puts the quote above what was written, with the longer limit for a passage', () => {
    const { type, box, send } = setUp();
    act(() => {
      quoteIntoComposer('x'.repeat(400), 'Asking about this part of the chat');
    });
    expect(screen.getByText('Asking about this part of the chat')).toBeDefined();
    expect(document.activeElement).toBe(box());
    type('why?');
    fireEvent.keyDown(box(), { key: 'Enter' });
    expect(send).toHaveBeenCalledWith(`> ${'x'.repeat(400)}\n\nwhy?`, {});

    act(() => {
      quoteIntoComposer('y'.repeat(400));
    });
    expect(screen.getByText('Replying to')).toBeDefined();
    type('and?');
    fireEvent.keyDown(box(), { key: 'Enter' });
    expect(send).toHaveBeenLastCalledWith(`> ${'y'.repeat(280)}…\n\nand?`, {});
  });

  it('keeps a failed upload listed with its sentence until removed, and sends the ready ones', async () => {
    const { attach, calls, send, box } = setUp();
    attach(txt('a.txt'), txt('b.txt'), new File([], 'empty.txt'));
    expect(screen.getByText('empty.txt is empty.')).toBeDefined();
    calls[0]?.resolve({ id: 'fa', name: 'a.txt', mime: 'text/plain', size: 4 });
    calls[1]?.reject(new Error('Upload failed (403)'));
    await settle();
    expect(screen.getByText('Upload failed (403)')).toBeDefined();
    fireEvent.click(screen.getByRole('button', { name: 'Remove empty.txt' }));
    expect(screen.queryByText('empty.txt is empty.')).toBeNull();
    expect(screen.getByText('Upload failed (403)')).toBeDefined();
    fireEvent.keyDown(box(), { key: 'Enter' });
    expect(send).toHaveBeenCalledWith('', {
      files: [{ id: 'fa', name: 'a.txt', mime: 'text/plain', size: 4 }],
    });
  });

  it('takes a message back for editing and sends it as a new one', async () => {
    const { box, send } = setUp();
    act(() => {
      editInComposer('m1', '> the quote\n\nmy words');
    });
    await act(() => new Promise((r) => requestAnimationFrame(r)));
    expect(box()).toHaveProperty('value', 'my words');
    expect(screen.getByText("Editing your message — send it again when it's ready")).toBeDefined();
    expect(screen.getByText('the quote')).toBeDefined();
    fireEvent.keyDown(box(), { key: 'Enter' });
    expect(send).toHaveBeenCalledWith('> the quote\n\nmy words', {});
    expect(screen.queryByText(/Editing your message/)).toBeNull();

    act(() => {
      editInComposer('m2', 'again');
    });
    fireEvent.click(screen.getByRole('button', { name: 'Cancel edit' }));
    expect(box()).toHaveProperty('value', '');
    expect(screen.queryByText(/Editing your message/)).toBeNull();
  });
});

describe('Composer across conversations', () => {
  it("keeps the one-to-one draft on another bot but drops the quote, the edit and the first bot's uploads", () => {
    const { view } = fakeView();
    const uploads = manualUploads();
    const { rerender } = render(
      <Composer
        conversationId="nova"
        view={view}
        recipientName="Nova"
        uploader={uploads.uploader}
      />,
    );
    act(() => {
      editInComposer('m1', '> quoted\n\nhalf written');
    });
    fireEvent.change(screen.getByTestId('composer-file-input'), {
      target: { files: [txt('a.txt')] },
    });
    rerender(
      <Composer
        conversationId="rhea"
        view={view}
        recipientName="Rhea"
        uploader={uploads.uploader}
      />,
    );
    expect(screen.getByRole('textbox', { name: 'Message Rhea' })).toHaveProperty(
      'value',
      'half written',
    );
    expect(screen.queryByText(/Editing your message/)).toBeNull();
    expect(screen.queryByText('Cancel reply')).toBeNull();
    expect(uploads.calls[0]?.options.signal.aborted).toBe(true);
    expect(screen.queryByRole('list', { name: 'Attached files' })).toBeNull();
  });
});

describe('Composer keys while a reply streams', () => {
  it('Escape in the box drops the quote first and stops the reply the second time', () => {
    const { box, stop } = setUp(true);
    act(() => {
      quoteIntoComposer('passage');
    });
    fireEvent.keyDown(box(), { key: 'Escape' });
    expect(screen.queryByText('Cancel reply')).toBeNull();
    expect(stop).not.toHaveBeenCalled();
    fireEvent.keyDown(box(), { key: 'Escape' });
    expect(stop).toHaveBeenCalledTimes(1);
  });

  it('Escape on the page stops the reply unless text is selected; Send became Stop', () => {
    const { stop, box } = setUp(true);
    const words = document.createElement('p');
    words.textContent = 'some reply words';
    document.body.append(words);
    window.getSelection()?.selectAllChildren(words);
    fireEvent.keyDown(words, { key: 'Escape' });
    expect(stop).not.toHaveBeenCalled();
    window.getSelection()?.removeAllRanges();
    fireEvent.keyDown(words, { key: 'Escape' });
    expect(stop).toHaveBeenCalledTimes(1);
    words.remove();

    expect(screen.queryByRole('button', { name: 'Send' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Stop reply' }));
    expect(stop).toHaveBeenCalledTimes(2);
    fireEvent.keyDown(box(), { key: 'Enter' });
    expect(stop).toHaveBeenCalledTimes(3);
  });
});

describe('Composer pastes and drops', () => {
  it('attaches a pasted screenshot under the pasted-image name', () => {
    vi.useFakeTimers({ now: new Date(2026, 0, 2, 3, 4, 5), toFake: ['Date'] });
    try {
      const { box, calls } = setUp();
      const shot = new File(['png'], 'image.png', { type: 'image/png' });
      fireEvent.paste(box(), { clipboardData: { files: [shot], items: [], getData: () => '' } });
      expect(screen.getByText('Pasted image 2026-01-02 03.04.05.png')).toBeDefined();
      expect(calls[0]?.options.file.name).toBe('Pasted image 2026-01-02 03.04.05.png');
    } finally {
      vi.useRealTimers();
    }
  });

  it('attaches dropped files and says so while they are dragged over', () => {
    const { calls } = setUp();
    const form = screen.getByRole('form', { name: 'Write a message' });
    const dataTransfer = { types: ['Files'], files: [txt('dropped.txt')] };
    fireEvent.dragOver(form, { dataTransfer });
    expect(screen.getByText('Drop files to attach them')).toBeDefined();
    fireEvent.drop(form, { dataTransfer });
    expect(screen.queryByText('Drop files to attach them')).toBeNull();
    expect(calls.map((c) => c.options.file.name)).toEqual(['dropped.txt']);
  });

  it('inside the shell, an empty paste and a Ctrl+V on the page read the shell clipboard image once', async () => {
    const shell = installFakeShell('linux', {
      'clipboard.read_image': () => ({ width: 1, height: 1, png: btoa('fake png') }),
    });
    try {
      const { box, calls } = setUp();
      const empty = { files: [], items: [], getData: () => '' };
      fireEvent.paste(box(), { clipboardData: empty });
      await settle();
      expect(calls.map((c) => [c.options.file.type, c.options.file.size])).toEqual([
        ['image/png', 8],
      ]);
      expect(calls[0]?.options.file.name).toMatch(/^Pasted image .+\.png$/);

      // Outside any field: the keys ask the shell, and the paste event that follows does not again.
      const page = document.createElement('main');
      document.body.append(page);
      fireEvent.keyDown(page, { key: 'v', ctrlKey: true });
      fireEvent.paste(page, { clipboardData: empty });
      await act(() => new Promise((r) => setTimeout(r, 200)));
      expect(shell.commands().filter((c) => c === 'clipboard.read_image')).toHaveLength(2);
      expect(calls).toHaveLength(2);
      expect(document.activeElement).toBe(box());
      page.remove();
    } finally {
      removeFakeShell();
    }
  });
});
