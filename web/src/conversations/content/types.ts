/** One piece of a line: plain text, code, math, emphasis or a link. */
export type InlineRun =
  | { type: 'text'; text: string }
  | { type: 'code'; text: string }
  | { type: 'math'; tex: string }
  | { type: 'bold'; children: InlineRun[] }
  | { type: 'italic'; children: InlineRun[] }
  | { type: 'link'; text: string; href: string };

/** One entry of a list; `checked` is present only on task items. */
export interface ListItem {
  content: InlineRun[];
  checked?: boolean;
  children: Block[];
}

/** The kinds of boxed remark a reply may contain. */
export type CalloutKind = 'note' | 'tip' | 'important' | 'warning' | 'caution';

/** Column alignment of a table. */
export type Align = 'left' | 'center' | 'right';

/** One block of a parsed reply or page. */
export type Block =
  | { type: 'paragraph'; lines: InlineRun[][] }
  | { type: 'heading'; level: number; content: InlineRun[] }
  | { type: 'list'; ordered: boolean; start: number; items: ListItem[] }
  | { type: 'code'; language: string; text: string; open?: true }
  | { type: 'math'; tex: string }
  | { type: 'table'; header: InlineRun[][]; align: Align[]; rows: InlineRun[][][] }
  | { type: 'quote'; lines: InlineRun[][] }
  | { type: 'callout'; kind: CalloutKind; lines: InlineRun[][] }
  | { type: 'rule' };
