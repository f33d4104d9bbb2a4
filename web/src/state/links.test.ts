import { describe, expect, it } from 'vitest';
import { parseKorviLink, type KorviLink } from './links.ts';

describe('parseKorviLink', () => {
  it.each<[string, KorviLink | undefined]>([
    [
      'korvi://billing?status=SUCCEEDED',
      { event: 'korvi:billing-return', detail: { status: 'succeeded' } },
    ],
    ['korvi://billing', { event: 'korvi:billing-return', detail: { status: '' } }],
    [
      'korvi://mcp?status=Connected&server=GitHub%20Tools',
      { event: 'korvi:mcp-connected', detail: { status: 'connected', server: 'GitHub Tools' } },
    ],
    [
      'korvi://integrations/link?code=ab12%20-cd34',
      { event: 'korvi:integrations-link', detail: { kind: 'link', code: 'AB12-CD34' } },
    ],
    ['korvi://integrations/link?code=%21%3F%20', undefined],
    ['korvi://integrations/link', undefined],
    [
      'korvi://integrations/done?status=OK&provider=Slack',
      {
        event: 'korvi:integrations-link',
        detail: { kind: 'connected', status: 'ok', provider: 'slack' },
      },
    ],
    ['korvi://elsewhere?status=x', undefined],
    ['https://billing?status=x', undefined],
    ['not a link', undefined],
  ])('%s', (link, parsed) => {
    expect(parseKorviLink(link)).toEqual(parsed);
  });
});
