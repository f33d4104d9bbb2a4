// Where the help menu sends people. Kept in one place so a new address is a one-line change.

/** The maker's help-centre page and support mailbox. */
export const HELP_LINKS = {
  helpCenter: 'https://help.korvi.app/',
  support: 'mailto:support@korvi.app',
} as const;
