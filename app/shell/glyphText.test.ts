import { describe, expect, it } from 'vitest';
import type { GlyphToken } from '../core/types.ts';
import { glyphRuns } from './GlyphText.tsx';

const t = (kind: GlyphToken['kind'], g: string, latin: string): GlyphToken => ({ kind, g, latin, at: 0 });

describe('glyph runs', () => {
  it('keeps letters without a zita out of the glyph face and joins runs of one face', () => {
    const runs = glyphRuns([
      t('zita', '\uE400', 'ba'),
      t('sp', ' ', 'space'),
      t('pua', '\uE030', '0'),
      t('flag', 'h', 'h'),
      t('lit', '@', '@'),
      t('brk', '', "'"),
      t('nl', '\n', 'line break'),
      t('zita', '\uE401', 'be'),
    ]);
    expect(runs).toEqual([
      { literal: false, text: '\uE400 \uE030' },
      { literal: true, text: 'h@' },
      { literal: false, text: '\n\uE401' },
    ]);
  });

  it('draws a flagged letter as typed, not as its glyph field', () => {
    expect(glyphRuns([t('flag', 'x', 'H')])).toEqual([{ literal: true, text: 'H' }]);
  });

  it('makes no run of nothing', () => {
    expect(glyphRuns([])).toEqual([]);
    expect(glyphRuns([t('brk', '', "'")])).toEqual([]);
  });
});
