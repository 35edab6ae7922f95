// The Write screen's own short-lived state — the pending consonant and the nasal switch — with
// the operations the keyboards call. Both live as long as the screen, so switching between the
// two keyboards that compose (the grid and the Basa board) keeps a half-composed syllable.
import { useEffect, useMemo, useState } from 'preact/hooks';
import { composeSyllable, hasBareSyllable } from '../core/index.ts';
import type { ComposeVowel, ConsonantKey, GlideCompletion } from '../core/types.ts';
import type { DocumentStore } from '../stores/index.ts';
import { appendText, deleteLast, replaceAll, withGlide } from '../text/currentDocument.ts';

export interface WriteSession {
  pending: ConsonantKey | null;
  nasal: boolean;
  append(text: string): void;
  /** ⌫: cancels the pending consonant when there is one, else removes the last character. */
  deleteLast(): void;
  replaceAll(latin: string): void;
  pickConsonant(consonant: ConsonantKey): void;
  toggleNasal(): void;
  compose(vowel: ComposeVowel): void;
  pickBare(consonant: ConsonantKey): void;
  chooseGlide(glide: GlideCompletion, spelling: string): void;
}

/**
 * `composing` says whether the keyboard shown composes syllables. A consonant left pending when
 * another input method is chosen is dropped: nothing there could complete it.
 */
export function useWriteSession(docs: DocumentStore, composing = true): WriteSession {
  const [held, setPending] = useState<ConsonantKey | null>(null);
  const [nasal, setNasal] = useState(false);
  const pending = composing ? held : null;
  useEffect(() => {
    if (!composing) setPending(null);
  }, [composing]);

  return useMemo<WriteSession>(
    () => ({
      pending,
      nasal,
      append: (text) => appendText(docs, text),
      deleteLast() {
        // As in any input method, ⌫ takes back the half-typed syllable before any written text.
        if (pending !== null) setPending(null);
        else deleteLast(docs);
      },
      replaceAll: (latin) => replaceAll(docs, latin),
      pickConsonant: (consonant) => setPending(consonant),
      toggleNasal: () => setNasal((on) => !on),
      compose(vowel) {
        if (pending === null) return;
        // dj, ch and tch have no syllable of their own: bare waits for a vowel instead.
        if (vowel === 'NONE' && !hasBareSyllable(pending)) return;
        const z = composeSyllable(pending, vowel, nasal);
        if (z.g === '') return;
        appendText(docs, z.latin);
        setPending(null);
        setNasal(false);
      },
      pickBare(consonant) {
        appendText(docs, composeSyllable(consonant, 'NONE', nasal).latin);
      },
      chooseGlide(glide, spelling) {
        const latin = docs.cur().latin;
        replaceAll(docs, withGlide(latin, glide.stem, spelling));
      },
    }),
    [docs, pending, nasal],
  );
}
