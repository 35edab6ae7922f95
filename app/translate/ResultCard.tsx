// A translation as Mandombe and as Latin, a note for every word left in English, and the way on
// to the Write screen.
import type { Catalogue } from '../i18n/index.ts';
import { GlyphText } from '../shell/GlyphText.tsx';
import type { TranslationResult } from './translate.ts';

interface Props {
  c: Catalogue;
  result: TranslationResult;
  onOpenInWrite(): void;
}

export function ResultCard({ c, result, onOpenInWrite }: Props) {
  return (
    <div class="card card-stack trans-card result-card" aria-live="polite">
      {/* Drawn from the Latin result so that letters without a zita keep their Latin face. */}
      <GlyphText latin={result.latin} class="result-glyphs" />
      <p class="result-latin">{result.latin}</p>
      {result.flags.length > 0 && (
        <ul class="result-notes">
          {result.flags.map((word) => (
            <li key={word} class="result-note">
              {word}
              {c.notInPack}
            </li>
          ))}
        </ul>
      )}
      <button type="button" class="result-open" onClick={onOpenInWrite}>
        {c.openInWrite}
      </button>
    </div>
  );
}
