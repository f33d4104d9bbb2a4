// Which expression a face shows, and what replaces its corner mark on small faces.

/** Every expression a face can show; `idle` is drawn as `resting`. */
export type Expression =
  | 'ready'
  | 'working'
  | 'talking'
  | 'needs-you'
  | 'done'
  | 'approved'
  | 'handed-back'
  | 'stuck'
  | 'resting'
  | 'idle';

/** Every drawn expression, in the order a gallery shows them. */
export const EXPRESSIONS: readonly Exclude<Expression, 'idle'>[] = [
  'ready',
  'working',
  'talking',
  'needs-you',
  'done',
  'approved',
  'handed-back',
  'stuck',
  'resting',
];

/**
 * A bot's expression: its one-to-one conversation's activity, or idle before there is any. Every
 * activity state of a conversation has a face of the same name, so the activity is taken as is.
 */
export function botExpression(activity: Exclude<Expression, 'idle'> | undefined): Expression {
  return activity ?? 'idle';
}

/** The expression as drawn. */
export function drawnExpression(expression: Expression): Exclude<Expression, 'idle'> {
  return expression === 'idle' ? 'resting' : expression;
}

/** The crew row's status label in place of the time, for the three that call for one. */
export function statusLabel(expression: Expression): string | undefined {
  switch (expression) {
    case 'working':
      return 'Working';
    case 'needs-you':
      return 'Needs you';
    case 'stuck':
      return 'Stuck';
    default:
      return undefined;
  }
}

/** Faces below this size drop the mouth, the shadow and the mark. */
export const SMALL_FACE = 32;

/** The status dot colour a small face shows instead of its mark, when it shows one. */
export function statusDot(expression: Expression): string | undefined {
  switch (expression) {
    case 'working':
      return '#3DD68C';
    case 'needs-you':
      return '#FFB224';
    case 'stuck':
      return '#FF6369';
    default:
      return undefined;
  }
}
