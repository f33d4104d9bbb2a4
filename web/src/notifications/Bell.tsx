// The bell of the top bar: the unread count and a menu with the person's notifications.
import BellIcon from 'lucide-react/icons/bell';
import { useState } from 'react';
import { notificationsApi } from '../lib/api/notifications.ts';
import { Popover } from '../ui/Popover.tsx';
import { playRiseOnOpen } from '../ui/Tooltip.tsx';
import { KindIcon } from './kind-style.tsx';
import { badgeText, bellLabel, timeLabel } from './labels.ts';
import type { NotificationFeed, NotificationsApi } from './notification-store.ts';
import type { WireNotification } from './records.ts';
import { useNotificationList, type NotificationListHandle } from './use-notification-list.ts';
import { NO_MOVES, useOpenNotification, type OpenMoves } from './use-open-notification.ts';
import './notifications.css';

/** Props of {@link Bell}. */
export interface BellProps {
  readonly userId: string;
  readonly workspaceId: string;
  /** Shows the workspaces tab of the settings, where invitations wait. */
  readonly onWorkspaceSettings: () => void;
  /** The moves of the screen the bell sits on, made when a notification is opened. */
  readonly moves?: OpenMoves;
  readonly api?: NotificationsApi;
  readonly feed?: NotificationFeed;
}

const EMPTY_TEXT =
  "Nothing yet. You'll hear here when a bot needs you, gets stuck or sends its summary.";

function Row({
  n,
  onOpen,
}: {
  readonly n: WireNotification;
  readonly onOpen: (n: WireNotification) => void;
}) {
  const unread = n.read_at === null;
  return (
    <li>
      <button
        type="button"
        className="korvi-notification-row"
        data-unread={unread ? '' : undefined}
        onClick={() => {
          onOpen(n);
        }}
      >
        <KindIcon kind={n.kind} />
        <span className="korvi-notification-text">
          <span className="korvi-notification-row-head">
            <span className="korvi-notification-title">{n.title}</span>
            <time className="korvi-notification-time" dateTime={n.created_at}>
              {timeLabel(n.created_at)}
            </time>
          </span>
          {n.body !== undefined && n.body !== null && n.body !== '' && (
            <span className="korvi-notification-body">{n.body}</span>
          )}
        </span>
        {unread && <span className="korvi-notification-dot" role="img" aria-label="Unread" />}
      </button>
    </li>
  );
}

function MenuBody({
  list,
  onOpen,
}: {
  readonly list: NotificationListHandle;
  readonly onOpen: (n: WireNotification) => void;
}) {
  if (!list.loaded) {
    return (
      <p className="korvi-notification-status">
        {list.error === undefined ? 'Loading…' : "Couldn't load notifications."}
      </p>
    );
  }
  if (list.notifications.length === 0) {
    return <p className="korvi-notification-status">{EMPTY_TEXT}</p>;
  }
  return (
    <>
      <ul className="korvi-notification-list">
        {list.notifications.map((n) => (
          <Row key={n.id} n={n} onOpen={onOpen} />
        ))}
      </ul>
      {list.hasMore && (
        <button
          type="button"
          className="korvi-notification-more"
          disabled={list.loadingMore}
          onClick={list.loadMore}
        >
          {list.loadingMore ? 'Loading…' : 'Show older'}
        </button>
      )}
    </>
  );
}

/** The notification bell with its badge and menu. */
export function Bell({
  userId,
  workspaceId,
  onWorkspaceSettings,
  moves = NO_MOVES,
  api = notificationsApi,
  feed,
}: BellProps) {
  const [open, setOpen] = useState(false);
  const list = useNotificationList(api, userId, undefined, feed);
  const openTarget = useOpenNotification({
    userId,
    workspaceId,
    markRead: list.markRead,
    onWorkspaceSettings,
    moves,
  });
  const badge = badgeText(list.unread);
  return (
    <Popover
      label="Notifications"
      open={open}
      onOpenChange={(next) => {
        // The bell's list is a menu, and menus rise as they open.
        playRiseOnOpen(next);
        setOpen(next);
      }}
      trigger={
        <button
          type="button"
          className="korvi-top-button korvi-bell"
          aria-label={bellLabel(list.unread)}
        >
          <BellIcon size={18} aria-hidden />
          {badge !== undefined && (
            <span className="korvi-bell-badge" aria-hidden>
              {badge}
            </span>
          )}
        </button>
      }
    >
      <div className="korvi-notification-menu">
        <div className="korvi-notification-menu-head">
          <h2>Notifications</h2>
          {list.unread > 0 && (
            <button type="button" className="korvi-notification-link" onClick={list.markAllRead}>
              Mark all read
            </button>
          )}
        </div>
        <MenuBody
          list={list}
          onOpen={(n) => {
            setOpen(false);
            openTarget(n);
          }}
        />
      </div>
    </Popover>
  );
}
