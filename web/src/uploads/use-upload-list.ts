// The upload list of the conversation a composer shows, living as long as that composer.
import { useEffect, useState, useSyncExternalStore } from 'react';
import {
  createUploadList,
  type UploadEntry,
  type UploadList,
  type Uploader,
} from './upload-list.ts';

/** The list and its current entries. */
export interface UploadListView {
  readonly list: UploadList;
  readonly files: readonly UploadEntry[];
}

/** The upload list of the bot `agentId`; another bot (or none) stops its uploads and empties it. */
export function useUploadList(agentId: string | undefined, upload?: Uploader): UploadListView {
  const [list] = useState(() => createUploadList(agentId, upload));
  const files = useSyncExternalStore(list.subscribe, list.files, list.files);
  useEffect(() => {
    list.setConversation(agentId);
  }, [list, agentId]);
  useEffect(
    () => () => {
      // The composer is gone: uploads nobody can send any more stop here.
      list.setConversation(undefined);
    },
    [list],
  );
  return { list, files };
}
