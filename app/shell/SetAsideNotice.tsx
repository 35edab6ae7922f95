// Told once, at the top of the Documents screen: stored documents that could not be read were
// copied aside under a key of their own rather than written over.
import { countWord, type Catalogue } from '../i18n/index.ts';
import type { DocumentStore } from '../stores/index.ts';

export function SetAsideNotice({ c, docs }: { c: Catalogue; docs: DocumentStore }) {
  const notice = docs.setAside;
  if (!notice) return null;
  const { count } = notice;
  const text =
    count === null ? c.unreadableAll : `${count}${countWord(c, count, 'unreadableOne', 'unreadableMany')}`;
  return (
    <div class="docs-bar set-aside-notice" role="alert">
      <span class="docs-bar-text">{text}</span>
      <button type="button" class="docs-bar-btn" onClick={() => docs.dismissSetAside()}>
        {c.dismiss}
      </button>
    </div>
  );
}
