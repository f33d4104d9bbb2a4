import type { ReactNode } from 'react';
import './notice.css';

/** Props of {@link Notice}. */
export interface NoticeProps {
  readonly tone?: 'info' | 'problem';
  readonly children: ReactNode;
}

/**
 * A line of news for the person: information is announced politely, a problem at once.
 */
export function Notice({ tone = 'info', children }: NoticeProps) {
  return (
    <div
      className={`korvi-notice korvi-notice-${tone}`}
      role={tone === 'problem' ? 'alert' : 'status'}
    >
      {children}
    </div>
  );
}
