import { useState } from 'react';
import CircleAlert from 'lucide-react/icons/circle-alert';
import Check from 'lucide-react/icons/check';
import type { ToolCall } from '../../hub/records.ts';
import { shownTools, toolChipText } from './trace.ts';

/** A reply's tool calls as chips; older finished ones fold behind "+{n} more". */
export function ToolChips({ tools }: { readonly tools: readonly ToolCall[] }) {
  const [showAll, setShowAll] = useState(false);
  const { shown, hidden } = shownTools(tools, showAll);
  const foldable = tools.filter((tool) => tool.status === 'ok').length > 4;
  if (tools.length === 0) {
    return null;
  }
  return (
    <ul className="korvi-msg-tools" aria-label="Tools">
      {shown.map((tool) => (
        <li key={tool.callId} className={`korvi-msg-tool korvi-msg-tool-${tool.status}`}>
          {tool.status === 'running' ? null : tool.status === 'ok' ? (
            <Check size={12} aria-label="Done" />
          ) : (
            <CircleAlert size={12} aria-label="Problem" />
          )}
          <span>{toolChipText(tool)}</span>
        </li>
      ))}
      {foldable && (
        <li>
          <button
            type="button"
            className="korvi-msg-link"
            onClick={() => {
              setShowAll(!showAll);
            }}
          >
            {showAll ? 'Show less' : `+${String(hidden)} more`}
          </button>
        </li>
      )}
    </ul>
  );
}
