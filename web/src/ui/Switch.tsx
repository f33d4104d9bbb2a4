import * as RadixSwitch from '@radix-ui/react-switch';
import { useId } from 'react';
import './controls.css';

/** Props of {@link Switch}. */
export interface SwitchProps {
  readonly label: string;
  readonly checked: boolean;
  readonly onCheckedChange: (checked: boolean) => void;
  readonly disabled?: boolean;
  /** Hides the label visually while keeping it as the switch's name. */
  readonly hideLabel?: boolean;
}

/** An on/off switch with its label; the role and checked state reach assistive technology. */
export function Switch({
  label,
  checked,
  onCheckedChange,
  disabled = false,
  hideLabel = false,
}: SwitchProps) {
  const id = useId();
  return (
    <div className="korvi-switch-row">
      <label htmlFor={id} className={hideLabel ? 'korvi-visually-hidden' : 'korvi-switch-label'}>
        {label}
      </label>
      <RadixSwitch.Root
        id={id}
        className="korvi-switch"
        checked={checked}
        onCheckedChange={onCheckedChange}
        disabled={disabled}
      >
        <RadixSwitch.Thumb className="korvi-switch-thumb" />
      </RadixSwitch.Root>
    </div>
  );
}
