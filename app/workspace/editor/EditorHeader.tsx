// The editor's header: the title field, the view switch with the reader button, and the zoom
// readout.
import { memo } from '../../shell/memo.ts';
import type { Catalogue } from '../../i18n/index.ts';
import type { DeskView } from '../deskPrefs.ts';
import { ZoomControl } from '../ZoomControl.tsx';

const VIEWS: readonly DeskView[] = ['glyph', 'both', 'latin'];

interface Props {
  c: Catalogue;
  title: string;
  view: DeskView;
  zoom: number;
  onTitle(title: string): void;
  onView(view: DeskView): void;
  onZoom(step: number): void;
  /** Absent where no reader can be opened; the reader button is then left out. */
  onReader?: () => void;
  titleRef: { current: HTMLInputElement | null };
}

export const EditorHeader = memo(function EditorHeader({ c, title, view, zoom, onTitle, onView, onZoom, onReader, titleRef }: Props) {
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
        {onReader && (
          <button type="button" class="desk-seg-reader" title={c.desk.reader} onClick={onReader}>
            {c.desk.readerTab}
          </button>
        )}
      </div>
      <ZoomControl c={c} zoom={zoom} onZoom={onZoom} />
    </header>
  );
});
