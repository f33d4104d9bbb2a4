import { Tooltip } from '../../ui/Tooltip.tsx';

/** The badge beside the heading of a page that still works on sample data. */
export function SampleBadge() {
  return (
    <Tooltip text="What you see here is sample data until this page is connected to Korvi's API">
      <span className="korvi-sample-badge" tabIndex={0}>
        Sample data
      </span>
    </Tooltip>
  );
}
