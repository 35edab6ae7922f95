// The Read screen: Mandombe text pasted in, its Latin spelling shown as it is typed.
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { readBack } from '../core/index.ts';
import type { Catalogue } from '../i18n/index.ts';
import { GLYPH_FACE } from '../shell/GlyphText.tsx';
import './read.css';

interface Props {
  c: Catalogue;
  /** Text handed in from outside (address fragment or open-in-Read event), or null. */
  initial: string | null;
  /** Called once the initial text is in the text area, so it is not brought back later. */
  onTaken(): void;
}

export function ReadScreen({ c, initial, onTaken }: Props) {
  const [text, setText] = useState(initial ?? '');
  const area = useRef<HTMLTextAreaElement>(null);

  useEffect(() => {
    if (initial === null) return;
    setText(initial);
    onTaken();
  }, [initial, onTaken]);

  // The area grows with its text and never scrolls.
  useLayoutEffect(() => {
    const el = area.current;
    if (!el) return;
    el.style.height = 'auto';
    // The height set includes the borders; scrollHeight does not.
    el.style.height = `${el.scrollHeight + el.offsetHeight - el.clientHeight}px`;
  }, [text]);

  const result = text === '' ? null : readBack(text);
  return (
    <section class="screen read-screen">
      <p class="eyebrow">{c.readEyebrow}</p>
      <h1 class="screen-title">{c.readTitle}</h1>
      <textarea
        ref={area}
        class="mandombe-input"
        rows={3}
        value={text}
        placeholder={c.readPlaceholder}
        aria-label={c.readTitle}
        spellcheck={false}
        style={{ fontFamily: GLYPH_FACE }}
        onInput={(e) => setText(e.currentTarget.value)}
      />
      <output class={`card read-result${result === null ? ' is-empty' : ''}`} aria-live="polite">
        {result ?? c.readEmpty}
      </output>
      <p class="read-note">{c.readNote}</p>
    </section>
  );
}
