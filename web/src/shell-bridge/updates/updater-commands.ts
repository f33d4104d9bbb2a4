// The names the shell's update facilities answer to, kept in one place.

/** Asks the release feed for a newer application: null or {version, notes, pub_date, current_version}. */
export const UPDATER_CHECK = 'updater.check';
/** Downloads, verifies and installs the newer application, with progress events. */
export const UPDATER_INSTALL = 'updater.download_and_install';
/** The progress events of an install: Started, Progress and Finished. */
export const UPDATER_PROGRESS_EVENT = 'updater://progress';
/** Starts the application again, running the version just installed. */
export const PROCESS_RESTART = 'process.restart';

/** The interface-bundle commands. */
export const OTA_STATUS = 'ota_status';
export const OTA_FETCH = 'ota_fetch';
export const OTA_APPLY = 'ota_apply';
export const OTA_CONFIRM = 'ota_confirm';

/** How often the hook looks for updates: six hours. */
export const CHECK_INTERVAL_MS = 21_600_000;

/** The version of this interface build. */
export const INTERFACE_VERSION = '0.12.0';
/**
 * How the shell's install failure starts when the program's folder cannot be written: that
 * sentence says what to do, so the card shows it instead of the general one.
 */
export const UNWRITABLE_FOLDER_PREFIX = "Korvi can't update itself because";
