// The Write screen's own short-lived state — the pending consonant and the nasal switch — with
// the operations the keyboards call. Both live as long as the screen, so switching between
// keyboards keeps a half-composed syllable.
import { useMemo, useState } from 'preact/hooks';
import { composeSyllable, hasBareSyllable } from '../core/index.ts';
import type { ComposeVowel, ConsonantKey, GlideCompletion } from '../core/types.ts';
import type { DocumentStore } from '../stores/index.ts';
import { appendText, deleteLast, replaceAll, withGlide } from './edits.ts';

export interface WriteSession {
  pending: ConsonantKey | null;
  nasal: boolean;
  append(text: string): void;
  deleteLast(): void;
  replaceAll(latin: string): void;
  pickConsonant(consonant: ConsonantKey): void;
  toggleNasal(): void;
  compose(vowel: ComposeVowel): void;
  pickBare(consonant: ConsonantKey): void;
  chooseGlide(glide: GlideCompletion, spelling: string): void;
}

export function useWriteSession(docs: DocumentStore): WriteSession {
  const [pending, setPending] = useState<ConsonantKey | null>(null);
  const [nasal, setNasal] = useState(false);

  return useMemo<WriteSession>(
    () => ({
      pending,
      nasal,
      append: (text) => appendText(docs, text),
      deleteLast: () => deleteLast(docs),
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
