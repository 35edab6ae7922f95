// The five file actions of the File menu and the Documents screen: open text files as new
// documents, save the current document as Latin or glyph text, back up every document into one
// file and restore from one. Each ends in one short message through `report`; none of them
// changes or loses a document when it fails.
import { countWord, type Catalogue, type TextKey } from '../i18n/index.ts';
import { shortHomePath } from '../shell/paths.ts';
import type { SaveFileFn } from '../shell/SetAsideNotice.tsx';
import type { DocumentStore } from '../stores/index.ts';
import {
  backupName,
  MAX_BACKUP_BYTES,
  readBackup,
  restoreDocuments,
  writeBackup,
  type BackupRefusal,
} from './backup.ts';
import { latinTextFile, mandombeTextFile, openTextFile, type TextFileOut, type TextFileRefusal } from './textFile.ts';

export interface FileActions {
  openText(): void;
  saveText(): void;
  saveMandombe(): void;
  backup(): void;
  restore(): void;
}

export interface FileActionsOptions {
  c: Catalogue;
  docs: DocumentStore;
  saveFile: SaveFileFn;
  report(text: string): void;
  /**
   * After opening: the first file's document, now current, how many were opened, and whether
   * every file chosen was.
   */
  onOpened?(id: string, count: number, all: boolean): void;
  /** Where the chooser's input is put while it is open; the page's body by default. */
  host?: () => HTMLElement;
}

const TEXT_REFUSALS: Record<TextFileRefusal, TextKey> = {
  notText: 'fileNotText',
  tooBig: 'fileTooBig',
  notUtf8: 'fileNotUtf8',
};

const BACKUP_REFUSALS: Record<BackupRefusal, TextKey> = {
  notArchive: 'backupNotArchive',
  method: 'backupMethod',
  damaged: 'backupDamaged',
  tooLarge: 'backupTooLarge',
  unsafeNames: 'backupUnsafe',
  empty: 'backupEmpty',
};

const SEPARATOR = ' · ';

/**
 * Asks for files through the page's file chooser (which the host shows as its own dialog);
 * answers none when the person cancels. Must be called while a press is being handled.
 */
export function chooseFiles(accept: string, multiple: boolean, host: HTMLElement = document.body): Promise<File[]> {
  // One chooser at a time: an earlier one that was never answered goes.
  for (const old of host.querySelectorAll('input[data-file-chooser]')) old.remove();
  const input = document.createElement('input');
  input.type = 'file';
  input.accept = accept;
  input.multiple = multiple;
  input.hidden = true;
  input.dataset.fileChooser = '';
  host.appendChild(input);
  return new Promise((resolve) => {
    const done = () => {
      input.remove();
      resolve(Array.from(input.files ?? []));
    };
    input.addEventListener('change', done, { once: true });
    input.addEventListener('cancel', done, { once: true });
    input.click();
  });
}

export function fileActions(o: FileActionsOptions): FileActions {
  // The catalogue and the store are read as each action runs: the options may follow a
  // language changed since.
  const host = () => o.host?.() ?? document.body;
  const count = (n: number, one: TextKey, many: TextKey) => `${n}${countWord(o.c, n, one, many)}`;

  const save = async (file: TextFileOut) => {
    const saved = await o.saveFile(file.name, file.blob).catch(() => ({ ok: false, path: undefined }));
    o.report(saved.ok ? o.c.desk.savedTo + shortHomePath(saved.path ?? file.name) : o.c.desk.saveFailed);
  };
  const saveCurrent = (make: typeof latinTextFile) => {
    const d = o.docs.cur();
    let file: TextFileOut;
    try {
      file = make(d.title, d.latin, o.c.untitled);
    } catch {
      o.report(o.c.desk.saveFailed);
      return;
    }
    void save(file);
  };

  const openText = async () => {
    const files = await chooseFiles('.txt,.md,text/plain,text/markdown', true, host());
    if (files.length === 0) return;
    const opened: { title: string; latin: string }[] = [];
    const refused: string[] = [];
    for (const file of files) {
      const read = await openTextFile(file).catch(() => null);
      if (read?.ok) opened.push(read);
      else refused.push(file.name + o.c[read ? TEXT_REFUSALS[read.refusal] : 'fileUnreadable']);
    }
    // Made last to first, so that the list shows them in the order chosen, the first current.
    let first = '';
    for (const d of opened.slice().reverse()) first = o.docs.createDocWithContent(d.title, d.latin);
    const parts = opened.length > 0 ? [count(opened.length, 'openedOne', 'openedMany'), ...refused] : refused;
    o.report(parts.join(SEPARATOR));
    if (opened.length > 0) o.onOpened?.(first, opened.length, refused.length === 0);
  };

  const backup = () => {
    const now = new Date();
    let blob: Blob;
    try {
      blob = new Blob([writeBackup(o.docs.docs, o.c.untitled, now)], { type: 'application/zip' });
    } catch {
      o.report(o.c.desk.saveFailed);
      return;
    }
    void save({ name: backupName(now), blob });
  };

  const restore = async () => {
    const [file] = await chooseFiles('.zip,application/zip', false, host());
    if (!file) return;
    if (file.size > MAX_BACKUP_BYTES) {
      o.report(file.name + o.c.backupTooLarge);
      return;
    }
    let read;
    try {
      read = readBackup(new Uint8Array(await file.arrayBuffer()));
    } catch {
      o.report(file.name + o.c.fileUnreadable);
      return;
    }
    if (!read.ok) {
      o.report(file.name + o.c[BACKUP_REFUSALS[read.refusal]]);
      return;
    }
    const { added, alreadyHere } = restoreDocuments(o.docs, read.docs);
    const parts = [count(added, 'restoredOne', 'restoredMany')];
    if (alreadyHere > 0) parts.push(count(alreadyHere, 'alreadyHereOne', 'alreadyHereMany'));
    if (read.unreadable > 0) parts.push(count(read.unreadable, 'restoreMissedOne', 'restoreMissedMany'));
    o.report(parts.join(SEPARATOR));
  };

  return {
    openText: () => void openText(),
    saveText: () => saveCurrent(latinTextFile),
    saveMandombe: () => saveCurrent(mandombeTextFile),
    backup,
    restore: () => void restore(),
  };
}
