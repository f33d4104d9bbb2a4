import { useDisplayedVersion } from '../../shell-bridge/updates/displayed-version.ts';

/** The "About" settings page: which copy of the app this is. */
export default function AboutPage() {
  const version = useDisplayedVersion();
  return (
    <div className="korvi-admin-page">
      <h1>About</h1>
      <p>This copy of the app. New versions download by themselves and ask you to restart.</p>
      <dl className="korvi-facts">
        <dt>Version</dt>
        <dd>{version}</dd>
      </dl>
    </div>
  );
}
