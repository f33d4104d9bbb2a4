// What the profile card shows, worked out from the person's record.

/** The person's own name fields, as the profile shows and edits them. */
export interface ProfileNames {
  readonly firstName: string;
  readonly lastName: string;
}

/** Up to two letters for the avatar: the first letters of the names, else of the email. */
export function initials(names: ProfileNames, email: string): string {
  const fromNames = [names.firstName, names.lastName].map((name) => name.trim().charAt(0)).join('');
  return (fromNames === '' ? email.trim().charAt(0) : fromNames).toUpperCase();
}

/** The full name, or undefined when both parts are blank. */
export function fullName(names: ProfileNames): string | undefined {
  const name = [names.firstName.trim(), names.lastName.trim()].filter(Boolean).join(' ');
  return name === '' ? undefined : name;
}

/** Whether an edit differs from the stored names, ignoring blanks around them. */
export function namesChanged(edited: ProfileNames, stored: ProfileNames): boolean {
  return (
    edited.firstName.trim() !== stored.firstName.trim() ||
    edited.lastName.trim() !== stored.lastName.trim()
  );
}

/** A creation date as US English ("March 5, 2025"); an unreadable one as it came. */
export function memberSince(createdAt: string): string {
  const date = new Date(createdAt);
  return Number.isNaN(date.getTime())
    ? createdAt
    : date.toLocaleDateString('en-US', { year: 'numeric', month: 'long', day: 'numeric' });
}
