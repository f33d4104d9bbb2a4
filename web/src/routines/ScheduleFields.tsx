import { useId } from 'react';
import {
  FREQUENCIES,
  FREQUENCY_LABELS,
  isoDay,
  LAST_DAY,
  withFrequency,
  type Schedule,
} from './schedule/schedule.ts';
import { ordinal, scheduleWording } from './schedule/wording.ts';

// Monday first, as a week reads in the editor; the numbers stay 0 = Sunday.
const WEEK = [
  [1, 'Mon'],
  [2, 'Tue'],
  [3, 'Wed'],
  [4, 'Thu'],
  [5, 'Fri'],
  [6, 'Sat'],
  [0, 'Sun'],
] as const;

const DAYS_OF_MONTH = Array.from({ length: 31 }, (_, i) => i + 1);
const HOURS = Array.from({ length: 12 }, (_, i) => i + 1);

/** Props of {@link ScheduleFields}. */
export interface ScheduleFieldsProps {
  readonly schedule: Schedule;
  readonly onChange: (schedule: Schedule) => void;
  /** The schedule's check, shown once the person tried to save. */
  readonly error: string | undefined;
  readonly disabled?: boolean;
}

/** The "When" part of the routine editor: how often, on which days, at what time. */
export function ScheduleFields({
  schedule,
  onChange,
  error,
  disabled = false,
}: ScheduleFieldsProps) {
  const id = useId();
  const set = (change: Partial<Schedule>): void => {
    onChange({ ...schedule, ...change });
  };
  const { frequency } = schedule;
  const days = schedule.weekdays ?? [];
  return (
    <fieldset className="korvi-routine-when" disabled={disabled}>
      <legend>When</legend>
      <div role="group" aria-label="How often" className="korvi-routine-pills">
        {FREQUENCIES.map((f) => (
          <button
            key={f}
            type="button"
            aria-pressed={frequency === f}
            onClick={() => {
              onChange(withFrequency(schedule, f, new Date()));
            }}
          >
            {FREQUENCY_LABELS[f]}
          </button>
        ))}
      </div>
      {frequency === 'weekly' && (
        <div role="group" aria-label="Days" className="korvi-routine-pills">
          {WEEK.map(([day, label]) => (
            <button
              key={day}
              type="button"
              aria-pressed={days.includes(day)}
              onClick={() => {
                set({
                  weekdays: days.includes(day) ? days.filter((d) => d !== day) : [...days, day],
                });
              }}
            >
              {label}
            </button>
          ))}
        </div>
      )}
      {frequency === 'once' && (
        <label htmlFor={`${id}-date`}>
          On
          <input
            id={`${id}-date`}
            type="date"
            min={isoDay(new Date())}
            value={schedule.date ?? ''}
            onChange={(event) => {
              set({ date: event.currentTarget.value });
            }}
          />
        </label>
      )}
      {frequency === 'monthly' && (
        <label htmlFor={`${id}-day`}>
          On the
          <select
            id={`${id}-day`}
            value={String(schedule.dayOfMonth ?? 1)}
            onChange={(event) => {
              set({ dayOfMonth: Number(event.currentTarget.value) });
            }}
          >
            {DAYS_OF_MONTH.map((day) => (
              <option key={day} value={String(day)}>
                {ordinal(day)}
              </option>
            ))}
            <option value={String(LAST_DAY)}>Last day</option>
          </select>
        </label>
      )}
      {frequency === 'hourly' && (
        <label htmlFor={`${id}-every`}>
          Every
          <select
            id={`${id}-every`}
            value={String(schedule.everyHours ?? 1)}
            onChange={(event) => {
              set({ everyHours: Number(event.currentTarget.value) });
            }}
          >
            {HOURS.map((n) => (
              <option key={n} value={String(n)}>
                {n === 1 ? '1 hour' : `${String(n)} hours`}
              </option>
            ))}
          </select>
        </label>
      )}
      <label htmlFor={`${id}-time`}>
        {frequency === 'hourly' ? 'From' : 'At'}
        <input
          id={`${id}-time`}
          type="time"
          step={60}
          value={schedule.time}
          onChange={(event) => {
            set({ time: event.currentTarget.value });
          }}
        />
      </label>
      {frequency === 'hourly' && (
        <label htmlFor={`${id}-until`}>
          Until
          <input
            id={`${id}-until`}
            type="time"
            step={60}
            value={schedule.until ?? '23:59'}
            onChange={(event) => {
              set({ until: event.currentTarget.value });
            }}
          />
        </label>
      )}
      <p className="korvi-routines-muted" aria-live="polite">
        {scheduleWording(schedule)}
      </p>
      {error !== undefined && <p className="korvi-field-error">{error}</p>}
    </fieldset>
  );
}
