// Opens the ZIP container of an Office file, taking out only the parts a reader names, and refuses
// archives that would unpack to far more than they weigh.
import { strFromU8, unzipSync } from 'fflate';

/** Thrown with the sentence the preview shows when an archive can't be read. */
export class ReadFailure extends Error {}

/** Most bytes the wanted parts of one file may unpack to, all together (256 MiB). */
export const MAX_UNPACKED_BYTES = 256 * 1024 * 1024;
/**
 * Highest ratio of unpacked to packed size for one part above {@link RATIO_FLOOR_BYTES}. Office XML
 * packs at 5 to 30 times; a bomb packs at hundreds.
 */
export const MAX_RATIO = 200;
/** Parts that unpack to less than this may pack at any ratio; together they stay small. */
export const RATIO_FLOOR_BYTES = 1024 * 1024;

/** The sentence for a file that is not a readable archive at all. */
export const DAMAGED =
  "This file looks damaged, so it can't be shown here. Download it to open it.";
/** The sentence for an archive that would unpack past the bounds. */
export const TOO_BIG_UNPACKED =
  'This file unpacks to too much to preview here. Download it to open it.';

/** The sentence for a part written in XML the readers refuse (one that declares a document type). */
export const READ_REFUSED_XML =
  "This file holds XML this preview doesn't read, so it can't be shown here. Download it to open it.";

// A name that climbs out of the archive or starts at a root is never taken, whatever it names.
function unsafeName(name: string): boolean {
  return name.startsWith('/') || name.includes('\\') || name.split('/').includes('..');
}

/** The wanted parts of a ZIP archive as text, by name. */
export function readZipParts(
  bytes: Uint8Array,
  wanted: (name: string) => boolean,
): Map<string, string> {
  let total = 0;
  let parts: Record<string, Uint8Array>;
  try {
    parts = unzipSync(bytes, {
      filter: (entry) => {
        if (unsafeName(entry.name) || !wanted(entry.name)) {
          return false;
        }
        const unpacked = entry.originalSize;
        total += unpacked;
        if (
          total > MAX_UNPACKED_BYTES ||
          (unpacked > RATIO_FLOOR_BYTES && unpacked > entry.size * MAX_RATIO)
        ) {
          throw new ReadFailure(TOO_BIG_UNPACKED);
        }
        return true;
      },
    });
  } catch (error) {
    if (error instanceof ReadFailure) {
      throw error;
    }
    throw new ReadFailure(DAMAGED);
  }
  // The inflater writes no further than the size each entry declared, so a lying header cannot
  // grow a part past what was counted above.
  const out = new Map<string, string>();
  for (const [name, data] of Object.entries(parts)) {
    out.set(name, strFromU8(data));
  }
  return out;
}
