// Our own simple drawings for well-known apps, used when an app has no logo image: each is a
// rounded tile in a colour of the brand with a short mark on it.

/** A brand drawing: the tile's colour and the mark drawn on it. */
export interface BrandLogo {
  readonly key: string;
  readonly colour: string;
  readonly mark: string;
}

// prettier-ignore
const LOGOS: Readonly<Record<string, readonly [colour: string, mark: string]>> = {
  airtable: ['#18BFFF', 'At'], anthropic: ['#D97757', 'A'], asana: ['#F06A6A', 'As'],
  atlassian: ['#0052CC', 'A'], basecamp: ['#1D2D35', 'Bc'], bitbucket: ['#0052CC', 'Bb'],
  box: ['#0061D5', 'box'], calendly: ['#006BFF', 'C'], clickup: ['#7B68EE', 'Cu'],
  cloudflare: ['#F38020', 'Cf'], coda: ['#EE5A29', 'Co'], confluence: ['#1868DB', 'Cn'],
  datadog: ['#632CA6', 'Dd'], discord: ['#5865F2', 'D'], docker: ['#1D63ED', 'Dk'],
  dropbox: ['#0061FF', 'Db'], evernote: ['#00A82D', 'E'], figma: ['#A259FF', 'F'],
  framer: ['#0055FF', 'Fr'], github: ['#181717', 'GH'], gitlab: ['#FC6D26', 'GL'],
  gmail: ['#EA4335', 'M'], googlecalendar: ['#4285F4', '31'], googledocs: ['#4285F4', 'Dc'],
  googledrive: ['#1FA463', 'Dr'], googlemeet: ['#00897B', 'Mt'], googlesheets: ['#0F9D58', 'Sh'],
  googleslides: ['#F4B400', 'Sl'], grafana: ['#F46800', 'G'], hubspot: ['#FF7A59', 'Hs'],
  huggingface: ['#FFD21E', 'HF'], intercom: ['#1F8DED', 'Ic'], jira: ['#0052CC', 'J'],
  kubernetes: ['#326CE5', 'K8'], linear: ['#5E6AD2', 'L'], loom: ['#625DF5', 'Lo'],
  mailchimp: ['#FFE01B', 'Mc'], make: ['#6D00CC', 'Mk'], miro: ['#FFD02F', 'Mi'],
  mongodb: ['#47A248', 'Mg'], n8n: ['#EA4B71', 'n8'], neon: ['#00E599', 'Ne'],
  netlify: ['#00C7B7', 'N'], notion: ['#000000', 'N'], obsidian: ['#7C3AED', 'Ob'],
  paypal: ['#003087', 'PP'], perplexity: ['#1FB8CD', 'Px'], postgresql: ['#4169E1', 'Pg'],
  postman: ['#FF6C37', 'Pm'], quickbooks: ['#2CA01C', 'qb'], razorpay: ['#0C2451', 'Rp'],
  reddit: ['#FF4500', 'R'], redis: ['#DC382D', 'Rd'], sentry: ['#362D59', 'S'],
  shopify: ['#7AB55C', 'Sh'], slack: ['#4A154B', '#'], square: ['#000000', 'Sq'],
  stripe: ['#635BFF', 'S'], supabase: ['#3ECF8E', 'Sb'], telegram: ['#26A5E4', 'Tg'],
  todoist: ['#E44332', 'Td'], trello: ['#0052CC', 'Tr'], typeform: ['#262627', 'Tf'],
  vercel: ['#000000', '▲'], webflow: ['#146EF5', 'W'], whatsapp: ['#25D366', 'Wa'],
  wise: ['#9FE870', 'Wi'], wix: ['#0C6EFC', 'Wx'], woocommerce: ['#96588A', 'Wo'],
  wordpress: ['#21759B', 'W'], x: ['#000000', 'X'], xero: ['#13B5EA', 'Xe'],
  youtube: ['#FF0000', '▶'], zapier: ['#FF4F00', 'Z'], zendesk: ['#03363D', 'Zd'],
  zoom: ['#0B5CFF', 'Zm'],
};

const ALIASES: Readonly<Record<string, string>> = {
  gcal: 'googlecalendar',
  gdrive: 'googledrive',
  gdocs: 'googledocs',
  gsheets: 'googlesheets',
  gslides: 'googleslides',
  gmeet: 'googlemeet',
  postgres: 'postgresql',
  twitter: 'x',
};

/** Every key the table draws. */
export const LOGO_KEYS: readonly string[] = Object.keys(LOGOS);

const normalise = (name: string): string => name.toLowerCase().replace(/[^a-z0-9]/g, '');

const logoOf = (key: string): BrandLogo | undefined => {
  const entry = LOGOS[key];
  return entry === undefined ? undefined : { key, colour: entry[0], mark: entry[1] };
};

/**
 * The drawing for an app known by any of `names`: the first exact key (after aliases), else the
 * longest key of at least five characters that one of the names starts with.
 */
export function findLogo(names: readonly string[]): BrandLogo | undefined {
  const candidates = names.map(normalise).map((n) => ALIASES[n] ?? n);
  for (const candidate of candidates) {
    const exact = logoOf(candidate);
    if (exact !== undefined) {
      return exact;
    }
  }
  let best: string | undefined;
  for (const key of LOGO_KEYS) {
    if (key.length < 5 || (best !== undefined && key.length <= best.length)) {
      continue;
    }
    if (candidates.some((c) => c.startsWith(key))) {
      best = key;
    }
  }
  return best === undefined ? undefined : logoOf(best);
}
