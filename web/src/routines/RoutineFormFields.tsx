import { useId } from 'react';
import { Face } from '../faces/Face.tsx';
import { colorReference } from '../faces/look.ts';
import type { WireAgent } from '../lib/api/agents.ts';
import { Switch } from '../ui/Switch.tsx';
import { TextField } from '../ui/TextField.tsx';
import {
  characters,
  INSTRUCTIONS_LIMIT,
  SHOW_LEFT_BELOW,
  type FormProblems,
  type RoutineForm,
} from './form.ts';
import { ScheduleFields } from './ScheduleFields.tsx';

/** Props of {@link RoutineFormFields}. */
export interface RoutineFormFieldsProps {
  readonly form: RoutineForm;
  readonly onChange: (form: RoutineForm) => void;
  readonly bots: readonly WireAgent[];
  /** The checks to show; empty until the person first tries to save. */
  readonly problems: FormProblems;
  /** The platform's time-zone names, offered as suggestions. */
  readonly zones: readonly string[] | undefined;
  readonly deviceZone: string;
  readonly disabled?: boolean;
}

/** The fields of the routine editor, shared by the new-routine dialog and a routine's settings. */
export function RoutineFormFields({
  form,
  onChange,
  bots,
  problems,
  zones,
  deviceZone,
  disabled = false,
}: RoutineFormFieldsProps) {
  const id = useId();
  const set = (change: Partial<RoutineForm>): void => {
    onChange({ ...form, ...change });
  };
  const left = INSTRUCTIONS_LIMIT - characters(form.instructions);
  return (
    <div className="korvi-routine-form">
      <TextField
        label="Name"
        placeholder="Morning briefing"
        value={form.name}
        onValueChange={(name) => {
          set({ name });
        }}
        error={problems.name}
        disabled={disabled}
      />
      <div role="group" aria-labelledby={`${id}-bot`} className="korvi-routine-field">
        <span id={`${id}-bot`} className="korvi-field-label">
          Bot
        </span>
        {bots.length === 0 ? (
          <p className="korvi-routines-muted">
            There are no bots in this workspace yet. Hire one first.
          </p>
        ) : (
          <div className="korvi-routine-pills">
            {bots.map((bot) => (
              <button
                key={bot.id}
                type="button"
                aria-pressed={form.agentId === bot.id}
                disabled={disabled}
                onClick={() => {
                  set({ agentId: bot.id });
                }}
              >
                <Face color={colorReference(bot.icon)} size={20} still />
                {bot.name}
              </button>
            ))}
          </div>
        )}
        {problems.bot !== undefined && <p className="korvi-field-error">{problems.bot}</p>}
      </div>
      <div className="korvi-routine-field">
        <label className="korvi-field-label" htmlFor={`${id}-instructions`}>
          What it does each time
        </label>
        <textarea
          id={`${id}-instructions`}
          rows={4}
          placeholder="Check my calendar and inbox, and send me one summary of what needs me today."
          value={form.instructions}
          disabled={disabled}
          aria-invalid={problems.instructions !== undefined || undefined}
          onChange={(event) => {
            set({ instructions: event.currentTarget.value });
          }}
        />
        {left < SHOW_LEFT_BELOW && (
          <p className={left < 0 ? 'korvi-field-error' : 'korvi-field-hint'}>{left}</p>
        )}
        {problems.instructions !== undefined && (
          <p className="korvi-field-error">{problems.instructions}</p>
        )}
      </div>
      <ScheduleFields
        schedule={form.schedule}
        onChange={(schedule) => {
          set({ schedule });
        }}
        error={problems.schedule}
        disabled={disabled}
      />
      <TextField
        label="Time zone"
        value={form.timezone}
        list={`${id}-zones`}
        onValueChange={(timezone) => {
          set({ timezone });
        }}
        error={problems.timezone}
        disabled={disabled}
        hint={
          form.timezone !== deviceZone ? (
            <button
              type="button"
              className="korvi-routine-link"
              onClick={() => {
                set({ timezone: deviceZone });
              }}
            >
              Use this device&apos;s ({deviceZone})
            </button>
          ) : undefined
        }
      />
      <datalist id={`${id}-zones`}>
        {(zones ?? []).map((zone) => (
          <option key={zone} value={zone} />
        ))}
      </datalist>
      <Switch
        label="Tell me when it's done"
        checked={form.notifyWhenDone}
        disabled={disabled}
        onCheckedChange={(notifyWhenDone) => {
          set({ notifyWhenDone });
        }}
      />
      <p className="korvi-routines-muted">Questions, approvals and failures always notify you.</p>
    </div>
  );
}
