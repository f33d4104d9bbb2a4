// How a page named somewhere deep in a screen (a card in a reply) gets opened by the screen that
// can show it: the workspace provides the opener, and without one pages cannot be opened yet.
import { createContext, useContext } from 'react';

/** Opens the page with this id full-window. */
export type PageOpener = (pageId: string) => void;

/** The workspace's page opener; undefined where no screen shows pages. */
export const PageOpenerContext = createContext<PageOpener | undefined>(undefined);

/** The page opener of the screen around, if any. */
export function usePageOpener(): PageOpener | undefined {
  return useContext(PageOpenerContext);
}
