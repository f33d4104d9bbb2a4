// Which form a bot's reply takes on screen, and the face it shows in that form.
import type { Expression } from '../../../faces/expressions.ts';
import type { ChatMessage } from '../../hub/records.ts';
import { visibleSteps } from './trace.ts';

/** Thinking line only; trace without body; or the whole reply. */
export type AssistantForm = 'thinking' | 'trace' | 'full';

const some = (list: readonly unknown[] | undefined): boolean => (list?.length ?? 0) > 0;

/** The form of a reply, tested in this order: thinking, trace only, whole. */
export function assistantForm(message: ChatMessage): AssistantForm {
  const runningTool = (message.tools ?? []).some((tool) => tool.status === 'running');
  const steps = visibleSteps(message).length > 0;
  if (
    message.pending === true &&
    message.text === '' &&
    message.permission === undefined &&
    message.input === undefined &&
    !some(message.connections) &&
    !some(message.attachments) &&
    !runningTool &&
    !steps
  ) {
    return 'thinking';
  }
  const asks = message.permission !== undefined || message.input !== undefined;
  // Blank text is exactly the text that parses into no blocks.
  if (
    message.text.trim() === '' &&
    message.stopped !== true &&
    (steps || some(message.tools) || asks)
  ) {
    return 'trace';
  }
  return 'full';
}

/** True while text of the reply streams in. */
export const textStreams = (message: ChatMessage): boolean =>
  message.pending === true && message.stopped !== true && message.text !== '';

/** The face a reply shows in its form. */
export function replyExpression(message: ChatMessage, form: AssistantForm): Expression {
  if (form === 'thinking') {
    return 'working';
  }
  if (form === 'trace') {
    return message.permission !== undefined || message.input !== undefined
      ? 'needs-you'
      : 'working';
  }
  return textStreams(message) ? 'talking' : 'ready';
}
