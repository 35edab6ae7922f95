// The Latin strip under the glyph page: a header row with the input and height switches, the
// word suggestions, and the text area that is the document. In the glyph-only view the strip
// shrinks to an invisible text area that keeps the focus, so typing goes on.
import type { ComponentChildren, Ref } from 'preact';
import type { Catalogue } from '../../i18n/index.ts';
import type { DeskPrefs } from '../deskPrefs.ts';

interface Props {
  c: Catalogue;
  prefs: DeskPrefs;
  latin: string;
  areaRef: Ref<HTMLTextAreaElement>;
  suggestions: ComponentChildren;
  onToggleInput(): void;
  onToggleTall(): void;
  onShowBoard(): void;
  onInput(e: InputEvent): void;
  onKeyDown(e: KeyboardEvent): void;
  onCaret(): void;
}

export function LatinStrip(p: Props) {
  const { c, prefs } = p;
  const hidden = prefs.view === 'glyph';
  const basa = prefs.input === 'basa';
  const size = prefs.view === 'latin' ? ' is-full' : prefs.tall ? ' is-tall' : '';
  return (
    <div class={`desk-strip no-print${hidden ? ' is-hidden' : size}`}>
      {!hidden && (
        <div class="desk-strip-head">
          <span class="desk-strip-label">{c.desk.latinSource}</span>
          <span class="desk-strip-hint">{basa ? c.desk.basaStripHint : c.desk.longestMatch}</span>
          <button
            type="button"
            class={`desk-mini${basa ? ' is-accent' : ''}`}
            aria-pressed={basa}
            title={c.desk.inputToggle}
            onClick={p.onToggleInput}
          >
            {(basa ? c.desk.basaKeys : c.desk.latinKeys).toLowerCase()}
          </button>
          {prefs.view !== 'latin' && (
            <button type="button" class="desk-mini" onClick={p.onToggleTall}>
              {prefs.tall ? c.desk.shorter : c.desk.taller}
            </button>
          )}
          {!prefs.board && (
            <button type="button" class="desk-mini" onClick={p.onShowBoard}>
              {c.desk.board.toLowerCase()}
            </button>
          )}
        </div>
      )}
      {!hidden && p.suggestions}
      <textarea
        ref={p.areaRef}
        class="desk-latin"
        value={p.latin}
        spellcheck={false}
        aria-label={c.desk.latinSource}
        onInput={p.onInput}
        onKeyDown={p.onKeyDown}
        onKeyUp={p.onCaret}
        onClick={p.onCaret}
        onSelect={p.onCaret}
      />
    </div>
  );
}
