import { useState } from 'react';
import { errorMessage } from '../../lib/api/error-message.ts';
import { useResource } from '../../state/use-resource.ts';
import { Button } from '../../ui/Button.tsx';
import { Notice } from '../../ui/Notice.tsx';
import { Switch } from '../../ui/Switch.tsx';
import {
  planAllowsSso,
  RETENTION_DAYS,
  retentionLabel,
  sampleStore,
  WORKSPACE_RULES,
  type SecuritySettings,
} from '../sample/sample-store.ts';

/** Props of {@link WorkspaceRules}. */
export interface WorkspaceRulesProps {
  readonly workspaceId: string;
  readonly canManage: boolean;
}

/** The workspace's security rules: single sign-on, screenshot retention and the fixed rules. */
export function WorkspaceRules({ workspaceId, canManage }: WorkspaceRulesProps) {
  const security = useResource(`security:${workspaceId}`, () =>
    sampleStore.getSecurity(workspaceId),
  );
  // The sample plan has an entry of its own, apart from the billing summary's.
  const plan = useResource(`sample-plan:${workspaceId}`, () => sampleStore.getPlan(workspaceId));
  const [error, setError] = useState<string | undefined>(undefined);
  const settings = security.data;
  const { setData } = security;

  // The change shows at once; the store's answer replaces it, and a failure puts back what was
  // shown before.
  const change = async (changes: Partial<SecuritySettings>): Promise<void> => {
    if (!canManage || settings === undefined) {
      return;
    }
    const before = settings;
    setError(undefined);
    setData(() => ({ ...before, ...changes }));
    try {
      const saved = await sampleStore.updateSecurity(workspaceId, changes);
      setData(() => saved);
    } catch (failure) {
      setData(() => before);
      setError(errorMessage(failure));
    }
  };

  const ssoSwitchable = canManage && planAllowsSso(plan.data?.planId ?? 'starter');
  return (
    <section className="korvi-security-section" aria-label="Workspace rules">
      <h2>Workspace rules</h2>
      {settings === undefined ? (
        security.error === undefined ? (
          <p role="status">Loading security settings…</p>
        ) : (
          <div role="alert">
            <p>{errorMessage(security.error)}</p>
            <Button onClick={security.reload}>Try again</Button>
          </div>
        )
      ) : (
        <>
          {error !== undefined && <Notice tone="problem">{error}</Notice>}
          <div className="korvi-security-row">
            <span>Require single sign-on (SAML, Okta)</span>
            {ssoSwitchable ? (
              <Switch
                label="Require SSO"
                hideLabel
                checked={settings.ssoRequired}
                onCheckedChange={(on) => {
                  void change({ ssoRequired: on });
                }}
              />
            ) : (
              <span className="korvi-muted">
                Comes with the Enterprise plan. {settings.ssoRequired ? 'On' : 'Off'}
              </span>
            )}
          </div>
          <div className="korvi-security-row">
            <span>Keep screenshots of every action</span>
            <div role="radiogroup" aria-label="Keep screenshots for" className="korvi-choice-row">
              {RETENTION_DAYS.map((days) => (
                <Button
                  key={days}
                  role="radio"
                  aria-checked={settings.screenshotRetentionDays === days}
                  variant={settings.screenshotRetentionDays === days ? 'primary' : 'secondary'}
                  onClick={() => {
                    void change({ screenshotRetentionDays: days });
                  }}
                >
                  {retentionLabel(days)}
                </Button>
              ))}
            </div>
          </div>
          {WORKSPACE_RULES.map((rule) => (
            <div key={rule} className="korvi-security-row">
              <span>{rule}</span>
              <span className="korvi-muted">Always on</span>
            </div>
          ))}
          {!canManage && <p>Only owners and admins can change these.</p>}
        </>
      )}
    </section>
  );
}
