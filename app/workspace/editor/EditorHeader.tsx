// The editor's header: the title field, the view switch and the zoom readout.
import type { Catalogue } from '../../i18n/index.ts';
import type { DeskView } from '../deskPrefs.ts';

const VIEWS: readonly DeskView[] = ['glyph', 'both', 'latin'];

interface Props {
  c: Catalogue;
  title: string;
  view: DeskView;
  zoom: number;
  onTitle(title: string): void;
  onView(view: DeskView): void;
  onZoom(step: number): void;
  titleRef: { current: HTMLInputElement | null };
}

export function EditorHeader({ c, title, view, zoom, onTitle, onView, onZoom, titleRef }: Props) {
  return (
    <header class="desk-head no-print">
      <input
        ref={titleRef}
        class="desk-title"
        value={title}
        placeholder={c.untitled}
        aria-label={c.untitled}
        spellcheck={false}
        onInput={(e) => onTitle(e.currentTarget.value)}
      />
      <div class="desk-seg" role="group">
        {VIEWS.map((v, i) => (
          <button
            key={v}
            type="button"
            class={view === v ? 'is-on' : ''}
            aria-pressed={view === v}
            onClick={() => onView(v)}
          >
            {c.desk.viewTabs[i]}
          </button>
        ))}
      </div>
      <div class="desk-zoom">
        <button type="button" title={c.desk.smaller} aria-label={c.desk.smaller} onClick={() => onZoom(-4)}>
          −
        </button>
        <span class="desk-zoom-value">{zoom}px</span>
        <button type="button" title={c.desk.larger} aria-label={c.desk.larger} onClick={() => onZoom(4)}>
          +
        </button>
      </div>
    </header>
  );
}
