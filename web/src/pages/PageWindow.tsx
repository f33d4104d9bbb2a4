// A page opened from a card in a reply: it fills the window, and neither Escape nor a click
// outside closes it, so nothing typed is lost to a stray key.
import * as RadixDialog from '@radix-ui/react-dialog';
import { PageBrowser } from './PageBrowser.tsx';
import './pages.css';

/** Props of {@link PageWindow}. */
export interface PageWindowProps {
  readonly workspaceId: string;
  readonly pageId: string;
  readonly onClose: () => void;
}

const stay = (event: Event): void => {
  event.preventDefault();
};

/** The full-window page. */
export function PageWindow({ workspaceId, pageId, onClose }: PageWindowProps) {
  return (
    <RadixDialog.Root open>
      <RadixDialog.Portal>
        <RadixDialog.Content
          className="korvi-page-window"
          aria-describedby={undefined}
          onEscapeKeyDown={stay}
          onPointerDownOutside={stay}
          onInteractOutside={stay}
        >
          <RadixDialog.Title className="korvi-visually-hidden">Page</RadixDialog.Title>
          <PageBrowser
            workspaceId={workspaceId}
            agentId={undefined}
            initialPageId={pageId}
            onClose={onClose}
          />
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}
