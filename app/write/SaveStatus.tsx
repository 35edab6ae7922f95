// The save status beside the title: what the last write of the documents answered. A refused
// write reads "not saved" until one succeeds, so a full storage never passes for a saved one.
import type { Catalogue } from '../i18n/index.ts';
import type { DocumentStore } from '../stores/index.ts';

export function SaveStatus({ c, docs }: { c: Catalogue; docs: DocumentStore }) {
  const state = docs.saveFailed ? 'failed' : docs.saving ? 'saving' : 'saved';
  const text = state === 'failed' ? c.notSaved : state === 'saving' ? c.saving : c.saved;
  return (
    <span class={`write-status is-${state}`} role="status" aria-live="polite">
      {text}
    </span>
  );
}
