// The glyph size readout with its − and + buttons, shared by the editor and the reader.
import type { Catalogue } from '../i18n/index.ts';
import { ZOOM_STEP } from './deskPrefs.ts';

export function ZoomControl({ c, zoom, onZoom }: { c: Catalogue; zoom: number; onZoom(step: number): void }) {
  return (
    <div class="desk-zoom">
      <button type="button" title={c.desk.smaller} aria-label={c.desk.smaller} onClick={() => onZoom(-ZOOM_STEP)}>
        −
      </button>
      <span class="desk-zoom-value">{zoom}px</span>
      <button type="button" title={c.desk.larger} aria-label={c.desk.larger} onClick={() => onZoom(ZOOM_STEP)}>
        +
      </button>
    </div>
  );
}
