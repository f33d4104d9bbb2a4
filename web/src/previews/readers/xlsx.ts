// Reads an Excel workbook into sheets of text cells: shared and inline strings, booleans, dates
// by their cell style, and everything else as written, up to a row and column cap.
import { scanXml, XmlRefused } from './xml.ts';
import { READ_REFUSED_XML, ReadFailure, readZipParts } from './zip.ts';

/** Most rows read from one sheet. */
export const SHEET_MAX_ROWS = 2000;
/** Most columns read from one sheet. */
export const SHEET_MAX_COLUMNS = 100;

/** One sheet: its name, its rows of cell text, and whether it had more rows than were read. */
export interface Sheet {
  readonly name: string;
  readonly rows: string[][];
  readonly more: boolean;
}

/** The sentence for an archive without a workbook part. */
export const NOT_EXCEL = "This isn't an Excel workbook.";

const WORKBOOK = 'xl/workbook.xml';
const WORKBOOK_RELS = 'xl/_rels/workbook.xml.rels';

/** Whether a number format id or custom code shows a date. */
export function isDateFormat(id: number, code: string | undefined): boolean {
  if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47)) {
    return true;
  }
  if (code === undefined) {
    return false;
  }
  const bare = code.replace(/"[^"]*"/g, '').replace(/\[[^\]]*\]/g, '');
  return /[dmy]/i.test(bare) && !/^[#0.,% ]*$/.test(bare);
}

/** Which cell formats (by index) show dates, from the styles part. */
export function dateStyles(xml: string | undefined): boolean[] {
  if (xml === undefined) {
    return [];
  }
  const codes = new Map<number, string>();
  const formats: number[] = [];
  let inCellXfs = false;
  scanXml(xml, {
    open(name, attrs) {
      if (name === 'numFmt') {
        codes.set(Number(attrs.numFmtId), attrs.formatCode ?? '');
      } else if (name === 'cellXfs') {
        inCellXfs = true;
      } else if (name === 'xf' && inCellXfs) {
        formats.push(Number(attrs.numFmtId ?? '0'));
      }
    },
    close(name) {
      if (name === 'cellXfs') {
        inCellXfs = false;
      }
    },
  });
  return formats.map((id) => isDateFormat(id, codes.get(id)));
}

/** The text of each shared string item, in order. */
export function sharedStrings(xml: string | undefined): string[] {
  const out: string[] = [];
  if (xml === undefined) {
    return out;
  }
  let item: string | undefined;
  let inText = false;
  // Phonetic guides repeat a reading of the text, not the text itself.
  let inPhonetic = false;
  scanXml(xml, {
    open(name, _attrs, selfClosing) {
      if (name === 'si') {
        item = '';
      } else if (name === 'rPh') {
        inPhonetic = !selfClosing;
      } else if (name === 't') {
        inText = !selfClosing;
      }
    },
    close(name) {
      if (name === 'si') {
        out.push(item ?? '');
        item = undefined;
      } else if (name === 'rPh') {
        inPhonetic = false;
      } else if (name === 't') {
        inText = false;
      }
    },
    text(text) {
      if (inText && !inPhonetic && item !== undefined) {
        item += text;
      }
    },
  });
  return out;
}

const EPOCH_MS = Date.UTC(1899, 11, 30);
const MINUTES_PER_DAY = 1440;

function twoDigits(n: number): string {
  return String(n).padStart(2, '0');
}

/** A date serial as year-month-day, with hours and minutes (UTC) when it is not whole. */
export function serialDate(serial: number): string {
  const minutes = Math.round(serial * MINUTES_PER_DAY);
  const at = new Date(EPOCH_MS + minutes * 60_000);
  const day = `${String(at.getUTCFullYear())}-${twoDigits(at.getUTCMonth() + 1)}-${twoDigits(at.getUTCDate())}`;
  return Number.isInteger(serial)
    ? day
    : `${day} ${twoDigits(at.getUTCHours())}:${twoDigits(at.getUTCMinutes())}`;
}

/** The column index of a cell reference's letters (A = 0, AA = 26), or undefined without letters. */
export function columnOf(reference: string): number | undefined {
  let column = 0;
  let letters = 0;
  for (const ch of reference.toUpperCase()) {
    const code = ch.charCodeAt(0);
    if (code < 65 || code > 90) {
      break;
    }
    column = column * 26 + (code - 64);
    letters++;
  }
  return letters === 0 ? undefined : column - 1;
}

interface CellRead {
  column: number | undefined;
  type: string;
  style: number;
  value: string;
  inline: string;
}

function cellText(cell: CellRead, strings: readonly string[], dates: readonly boolean[]): string {
  switch (cell.type) {
    case 's':
      return strings[Number(cell.value)] ?? '';
    case 'inlineStr':
      return cell.inline;
    case 'b':
      return cell.value === '1' ? 'TRUE' : 'FALSE';
    default:
      break;
  }
  if (cell.value !== '' && cell.type !== 'str' && cell.type !== 'e' && dates[cell.style] === true) {
    const serial = Number(cell.value);
    if (Number.isFinite(serial)) {
      return serialDate(serial);
    }
  }
  return cell.value;
}

// Counts the row elements of a sheet part without reading them.
function countRows(xml: string): number {
  let count = 0;
  const pattern = /<(?:\w+:)?row[\s>/]/g;
  while (pattern.exec(xml) !== null) {
    count++;
  }
  return count;
}

/** Reads one worksheet part into rows, given the shared strings and the date styles. */
export function sheetRows(
  xml: string,
  strings: readonly string[],
  dates: readonly boolean[],
): { rows: string[][]; more: boolean } {
  const rows: string[][] = [];
  let rowElements = 0;
  let nextRow = 0;
  let row: string[] | undefined;
  let nextColumn = 0;
  let cell: CellRead | undefined;
  let inValue = false;
  let inInline = false;
  let ended = false;
  const stop = new Error('sheet ends');
  try {
    scanXml(xml, {
      open(name, attrs, selfClosing) {
        if (name === 'row') {
          rowElements++;
          const r = Number(attrs.r);
          const index = Number.isInteger(r) && r >= 1 ? r - 1 : nextRow;
          if (index >= SHEET_MAX_ROWS) {
            throw stop;
          }
          while (rows.length < index) {
            rows.push([]);
          }
          row = rows[index] ?? [];
          rows[index] = row;
          nextRow = index + 1;
          nextColumn = 0;
        } else if (name === 'c' && row !== undefined) {
          const reference = attrs.r;
          cell = {
            column: reference === undefined ? undefined : columnOf(reference),
            type: attrs.t ?? '',
            style: Number(attrs.s ?? '0'),
            value: '',
            inline: '',
          };
        } else if (name === 'v' && cell !== undefined) {
          inValue = !selfClosing;
        } else if (name === 't' && cell !== undefined) {
          inInline = !selfClosing;
        }
      },
      close(name) {
        if (name === 'v') {
          inValue = false;
        } else if (name === 't') {
          inInline = false;
        } else if (name === 'c' && cell !== undefined && row !== undefined) {
          const column = cell.column ?? nextColumn;
          nextColumn = column + 1;
          if (column < SHEET_MAX_COLUMNS) {
            while (row.length < column) {
              row.push('');
            }
            row[column] = cellText(cell, strings, dates);
          }
          cell = undefined;
        } else if (name === 'row') {
          row = undefined;
        }
      },
      text(text) {
        if (cell === undefined) {
          return;
        }
        if (inValue) {
          cell.value += text;
        } else if (inInline) {
          cell.inline += text;
        }
      },
    });
  } catch (error) {
    if (error !== stop) {
      throw error;
    }
    ended = true;
  }
  if (ended) {
    // The rows past the cap are counted without being read.
    rowElements = countRows(xml);
  }
  while (rows.length > 0 && (rows[rows.length - 1] ?? []).every((c) => c === '')) {
    rows.pop();
  }
  return { rows, more: rowElements > SHEET_MAX_ROWS };
}

interface SheetEntry {
  readonly name: string;
  readonly relation: string | undefined;
}

function workbookSheets(xml: string): SheetEntry[] {
  const sheets: SheetEntry[] = [];
  scanXml(xml, {
    open(name, attrs) {
      if (name === 'sheet') {
        sheets.push({ name: attrs.name ?? '', relation: attrs.id });
      }
    },
  });
  return sheets;
}

function relationTargets(xml: string | undefined): Map<string, string> {
  const targets = new Map<string, string>();
  if (xml === undefined) {
    return targets;
  }
  scanXml(xml, {
    open(name, attrs) {
      if (name === 'Relationship' && attrs.Id !== undefined && attrs.Target !== undefined) {
        targets.set(attrs.Id, attrs.Target);
      }
    },
  });
  return targets;
}

/** The part that holds a sheet, from its relationship's target. */
export function sheetPart(target: string | undefined, n: number): string {
  if (target === undefined) {
    return `xl/worksheets/sheet${String(n)}.xml`;
  }
  let path = target.startsWith('/') ? target.slice(1) : target;
  path = path.startsWith('xl/') ? path.slice(3) : path;
  return `xl/${path}`;
}

function wantedPart(name: string): boolean {
  return (
    name === WORKBOOK_RELS ||
    (name.startsWith('xl/') && !name.startsWith('xl/media/') && name.endsWith('.xml'))
  );
}

/** Reads a .xlsx file into its sheets, or throws a {@link ReadFailure}. */
export function readXlsx(bytes: Uint8Array): Sheet[] {
  const parts = readZipParts(bytes, wantedPart);
  const workbook = parts.get(WORKBOOK);
  if (workbook === undefined) {
    throw new ReadFailure(NOT_EXCEL);
  }
  try {
    const strings = sharedStrings(parts.get('xl/sharedStrings.xml'));
    const dates = dateStyles(parts.get('xl/styles.xml'));
    const targets = relationTargets(parts.get(WORKBOOK_RELS));
    return workbookSheets(workbook).map((entry, index) => {
      const n = index + 1;
      const target = entry.relation === undefined ? undefined : targets.get(entry.relation);
      const xml = parts.get(sheetPart(target, n));
      const read = xml === undefined ? { rows: [], more: false } : sheetRows(xml, strings, dates);
      return { name: entry.name === '' ? `Sheet ${String(n)}` : entry.name, ...read };
    });
  } catch (error) {
    if (error instanceof XmlRefused) {
      throw new ReadFailure(READ_REFUSED_XML);
    }
    throw error;
  }
}
