// Shown over the current document while another tab or window edits it: the document is only
// shown here, and "Edit here" takes it over (the other page then shows this notice instead).
import type { Catalogue } from '../i18n/index.ts';
import type { DocumentStore } from '../stores/index.ts';
import './readOnly.css';

export function ReadOnlyNotice({ c, docs }: { c: Catalogue; docs: DocumentStore }) {
  const access = docs.access;
  if (!access.readOnly) return null;
  return (
    <div class="read-only-notice no-print" role="status">
      <span class="read-only-text">{c.editElsewhere}</span>
      <button
        type="button"
        class="bar-btn read-only-btn"
        disabled={access.taking}
        onClick={() => access.takeOver()}
      >
        {c.editHere}
      </button>
    </div>
  );
}
