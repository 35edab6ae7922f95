// The recognised text for review: as glyphs, and as Latin to edit, with the way on to Write.
import type { Catalogue } from '../i18n/index.ts';
import { GlyphText } from '../shell/GlyphText.tsx';
import { isBlank } from './importNote.ts';

interface Props {
  c: Catalogue;
  text: string;
  onEdit(text: string): void;
  onOpenInWrite(): void;
}

export function ReviewCard({ c, text, onEdit, onOpenInWrite }: Props) {
  return (
    <div class="card card-stack boox-card">
      <GlyphText latin={text || ' '} class="boox-glyphs" />
      <p class="boox-review" id="boox-review">
        {c.booxReview}
      </p>
      <textarea
        class="boox-text"
        rows={5}
        value={text}
        aria-labelledby="boox-review"
        onInput={(e) => onEdit(e.currentTarget.value)}
      />
      <button type="button" class="boox-open" disabled={isBlank(text)} onClick={onOpenInWrite}>
        {c.openInWrite}
      </button>
    </div>
  );
}
