// An Excel workbook: one table per sheet, with tabs when there are several.
import { useState } from 'react';
import { Tabs } from '../../ui/Tabs.tsx';
import type { Sheet } from '../readers/xlsx.ts';
import { TableView } from './TableView.tsx';

/** The sheets of a workbook as tables. */
export function SheetView({ sheets }: { readonly sheets: readonly Sheet[] }) {
  const [shown, setShown] = useState('0');
  const [only] = sheets;
  if (only === undefined) {
    return <p className="korvi-file-preview-note">This workbook has no sheets.</p>;
  }
  if (sheets.length === 1) {
    return <TableView rows={only.rows} more={only.more} />;
  }
  return (
    <Tabs
      label="Sheets"
      value={shown}
      onValueChange={setShown}
      tabs={sheets.map((sheet, index) => ({
        value: String(index),
        label: sheet.name,
        content: <TableView rows={sheet.rows} more={sheet.more} />,
      }))}
    />
  );
}
