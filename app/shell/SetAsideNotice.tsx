// Told at the top of the document list, on the phone's Documents screen and in the desk's rail:
// stored documents that could not be read were copied aside under a key of their own rather than
// written over. From here the person can take back every whole document the copy still holds,
// or keep the copy's text as a file; the copy stays in storage whatever they choose.
import { useState } from 'preact/hooks';
import { countWord, type Catalogue } from '../i18n/index.ts';
import type { DocumentStore, SetAsideNotice as Notice } from '../stores/index.ts';
import { shortHomePath } from './paths.ts';

/** Saves a file where the person keeps their files; answers whether it did, and where. */
export type SaveFileFn = (name: string, blob: Blob) => Promise<{ ok: boolean; path?: string }>;

/** The file name a copy is saved under: its storage key, as a text file. */
export const copyFileName = (key: string): string => `${key}.txt`;

/** What the notice says. */
export function setAsideText(c: Catalogue, { count }: Notice): string {
  return count === null ? c.unreadableAll : `${count}${countWord(c, count, 'unreadableOne', 'unreadableMany')}`;
}

interface Props {
  c: Catalogue;
  docs: DocumentStore;
  /** Absent where there is nothing to save files with; the save action is then left out. */
  saveFile?: SaveFileFn;
  class?: string;
}

export function SetAsideNotice({ c, docs, saveFile, class: cls = 'docs-bar set-aside-notice' }: Props) {
  // What the last action did, said under the notice until the next one.
  const [said, setSaid] = useState<string | null>(null);
  const notice = docs.setAside;
  if (!notice) return null;
  const text = setAsideText(c, notice);

  const recover = () => {
    const n = docs.recoverSetAside();
    setSaid(`${n}${countWord(c, n, 'recoveredOne', 'recoveredMany')}`);
  };
  const save = async () => {
    const copies = docs.setAsideCopies();
    let where: string | null = null;
    try {
      for (const { key, text: raw } of copies) {
        const name = copyFileName(key);
        const saved = await saveFile!(name, new Blob([raw], { type: 'text/plain;charset=utf-8' }));
        if (!saved.ok) {
          where = null;
          break;
        }
        where = shortHomePath(saved.path ?? name);
      }
    } catch {
      where = null;
    }
    setSaid(where === null ? c.desk.saveFailed : c.desk.savedTo + where);
  };

  return (
    <div class={`${cls} has-actions no-print`} role="alert">
      <span class="docs-bar-text">{text}</span>
      <div class="docs-bar-actions">
        <button type="button" class="bar-btn" onClick={recover}>
          {c.recover}
        </button>
        {saveFile && (
          <button type="button" class="bar-btn" onClick={() => void save()}>
            {c.saveCopy}
          </button>
        )}
        <button type="button" class="bar-btn" onClick={() => docs.dismissSetAside()}>
          {c.dismiss}
        </button>
      </div>
      {said !== null && (
        <span class="docs-bar-said" role="status">
          {said}
        </span>
      )}
    </div>
  );
}
