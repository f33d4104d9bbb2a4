// What the trace of a bot's reply says about itself: its toggle, whether it starts open and which
// tool chips it shows.
import type { ChatMessage, ToolCall } from '../../hub/records.ts';

/** How many finished tools stay in view before the rest fold behind "+{n} more". */
export const OK_TOOLS_SHOWN = 4;

/** The steps worth showing: blank ones are dropped. */
export const visibleSteps = (message: ChatMessage): string[] =>
  (message.steps ?? []).filter((step) => step.trim() !== '');

/** True while the reply is still coming and was not stopped. */
export const isWorking = (message: ChatMessage): boolean =>
  message.pending === true && message.stopped !== true;

const failed = (tool: ToolCall): boolean => tool.status === 'error' || tool.status === 'denied';

/** The toggle's text: "Working · 3 steps · 1 didn't work". */
export function traceToggleText(message: ChatMessage): string {
  const n = visibleSteps(message).length;
  const count = `${String(n)} ${n === 1 ? 'step' : 'steps'}`;
  const k = (message.tools ?? []).filter(failed).length;
  const prefix = isWorking(message) ? 'Working · ' : '';
  return `${prefix}${count}${k > 0 ? ` · ${String(k)} didn't work` : ''}`;
}

/** The trace starts open while the reply works and has no text yet. */
export const traceStartsOpen = (message: ChatMessage): boolean =>
  isWorking(message) && message.text === '';

/**
 * The tools to draw, in arrival order: every tool that is not "ok", and the last four "ok" ones
 * unless all are asked for; `hidden` counts the "ok" tools left out.
 */
export function shownTools(
  tools: readonly ToolCall[],
  showAll: boolean,
): { shown: ToolCall[]; hidden: number } {
  const ok = tools.filter((tool) => tool.status === 'ok');
  const hidden = showAll ? 0 : Math.max(0, ok.length - OK_TOOLS_SHOWN);
  const folded = new Set(ok.slice(0, hidden));
  return { shown: tools.filter((tool) => !folded.has(tool)), hidden };
}

/** The text of a tool chip after its mark: a running label, or app, name and outcome. */
export function toolChipText(tool: ToolCall): string {
  if (tool.status === 'running') {
    return `${tool.label || tool.name || tool.tool}…`;
  }
  const app = tool.server !== undefined && tool.server !== '' ? `${tool.server} · ` : '';
  const outcome =
    tool.status === 'denied' ? ' · not allowed' : tool.status === 'error' ? " · didn't work" : '';
  return `${app}${tool.name || tool.tool}${outcome}`;
}
