import { useEffect, useState, type SyntheticEvent } from 'react';
import { errorMessage } from '../../lib/api/error-message.ts';
import { userApi, wireMe, type WireMe } from '../../lib/api/me.ts';
import { decode } from '../../lib/decode.ts';
import { pageCache } from '../../state/cache.ts';
import { Button } from '../../ui/Button.tsx';
import { Notice } from '../../ui/Notice.tsx';
import { TextField } from '../../ui/TextField.tsx';
import { sessionActions } from '../actions.ts';
import { NAME_MAX_CHARS } from '../rules.ts';
import type { SessionRecord } from '../store.ts';
import { DeleteAccountDialog } from './DeleteAccountDialog.tsx';
import { fullName, initials, memberSince, namesChanged, type ProfileNames } from './profile.ts';
import './profile.css';

/** Props of {@link ProfileSettings}. */
export interface ProfileSettingsProps {
  readonly session: SessionRecord;
}

type Loaded =
  | { readonly state: 'loading' }
  | { readonly state: 'failed'; readonly sentence: string }
  | { readonly state: 'loaded'; readonly me: WireMe };

function namesOf(me: WireMe): ProfileNames {
  return { firstName: me.profile.first_name, lastName: me.profile.last_name };
}

/** The account section of the settings: who you are, your name, signing out, deleting. */
export default function ProfileSettings({ session }: ProfileSettingsProps) {
  const key = `me:${session.user.id}`;
  const [loaded, setLoaded] = useState<Loaded>(() => {
    const cached = decode(wireMe, pageCache.read(key, false));
    return cached.ok ? { state: 'loaded', me: cached.value } : { state: 'loading' };
  });
  const [attempt, setAttempt] = useState(0);
  const [edited, setEdited] = useState<ProfileNames | undefined>(undefined);
  const [saving, setSaving] = useState(false);
  const [saved, setSaved] = useState(false);
  const [failure, setFailure] = useState<string | undefined>(undefined);
  const [deleting, setDeleting] = useState(false);

  useEffect(() => {
    let current = true;
    pageCache
      .singleFlight(key, () => userApi.me())
      .then(
        (me) => {
          pageCache.write(key, me, false);
          if (current) {
            setLoaded({ state: 'loaded', me });
          }
        },
        (error: unknown) => {
          if (current) {
            setLoaded((was) =>
              was.state === 'loaded' ? was : { state: 'failed', sentence: errorMessage(error) },
            );
          }
        },
      );
    return () => {
      current = false;
    };
  }, [key, attempt]);

  if (loaded.state !== 'loaded') {
    return (
      <section className="korvi-profile" aria-labelledby="korvi-profile-heading">
        <h1 id="korvi-profile-heading">Profile</h1>
        {loaded.state === 'loading' ? (
          <p role="status">Loading…</p>
        ) : (
          <Notice tone="problem">
            {loaded.sentence}{' '}
            <Button
              variant="link"
              onClick={() => {
                setLoaded({ state: 'loading' });
                setAttempt((n) => n + 1);
              }}
            >
              Try again
            </Button>
          </Notice>
        )}
      </section>
    );
  }

  const stored = namesOf(loaded.me);
  const names = edited ?? stored;
  const canSave = namesChanged(names, stored) && !saving;

  const edit = (field: keyof ProfileNames, value: string): void => {
    setSaved(false);
    setFailure(undefined);
    setEdited({ ...names, [field]: value });
  };

  const save = async (event: SyntheticEvent): Promise<void> => {
    event.preventDefault();
    if (!canSave) {
      return;
    }
    setSaving(true);
    setFailure(undefined);
    try {
      const me = await sessionActions.updateProfile(names.firstName, names.lastName);
      pageCache.write(key, me, false);
      setLoaded({ state: 'loaded', me });
      setEdited(undefined);
      setSaved(true);
    } catch (error) {
      setFailure(errorMessage(error));
    }
    setSaving(false);
  };

  const shownName = fullName(stored);
  return (
    <section className="korvi-profile" aria-labelledby="korvi-profile-heading">
      <header className="korvi-profile-intro">
        <h1 id="korvi-profile-heading">Profile</h1>
        <p>Who you are on Korvi. Your name shows to your workspace and your bots.</p>
      </header>

      <div className="korvi-profile-card">
        <span className="korvi-profile-avatar" aria-hidden="true">
          {initials(stored, loaded.me.email)}
        </span>
        <div>
          <p className="korvi-profile-name">{shownName ?? 'Add your name'}</p>
          <p className="korvi-profile-meta">{loaded.me.email}</p>
          <p className="korvi-profile-meta">Member since {memberSince(loaded.me.created_at)}</p>
        </div>
      </div>

      <form className="korvi-profile-section" onSubmit={(event) => void save(event)} noValidate>
        <h2>Personal details</h2>
        <p>Your name is what teammates see in the workspace and what bots call you.</p>
        <div className="korvi-profile-names">
          <TextField
            label="First name"
            value={names.firstName}
            onValueChange={(value) => {
              edit('firstName', value);
            }}
            maxLength={NAME_MAX_CHARS}
            autoComplete="given-name"
          />
          <TextField
            label="Last name"
            value={names.lastName}
            onValueChange={(value) => {
              edit('lastName', value);
            }}
            maxLength={NAME_MAX_CHARS}
            autoComplete="family-name"
          />
        </div>
        <TextField
          label="Email"
          value={loaded.me.email}
          readOnly
          hint="You sign in with this email. It can't be changed here."
        />
        {failure !== undefined && <Notice tone="problem">{failure}</Notice>}
        <div className="korvi-profile-actions">
          <Button
            type="submit"
            variant="primary"
            busy={saving}
            busyLabel="Saving…"
            disabled={!canSave}
          >
            Save changes
          </Button>
          {saved && (
            <span className="korvi-profile-saved" role="status">
              Saved
            </span>
          )}
        </div>
      </form>

      <div className="korvi-profile-section">
        <h2>Sign out</h2>
        <p>Sign out of Korvi on this computer.</p>
        <div>
          <Button onClick={sessionActions.signOut}>Sign out</Button>
        </div>
      </div>

      <div className="korvi-profile-section">
        <h2>Delete account</h2>
        <p>
          Signs you out everywhere and closes your account. Change your mind within 30 days by
          signing in again; after that it&apos;s gone for good.
        </p>
        <div>
          <Button
            variant="danger"
            onClick={() => {
              setDeleting(true);
            }}
          >
            Delete account
          </Button>
        </div>
      </div>
      <DeleteAccountDialog open={deleting} onOpenChange={setDeleting} />
    </section>
  );
}
