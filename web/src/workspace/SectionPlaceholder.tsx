import type { LucideIcon } from 'lucide-react';
import './section-placeholder.css';

/** Props of {@link SectionPlaceholder}. */
export interface SectionPlaceholderProps {
  readonly icon: LucideIcon;
  readonly heading: string;
  readonly text: string;
}

/** The main area of a section that is not built yet: what it will hold, and no made-up data. */
export function SectionPlaceholder({ icon: Icon, heading, text }: SectionPlaceholderProps) {
  return (
    <section className="korvi-section-placeholder" aria-label={heading}>
      <Icon size={32} aria-hidden />
      <h2>{heading}</h2>
      <p>{text}</p>
    </section>
  );
}
