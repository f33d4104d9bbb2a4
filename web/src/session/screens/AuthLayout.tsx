import type { ReactNode } from 'react';
import { DragStrip } from '../../shell-bridge/window-controls/DragStrip.tsx';
import { FloatingWindowControls } from '../../shell-bridge/window-controls/FloatingWindowControls.tsx';
import { ExternalLink } from '../../ui/ExternalLink.tsx';
import './auth.css';

/** Where the terms of use are published. */
export const TERMS_URL = 'https://korvi.app/terms';

/** Props of {@link AuthLayout}. */
export interface AuthLayoutProps {
  readonly children: ReactNode;
}

/** The frame of the welcome and sign-in screens: a drag strip, the window controls, the terms. */
export function AuthLayout({ children }: AuthLayoutProps) {
  return (
    <div className="korvi-auth">
      <DragStrip />
      <FloatingWindowControls />
      <main className="korvi-auth-main">
        <div className="korvi-auth-card">{children}</div>
      </main>
      <footer className="korvi-auth-footer">
        By using Korvi, you agree to these <ExternalLink href={TERMS_URL}>Terms</ExternalLink>.
      </footer>
    </div>
  );
}
