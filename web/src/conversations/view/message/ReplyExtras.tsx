import type { ChatMessage } from '../../hub/records.ts';
import type { Decision, InputResult } from '../../../live/frames.ts';
import { InputPanel, PermissionPanel } from '../../approvals/RequestPanels.tsx';
import { readCards } from './cards.ts';
import { FileChips } from './FileChips.tsx';
import { MemoryCard } from './MemoryCard.tsx';
import { PageCard } from './PageCard.tsx';

/** Props of {@link ReplyExtras}. */
export interface ReplyExtrasProps {
  readonly message: ChatMessage;
  readonly botId?: string | undefined;
  /** The replying bot's name, when known. */
  readonly botName?: string | undefined;
  readonly onAnswer: (turnId: string, callId: string, decision: Decision) => void;
  readonly onAnswerInput: (turnId: string, callId: string, result: InputResult | undefined) => void;
  readonly onOpenPage?: ((pageId: string) => void) | undefined;
  /** Opens the paying bot's browser tab once the person allows a payment. */
  readonly onPay?: ((botId: string | undefined) => void) | undefined;
}

/** What follows a reply's body: open requests, app connections, cards and files. */
export function ReplyExtras({
  message,
  botId,
  botName,
  onAnswer,
  onAnswerInput,
  onOpenPage,
  onPay,
}: ReplyExtrasProps) {
  const { permission, input } = message;
  return (
    <>
      {permission !== undefined && (
        <PermissionPanel
          request={permission}
          botName={botName}
          onAnswer={(decision) => {
            onAnswer(permission.turnId, permission.callId, decision);
          }}
          onPay={() => {
            onPay?.(botId);
          }}
        />
      )}
      {input !== undefined && (
        <InputPanel
          request={input}
          botName={botName}
          onAnswer={(result) => {
            onAnswerInput(input.turnId, input.callId, result);
          }}
        />
      )}
      {(message.connections ?? []).map((need) => (
        <p key={need.serverId} className="korvi-chat-note">
          {need.action === 'reconnect'
            ? `Reconnect ${need.server} to continue.`
            : `Connect ${need.server} to continue.`}
        </p>
      ))}
      {readCards(message.cards ?? []).map((card, index) =>
        card.kind === 'page' ? (
          <PageCard key={card.callId || index} card={card} onOpenPage={onOpenPage} />
        ) : (
          <MemoryCard
            key={card.callId || index}
            card={card}
            botId={botId}
            botName={botName ?? 'Your bot'}
          />
        ),
      )}
      <FileChips files={message.attachments ?? []} />
    </>
  );
}
