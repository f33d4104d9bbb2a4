// A bot's open permission request, payment request and question form inside its reply.
import { Button } from '../../ui/Button.tsx';
import type { InputRequest, PermissionRequest } from '../hub/records.ts';
import type { Decision, InputResult } from '../../live/frames.ts';
import { merchantLine, paymentAmount } from './payment-text.ts';
import { QuestionForm } from './QuestionForm.tsx';
import './approvals.css';

/** What a request is called when the bot's name is not known. */
const SOME_BOT = 'Your bot';

/** Whether "Always allow" is offered: when the request leaves every decision open or names it. */
export function offersAlways(choices: readonly string[]): boolean {
  return choices.length === 0 || choices.includes('always');
}

/** Props of {@link PermissionPanel}. */
export interface PermissionPanelProps {
  readonly request: PermissionRequest;
  readonly onAnswer: (decision: Decision) => void;
  /** The asking bot's name. */
  readonly botName?: string | undefined;
  /** Opens the bot's browser tab with the person in control, once they allow a payment. */
  readonly onPay?: (() => void) | undefined;
}

/** The card that answers a permission request, or a payment request when it carries one. */
export function PermissionPanel({
  request,
  onAnswer,
  botName = SOME_BOT,
  onPay,
}: PermissionPanelProps) {
  const { payment } = request;
  if (payment !== undefined) {
    return (
      <div role="group" aria-label="Payment request" className="korvi-request-card">
        <p className="korvi-request-title">{botName} wants to pay</p>
        <p className="korvi-request-amount">{paymentAmount(payment.amount, payment.currency)}</p>
        <p>{merchantLine(payment.merchant, payment.url)}</p>
        {payment.description !== undefined && payment.description !== '' && (
          <p className="korvi-request-summary">{payment.description}</p>
        )}
        <div className="korvi-chat-request-actions">
          <Button
            variant="primary"
            onClick={() => {
              onAnswer('allow_once');
              onPay?.();
            }}
          >
            Allow once
          </Button>
          <Button
            onClick={() => {
              onAnswer('deny');
            }}
          >
            Deny
          </Button>
        </div>
        <p className="korvi-request-note">
          When you allow it, you take over {botName}&apos;s browser tab and pay yourself. {botName}{' '}
          never types card details.
        </p>
      </div>
    );
  }
  const name = request.name || request.tool;
  const server = request.server ?? '';
  const always = offersAlways(request.choices);
  return (
    <div role="group" aria-label="Permission request" className="korvi-request-card">
      <p className="korvi-request-title">
        {botName} wants to use {name}
        {server !== '' && <span className="korvi-request-tag">{server}</span>}
      </p>
      {request.summary !== undefined && request.summary !== '' && (
        <p className="korvi-request-summary">{request.summary}</p>
      )}
      <div className="korvi-chat-request-actions">
        <Button
          variant="primary"
          onClick={() => {
            onAnswer('allow_once');
          }}
        >
          Allow once
        </Button>
        {always && (
          <Button
            onClick={() => {
              onAnswer('always');
            }}
          >
            Always allow
          </Button>
        )}
        <Button
          variant="ghost"
          onClick={() => {
            onAnswer('deny');
          }}
        >
          Don&apos;t allow
        </Button>
      </div>
      {always && (
        <p className="korvi-request-note">
          {server === ''
            ? '"Always allow" is kept for this bot. You can take it back in its profile.'
            : `"Always allow" lets this bot use everything on ${server} without asking. You can take it back in its profile.`}
        </p>
      )}
    </div>
  );
}

/** Props of {@link InputPanel}. */
export interface InputPanelProps {
  readonly request: InputRequest;
  readonly onAnswer: (result: InputResult | undefined) => void;
  /** The asking bot's name. */
  readonly botName?: string | undefined;
}

/** A bot's question form inside its reply; secrets are sent as typed, other answers trimmed. */
export function InputPanel({ request, onAnswer, botName = SOME_BOT }: InputPanelProps) {
  return (
    <QuestionForm
      key={`${request.turnId}:${request.callId}`}
      request={request}
      botName={botName}
      onAnswer={onAnswer}
    />
  );
}
