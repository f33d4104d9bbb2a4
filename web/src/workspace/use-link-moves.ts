import { useEffect } from 'react';
import { onBillingReturn, onIntegrationsLink } from '../state/link-relay.ts';
import type { ScreenAction } from './screen-state.ts';

/** Moves the screen when a payment page or a chat platform sends the person back. */
export function useLinkMoves(dispatch: (action: ScreenAction) => void): void {
  useEffect(() => {
    const stopBilling = onBillingReturn(() => {
      dispatch({ type: 'billing-return' });
    });
    const stopIntegrations = onIntegrationsLink(() => {
      dispatch({ type: 'settings-page', page: 'integrations' });
    });
    return () => {
      stopBilling();
      stopIntegrations();
    };
  }, [dispatch]);
}
