// Latin typing: a plain text area holding the whole Latin text; every edit replaces it. The
// area grows with its content, up to the greatest height the style sheet allows it.
import { useLayoutEffect, useRef } from 'preact/hooks';
import type { Catalogue } from '../i18n/index.ts';

interface Props {
  c: Catalogue;
  latin: string;
  replaceAll(latin: string): void;
}

function fit(el: HTMLTextAreaElement): void {
  el.style.height = 'auto';
  // The area is sized with its borders (border-box) but scrollHeight leaves them out; without
  // them the area would come out short by its borders and scroll by that much.
  el.style.height = `${el.scrollHeight + el.offsetHeight - el.clientHeight}px`;
}

export function LatinArea({ c, latin, replaceAll }: Props) {
  const area = useRef<HTMLTextAreaElement>(null);
  // Also when the text changes from elsewhere (another keyboard, another document).
  useLayoutEffect(() => {
    if (area.current) fit(area.current);
  }, [latin]);
  return (
    <div class="latin-type">
      <label class="latin-type-hint" for="write-latin">
        {c.typeHint}
      </label>
      <textarea
        id="write-latin"
        ref={area}
        class="latin-type-area"
        rows={3}
        value={latin}
        spellcheck={false}
        autocapitalize="off"
        // The new text comes back as `latin`, and the effect above fits the area to it.
        onInput={(e) => replaceAll(e.currentTarget.value)}
      />
    </div>
  );
}
