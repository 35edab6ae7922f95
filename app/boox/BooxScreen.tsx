// The note import screen: choose a .note file exported from the tablet, review the recognised
// text, and open it as a new document in Write.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { Catalogue } from '../i18n/index.ts';
import type { DocumentStore } from '../stores/index.ts';
import { importNote, isBlank, titleFromFileName } from './importNote.ts';
import { ReviewCard } from './ReviewCard.tsx';
import './boox.css';

interface Props {
  c: Catalogue;
  docs: DocumentStore;
  onOpenInWrite(): void;
}

export type ImportState = 'idle' | 'busy' | 'done' | 'error';

// Long work starts this long after the busy state is set, so that the state is painted first.
const PAINT_DELAY_MS = 30;

export function BooxScreen({ c, docs, onOpenInWrite }: Props) {
  const [state, setState] = useState<ImportState>('idle');
  const [text, setText] = useState('');
  const [name, setName] = useState('');
  const input = useRef<HTMLInputElement>(null);
  const shown = useRef(true);
  useEffect(
    () => () => {
      shown.current = false;
    },
    [],
  );

  const choose = () => {
    const el = input.current;
    const file = el?.files?.[0];
    // Cleared, so that choosing the same file again is noticed.
    if (el) el.value = '';
    if (!file || state === 'busy') return;
    setState('busy');
    setName(file.name);
    setTimeout(() => {
      importNote(file).then(
        (read) => {
          if (!shown.current) return;
          setText(read);
          setState('done');
        },
        () => {
          // The previous text and name stay, unseen, until a file reads.
          if (shown.current) setState('error');
        },
      );
    }, PAINT_DELAY_MS);
  };

  const openInWrite = () => {
    if (isBlank(text)) return;
    docs.createDocWithContent(titleFromFileName(name), text);
    onOpenInWrite();
  };

  const busy = state === 'busy';
  return (
    <section class="screen boox-screen">
      <header class="boox-header">
        <p class="eyebrow">{c.booxEyebrow}</p>
        <h1 class="screen-title">{c.booxTitle}</h1>
      </header>
      <p class="boox-hint">{c.booxHint}</p>
      <input
        ref={input}
        type="file"
        accept=".note"
        class="boox-file"
        tabIndex={-1}
        aria-hidden="true"
        disabled={busy}
        onChange={choose}
      />
      <button
        type="button"
        class="boox-pick"
        disabled={busy}
        aria-busy={busy}
        onClick={() => input.current?.click()}
      >
        {busy ? c.booxParsing : c.booxPick}
      </button>
      {state === 'error' && (
        <p class="boox-error" role="alert">
          {c.booxError}
        </p>
      )}
      {state === 'done' && (
        <ReviewCard c={c} text={text} onEdit={setText} onOpenInWrite={openInWrite} />
      )}
    </section>
  );
}
