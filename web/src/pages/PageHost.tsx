// Where pages named anywhere in the workspace open: it hands the page cards of replies their way
// to open a page, and shows the page full-window over the workspace.
import { useState, type ReactNode } from 'react';
import { PageOpenerContext } from '../state/page-opener.ts';
import { PageWindow } from './PageWindow.tsx';

/** Props of {@link PageHost}. */
export interface PageHostProps {
  readonly workspaceId: string;
  readonly children: ReactNode;
}

/** Opens pages for everything inside it. */
export function PageHost({ workspaceId, children }: PageHostProps) {
  const [open, setOpen] = useState<string | undefined>(undefined);
  return (
    <PageOpenerContext value={setOpen}>
      {children}
      {open !== undefined && (
        <PageWindow
          key={open}
          workspaceId={workspaceId}
          pageId={open}
          onClose={() => {
            setOpen(undefined);
          }}
        />
      )}
    </PageOpenerContext>
  );
}
