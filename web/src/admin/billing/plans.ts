// Which plans a workspace is offered, in which order, and how they are labelled.
import type { WirePlan } from '../../lib/api/billing.ts';

/** A billing cycle the picker offers. */
export type Cycle = 'MONTHLY' | 'YEARLY';

const TYPE_ORDER = ['INDIVIDUAL', 'TEAM', 'ENTERPRISE'];

/** The plans a workspace of `orgType` may buy, by display order and then price. */
export function plansFor(plans: readonly WirePlan[], orgType: string): WirePlan[] {
  const wanted = orgType === 'INDIVIDUAL' ? ['INDIVIDUAL'] : ['TEAM', 'ENTERPRISE'];
  const order = (plan: WirePlan): number => {
    const value = plan.visibility?.order;
    return typeof value === 'number' && Number.isFinite(value) ? value : Number.POSITIVE_INFINITY;
  };
  return plans
    .filter((plan) => plan.user_types.some((type) => wanted.includes(type)))
    .sort((a, b) => order(a) - order(b) || a.price.amount - b.price.amount);
}

/** The cycles some plan has, monthly first. */
export function offeredCycles(plans: readonly WirePlan[]): Cycle[] {
  return (['MONTHLY', 'YEARLY'] as const).filter((cycle) =>
    plans.some((plan) => plan.billing_cycle === cycle),
  );
}

/**
 * The largest saving of a yearly plan over twelve months of its monthly namesake, in whole per
 * cent; 0 when there is none.
 */
export function yearlySaving(plans: readonly WirePlan[]): number {
  let best = 0;
  for (const yearly of plans.filter((plan) => plan.billing_cycle === 'YEARLY')) {
    const monthly = plans.find(
      (plan) =>
        plan.billing_cycle === 'MONTHLY' && plan.name === yearly.name && plan.price.amount > 0,
    );
    if (monthly !== undefined) {
      best = Math.max(
        best,
        Math.round((1 - yearly.price.amount / (monthly.price.amount * 12)) * 100),
      );
    }
  }
  return best;
}

/** The plan shown as selected: the person's pick, else the recommended one, else the first. */
export function selectedPlan(
  shown: readonly WirePlan[],
  pickedId: string | undefined,
): WirePlan | undefined {
  return (
    shown.find((plan) => plan.id === pickedId) ??
    shown.find((plan) => plan.is_recommended === true) ??
    shown[0]
  );
}

/** The badge over a plan card, if any. */
export function planBadge(plan: WirePlan): string | undefined {
  const badge = plan.visibility?.badge?.trim();
  if (badge !== undefined && badge !== '') {
    return badge;
  }
  return plan.is_recommended === true ? 'Recommended' : undefined;
}

/** The price per seat per month: a yearly price divided by 12 and rounded. */
export function monthlyPrice(plan: WirePlan): number {
  return plan.billing_cycle === 'YEARLY' ? Math.round(plan.price.amount / 12) : plan.price.amount;
}

/** The distinct workspace kinds of the catalogue, in the order the onboarding offers them. */
export function workspaceKinds(plans: readonly WirePlan[]): string[] {
  const kinds = [...new Set(plans.flatMap((plan) => plan.user_types))];
  const rank = (kind: string): number => {
    const known = TYPE_ORDER.indexOf(kind);
    return known === -1 ? TYPE_ORDER.length : known;
  };
  return kinds.sort((a, b) => rank(a) - rank(b) || a.localeCompare(b));
}

/** Label and detail of a workspace kind in the onboarding. */
export function kindLabel(kind: string): { label: string; detail?: string } {
  switch (kind) {
    case 'INDIVIDUAL':
      return { label: 'Just me', detail: 'A personal workspace for you alone.' };
    case 'TEAM':
      return { label: 'Team', detail: 'Invite people and share bots with them.' };
    case 'ENTERPRISE':
      return { label: 'Company', detail: 'For a bigger organisation with many teams.' };
    default:
      return { label: kind.charAt(0).toUpperCase() + kind.slice(1).toLowerCase() };
  }
}
