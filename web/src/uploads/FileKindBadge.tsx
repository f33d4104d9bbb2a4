// The icon and short label that tell a chat file's kind at a glance.
import FileArchive from 'lucide-react/icons/file-archive';
import FileAudio from 'lucide-react/icons/file-audio';
import FileCode from 'lucide-react/icons/file-code';
import FileIcon from 'lucide-react/icons/file';
import FileImage from 'lucide-react/icons/file-image';
import FileSpreadsheet from 'lucide-react/icons/file-spreadsheet';
import FileText from 'lucide-react/icons/file-text';
import FileVideo from 'lucide-react/icons/file-video';
import Presentation from 'lucide-react/icons/presentation';
import Sheet from 'lucide-react/icons/sheet';
import { CHIP_LABELS, type FileKind } from './file-kind.ts';
import './file-kind.css';

const ICONS: Readonly<Record<FileKind, typeof FileIcon>> = {
  image: FileImage,
  pdf: FileText,
  sheet: FileSpreadsheet,
  csv: Sheet,
  slides: Presentation,
  doc: FileText,
  audio: FileAudio,
  video: FileVideo,
  archive: FileArchive,
  code: FileCode,
  text: FileText,
  other: FileIcon,
};

/** The kind's icon with its label, for example a sheet icon and "XLS". */
export function FileKindBadge({ kind }: { readonly kind: FileKind }) {
  const Icon = ICONS[kind];
  return (
    <span className="korvi-file-kind" data-kind={kind}>
      <Icon size={16} aria-hidden="true" />
      <span className="korvi-file-kind-label">{CHIP_LABELS[kind]}</span>
    </span>
  );
}
