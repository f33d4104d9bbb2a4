// One message of the conversation. The person's text stays plain; a bot's reply is parsed and drawn
// as elements, never as HTML.
import type { ChatMessage } from '../hub/records.ts';
import type { Decision, InputResult } from '../socket/frames.ts';
import { ReplyBody } from './ReplyBody.tsx';
import { InputPanel, PermissionPanel } from '../approvals/RequestPanels.tsx';

const TOOL_STATUS: Readonly<Record<string, string>> = {
  running: 'running',
  ok: 'done',
  error: 'failed',
  denied: 'denied',
};

/** Props of {@link MessageItem}. */
export interface MessageItemProps {
  readonly message: ChatMessage;
  readonly onAnswer: (turnId: string, callId: string, decision: Decision) => void;
  readonly onAnswerInput: (turnId: string, callId: string, result: InputResult | undefined) => void;
}

/** A message, with a reply's steps, tools, talks and open requests. */
export function MessageItem({ message, onAnswer, onAnswerInput }: MessageItemProps) {
  const mine = message.role === 'user' && message.askedBy === undefined;
  const author = mine
    ? (message.fromUser?.name ?? 'You')
    : message.role === 'user'
      ? (message.askedBy?.name ?? 'Another bot')
      : 'Bot';
  const { permission, input } = message;
  return (
    <li
      className={`korvi-chat-message korvi-chat-${message.role}`}
      aria-busy={message.pending === true || undefined}
    >
      <span className="korvi-chat-author">{author}</span>
      {(message.steps ?? []).length > 0 && (
        <ul aria-label="Steps" className="korvi-chat-steps">
          {(message.steps ?? []).map((step, index) => (
            <li key={index}>{step}</li>
          ))}
        </ul>
      )}
      {(message.tools ?? []).length > 0 && (
        <ul aria-label="Tools" className="korvi-chat-steps">
          {(message.tools ?? []).map((tool) => (
            <li key={tool.callId}>
              {tool.name || tool.tool}
              {tool.label !== '' && tool.label !== tool.name ? `: ${tool.label}` : ''} (
              {TOOL_STATUS[tool.status] ?? tool.status})
            </li>
          ))}
        </ul>
      )}
      {(message.talks ?? []).map((talk) => (
        <p key={talk.callId} className="korvi-chat-note">
          Asked {talk.to?.name ?? 'another bot'}: {talk.task}
          {talk.reply === undefined ? '' : ` (${talk.reply})`}
        </p>
      ))}
      {(message.connections ?? []).map((need) => (
        <p key={need.serverId} className="korvi-chat-note">
          {need.action === 'reconnect'
            ? `Reconnect ${need.server} to continue.`
            : `Connect ${need.server} to continue.`}
        </p>
      ))}
      {message.role === 'assistant' ? (
        <ReplyBody id={message.id} text={message.text} streaming={message.pending === true} />
      ) : (
        <div className="korvi-chat-text">
          {message.text}
          {message.pending === true && (
            <span className="korvi-chat-caret" aria-hidden="true">
              ▍
            </span>
          )}
        </div>
      )}
      {message.stopped === true && <span className="korvi-chat-note">Stopped</span>}
      {(message.attachments ?? []).map((file) => (
        <p key={file.id} className="korvi-chat-note">
          File: {typeof file.name === 'string' ? file.name : file.id}
        </p>
      ))}
      {permission !== undefined && (
        <PermissionPanel
          request={permission}
          onAnswer={(decision) => {
            onAnswer(permission.turnId, permission.callId, decision);
          }}
        />
      )}
      {input !== undefined && (
        <InputPanel
          request={input}
          onAnswer={(result) => {
            onAnswerInput(input.turnId, input.callId, result);
          }}
        />
      )}
    </li>
  );
}
