// The icon and tint of each kind of notification, shared by the bell menu and the toasts.
import type { LucideIcon } from 'lucide-react';
import Bell from 'lucide-react/icons/bell';
import Mail from 'lucide-react/icons/mail';
import Repeat from 'lucide-react/icons/repeat';
import Send from 'lucide-react/icons/send';
import ShieldCheck from 'lucide-react/icons/shield-check';
import TriangleAlert from 'lucide-react/icons/triangle-alert';

type Tint = 'needs-you' | 'stuck' | 'neutral' | 'primary' | 'working';

const STYLES: Readonly<Record<string, { icon: LucideIcon; tint: Tint }>> = {
  approval: { icon: ShieldCheck, tint: 'needs-you' },
  failure: { icon: TriangleAlert, tint: 'stuck' },
  reply: { icon: Send, tint: 'neutral' },
  invite: { icon: Mail, tint: 'primary' },
  digest: { icon: Bell, tint: 'neutral' },
  routine: { icon: Repeat, tint: 'working' },
};

/** The kind's icon in its tint; unknown kinds look like summaries. */
export function KindIcon({ kind }: { readonly kind: string }) {
  const style = STYLES[kind] ?? { icon: Bell, tint: 'neutral' };
  const Icon = style.icon;
  return (
    <span className="korvi-notification-kind" data-tint={style.tint}>
      <Icon size={16} aria-hidden />
    </span>
  );
}
