// The save status beside the title: what the last write of the documents answered. A refused
// write reads "not saved" until one succeeds, so a full storage never passes for a saved one.
import type { Catalogue } from '../i18n/index.ts';

/** Whether the last write of the documents took, is on its way, or was refused. */
export type SaveState = 'saved' | 'saving' | 'failed';

export function SaveStatus({ c, state }: { c: Catalogue; state: SaveState }) {
  const text = state === 'failed' ? c.notSaved : state === 'saving' ? c.saving : c.saved;
  return (
    <span class={`write-status is-${state}`} role="status" aria-live="polite">
      {text}
    </span>
  );
}
