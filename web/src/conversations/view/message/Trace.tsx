import { useState } from 'react';
import ChevronRight from 'lucide-react/icons/chevron-right';
import type { ChatMessage } from '../../hub/records.ts';
import { ToolChips } from './ToolChips.tsx';
import { isWorking, traceStartsOpen, traceToggleText, visibleSteps } from './trace.ts';

/** The steps and tool calls of a reply, behind a toggle when there are steps. */
export function Trace({ message }: { readonly message: ChatMessage }) {
  // Undefined until the person chooses: until then the reply's own state decides.
  const [chosen, setChosen] = useState<boolean | undefined>(undefined);
  const steps = visibleSteps(message);
  const tools = message.tools ?? [];
  if (steps.length === 0) {
    return <ToolChips tools={tools} />;
  }
  const open = chosen ?? traceStartsOpen(message);
  const animateLast = isWorking(message) && !tools.some((tool) => tool.status === 'running');
  return (
    <div className="korvi-msg-trace">
      <button
        type="button"
        className="korvi-msg-trace-toggle"
        aria-expanded={open}
        onClick={() => {
          setChosen(!open);
        }}
      >
        <ChevronRight size={12} aria-hidden="true" className="korvi-msg-chevron" />
        {traceToggleText(message)}
      </button>
      {open && (
        <>
          <ol className="korvi-msg-steps" aria-label="Steps">
            {steps.map((step, index) => (
              <li
                key={index}
                className={
                  animateLast && index === steps.length - 1 ? 'korvi-msg-step-live' : undefined
                }
              >
                {step}
              </li>
            ))}
          </ol>
          <ToolChips tools={tools} />
        </>
      )}
    </div>
  );
}
