// The guide glyph's font for scoring, read once from the bytes of the font the page draws with.
import { isTraceFontLoaded, loadTraceFont } from '../core/index.ts';
import { mandombeFontBytes } from '../shell/mandombeFont.ts';

let loading: Promise<void> | null = null;

export function ensureTraceFont(): Promise<void> {
  if (isTraceFontLoaded()) return Promise.resolve();
  if (!loading) {
    loading = mandombeFontBytes().then(loadTraceFont);
    // A failed fetch may be tried again by the next Check.
    loading.catch(() => {
      loading = null;
    });
  }
  return loading;
}
