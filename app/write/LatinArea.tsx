// Latin typing: a plain text area holding the Latin text; every edit replaces it. The area grows
// with its content, up to the greatest height the style sheet allows it.
//
// A very long text is laid out whole by the browser as soon as it is put in a text area (about
// half a second for a megabyte), and again on every change of its value. Such a text opens with
// only its end in the area, from the start of a line, where writing happens: every edit there is
// made into an edit of the whole text (the part held back, then the area's), so the store only
// ever sees whole texts. The rest is put in front, once, as soon as the person goes towards it
// (the caret or the view near the start of the area, select all), before the key or scroll acts.
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { Catalogue } from '../i18n/index.ts';
import { heldPart, HOLD_FROM } from './latinAreaHold.ts';

interface Props {
  c: Catalogue;
  latin: string;
  replaceAll(latin: string): void;
}

/** Units of the area's start within which the caret makes the held part come in. */
const CARET_MARGIN = 2000;

function fit(el: HTMLTextAreaElement): void {
  // An area at its greatest height with more text than it shows stays as it is. Finding that out
  // lays the text out at the present height, which the next frame needs anyway; trying the
  // natural height first would lay a long text out twice on every keystroke.
  const max = parseFloat(getComputedStyle(el).maxHeight);
  if (el.scrollHeight > el.clientHeight && el.offsetHeight + 1 >= max) return;
  el.style.height = 'auto';
  // The area is sized with its borders (border-box) but scrollHeight leaves them out; without
  // them the area would come out short by its borders and scroll by that much.
  el.style.height = `${el.scrollHeight + el.offsetHeight - el.clientHeight}px`;
}

export function LatinArea({ c, latin, replaceAll }: Props) {
  const area = useRef<HTMLTextAreaElement>(null);
  // The start of the text left out of the area, fixed when the area is made; '' once whole.
  const [held, setHeld] = useState(() => (latin.length > HOLD_FROM ? heldPart(latin) : ''));
  // The held part stands only as long as the text still starts with it: a change made
  // elsewhere (another keyboard deleting into it) shows the whole text again.
  const holding = held !== '' && latin.length >= held.length && latin.slice(0, held.length) === held;
  const heldNow = useRef('');
  heldNow.current = holding ? held : '';
  const composing = useRef(false);

  /** Puts the held part in front of the area's text, keeping the caret, selection and view. */
  function fill(): void {
    const el = area.current;
    const front = heldNow.current;
    if (!el || front === '') return;
    const { selectionStart, selectionEnd, selectionDirection } = el;
    const fromBottom = el.scrollHeight - el.scrollTop;
    el.value = front + el.value;
    el.setSelectionRange(selectionStart + front.length, selectionEnd + front.length, selectionDirection);
    fit(el);
    el.scrollTop = el.scrollHeight - fromBottom;
    heldNow.current = '';
    setHeld('');
  }

  // Also when the text changes from elsewhere (another keyboard, another document).
  useLayoutEffect(() => {
    if (area.current) fit(area.current);
  }, [latin]);
  useLayoutEffect(() => {
    if (held !== '' && !holding) setHeld('');
  }, [held, holding]);
  // An area holding only the end opens at the end: its start is not the text's.
  useLayoutEffect(() => {
    const el = area.current;
    if (el && heldNow.current !== '') el.scrollTop = el.scrollHeight;
  }, []);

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
        value={holding ? latin.slice(held.length) : latin}
        spellcheck={false}
        autocapitalize="off"
        // The new text comes back as `latin`, and the effect above fits the area to it.
        onInput={(e) => replaceAll(heldNow.current + e.currentTarget.value)}
        onKeyDown={(e) => {
          if (heldNow.current === '' || composing.current) return;
          const el = e.currentTarget;
          const selectAll = (e.ctrlKey || e.metaKey) && e.key.toLowerCase() === 'a';
          if (selectAll || Math.min(el.selectionStart, el.selectionEnd) < CARET_MARGIN) fill();
        }}
        onScroll={(e) => {
          const el = e.currentTarget;
          if (heldNow.current !== '' && !composing.current && el.scrollTop < el.clientHeight) fill();
        }}
        onSelect={(e) => {
          // Select all from a menu, or a selection reaching the area's start.
          const el = e.currentTarget;
          if (heldNow.current === '' || composing.current || el.selectionStart > 0) return;
          const whole = el.selectionEnd === el.value.length;
          fill();
          if (whole) el.setSelectionRange(0, el.value.length);
        }}
        onCompositionStart={() => (composing.current = true)}
        onCompositionEnd={() => (composing.current = false)}
        data-held={holding ? held.length : undefined}
      />
    </div>
  );
}
