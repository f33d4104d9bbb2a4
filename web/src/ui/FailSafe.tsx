// Keeps a failure while drawing one piece of the page inside that piece.
import { Component, type ErrorInfo, type ReactNode } from 'react';

/** Props of {@link FailSafe}. */
export interface FailSafeProps {
  /** What is drawn instead of the children once they have failed. */
  readonly fallback: ReactNode;
  /** A new value tries the children again, for content that has changed since it failed. */
  readonly resetKey?: unknown;
  readonly children: ReactNode;
}

interface FailSafeState {
  failed: boolean;
  resetKey: unknown;
}

/**
 * Draws its children, or its fallback after they threw while rendering or in an effect. Untrusted
 * content (a reply, a drawing library) must never take the rest of the page down with it.
 */
// A class because React only lets class components catch what their children throw.
export class FailSafe extends Component<FailSafeProps, FailSafeState> {
  override state: FailSafeState = { failed: false, resetKey: this.props.resetKey };

  static getDerivedStateFromError(): Partial<FailSafeState> {
    return { failed: true };
  }

  static getDerivedStateFromProps(
    props: FailSafeProps,
    state: FailSafeState,
  ): Partial<FailSafeState> | null {
    return Object.is(props.resetKey, state.resetKey)
      ? null
      : { failed: false, resetKey: props.resetKey };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error(
      '[draw] a part of the page failed and shows its fallback:',
      error,
      info.componentStack,
    );
  }

  override render(): ReactNode {
    return this.state.failed ? this.props.fallback : this.props.children;
  }
}
