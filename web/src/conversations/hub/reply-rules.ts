// What the content frames of a turn do to its reply: steps, tools, permission requests, question
// forms, talks with other bots, app connections, cards, files and the answering bot of a group.
import type { FrameOf } from '../../live/frames.ts';
import type { ChatMessage } from './records.ts';
import { parseTime } from './turns.ts';

/** How long a question form stays open when the service names no valid expiry. */
export const INPUT_DEFAULT_LIFETIME_MS = 600_000;

/** The frames whose rule changes only the turn's reply. */
export type ReplyFrame = FrameOf<
  | 'step'
  | 'tool_start'
  | 'tool_progress'
  | 'tool_end'
  | 'permission_request'
  | 'input_request'
  | 'bot_talk_start'
  | 'bot_talk_step'
  | 'bot_talk_end'
  | 'connection_needed'
  | 'card'
  | 'attachment'
  | 'group_turn'
>;

/** The change a reply frame makes to its reply, at time `now`. */
export function replyRule(frame: ReplyFrame, now: number): (message: ChatMessage) => ChatMessage {
  switch (frame.type) {
    case 'step':
      return (m) => {
        const steps = [...(m.steps ?? []), frame.text];
        if (m.speech === undefined) {
          return { ...m, pending: true, steps, text: '' };
        }
        const speech = `${m.speech}\n`;
        return { ...m, pending: true, steps, text: '', speech, speechFrom: speech.length };
      };
    case 'tool_start':
      return (m) => ({
        ...m,
        pending: true,
        tools: [
          ...(m.tools ?? []).filter((tool) => tool.callId !== frame.call_id),
          {
            callId: frame.call_id,
            tool: frame.tool,
            name: frame.name,
            label: frame.label,
            server: frame.server,
            status: 'running',
          },
        ],
      });
    case 'tool_progress':
      return (m) => ({
        ...m,
        tools: (m.tools ?? []).map((tool) => {
          if (tool.callId !== frame.call_id || tool.status !== 'running') {
            return tool;
          }
          const label = frame.label;
          return tool.tool === 'ask_bot'
            ? { ...tool, label, name: label.replace(/^Asking /, 'Asked ') }
            : { ...tool, label };
        }),
      });
    case 'tool_end':
      return (m) => {
        const { call_id: callId, status } = frame;
        const tools = m.tools ?? [];
        if (tools.some((tool) => tool.callId === callId)) {
          return {
            ...m,
            tools: tools.map((tool) => (tool.callId === callId ? { ...tool, status } : tool)),
          };
        }
        const tool = frame.tool;
        return { ...m, tools: [...tools, { callId, tool, name: tool, label: tool, status }] };
      };
    case 'permission_request':
      return (m) => ({
        ...m,
        pending: true,
        permission: {
          turnId: frame.turn_id ?? '',
          callId: frame.call_id,
          tool: frame.tool,
          name: frame.name,
          server: frame.server,
          summary: frame.summary,
          choices: frame.choices,
          ...(frame.payment === undefined ? {} : { payment: frame.payment }),
        },
      });
    case 'input_request':
      return (m) => ({
        ...m,
        pending: true,
        input: {
          turnId: frame.turn_id ?? '',
          callId: frame.call_id,
          title: frame.title,
          message: frame.message,
          fields: frame.fields,
          expiresAt: parseTime(frame.expires_at) ?? now + INPUT_DEFAULT_LIFETIME_MS,
        },
      });
    case 'bot_talk_start':
      return (m) => ({
        ...m,
        pending: true,
        talks: [
          ...(m.talks ?? []).filter((talk) => talk.callId !== frame.call_id),
          {
            callId: frame.call_id,
            from: frame.from,
            to: frame.to,
            task: frame.task,
            steps: [],
            status: 'talking',
          },
        ],
      });
    case 'bot_talk_step':
      return (m) => ({
        ...m,
        talks: (m.talks ?? []).map((talk) =>
          talk.callId === frame.call_id ? { ...talk, steps: [...talk.steps, frame.label] } : talk,
        ),
      });
    case 'bot_talk_end':
      return (m) => ({
        ...m,
        talks: (m.talks ?? []).map((talk) =>
          talk.callId === frame.call_id
            ? { ...talk, status: frame.status, reply: frame.reply }
            : talk,
        ),
      });
    case 'connection_needed':
      return (m) => ({
        ...m,
        connections: [
          ...(m.connections ?? []).filter((c) => c.serverId !== frame.server_id),
          {
            callId: frame.call_id,
            serverId: frame.server_id,
            server: frame.server,
            action: frame.action,
          },
        ],
      });
    case 'card':
      return (m) => ({
        ...m,
        cards: [
          ...(m.cards ?? []).filter((c) => c.call_id !== frame.call_id),
          { ...frame.card, call_id: frame.call_id },
        ],
      });
    case 'attachment':
      return (m) => {
        const file = frame.file;
        if (file === undefined) {
          return m;
        }
        return {
          ...m,
          attachments: [...(m.attachments ?? []).filter((f) => f.id !== file.id), file],
        };
      };
    case 'group_turn':
      return (m) => ({
        ...m,
        ...(frame.bot === undefined ? {} : { agentId: frame.bot.id }),
        ...(frame.handed_by === undefined ? {} : { handedBy: frame.handed_by }),
      });
  }
}
