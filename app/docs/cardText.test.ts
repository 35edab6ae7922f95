// @vitest-environment node
// What a card on the Documents screen draws of its text, kept once per version of a document.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { generatedDir } from '../build/paths.ts';
import { loadCore, mandombeText } from '../core/index.ts';
import { CardTexts } from './cardText.ts';

beforeAll(async () => {
  await loadCore(readFileSync(resolve(generatedDir, 'core/tulondo-core.wasm')));
});

const text = (t: { preview: readonly { text: string }[] }) => t.preview.map((r) => r.text).join('');

describe('card texts', () => {
  it.each([
    ['an empty text as one space', '', () => ' ', 0],
    ['glyphs and a letter left in Latin', 'q mbote mama', () => `q${mandombeText(' mbote mama')}`, 3],
    ['the start of a long text only', 'ma '.repeat(600), () => mandombeText('ma '.repeat(600).slice(0, 1000)), 600],
  ])('draws %s', (_, latin, preview, words) => {
    const t = new CardTexts().of({ id: 'a', latin, up: 1 });
    expect(text(t)).toBe(preview());
    expect(t.words).toBe(words);
  });

  it('keeps a version until the document changes, and only the cards drawn last', () => {
    const texts = new CardTexts(2);
    const first = texts.of({ id: 'a', latin: 'mbote', up: 1 });
    expect(texts.of({ id: 'a', latin: 'mbote', up: 1 })).toBe(first);
    // A new time or a new text is a new version.
    const edited = texts.of({ id: 'a', latin: 'mbote mama', up: 2 });
    expect(text(edited)).toBe(mandombeText('mbote mama'));
    expect(text(texts.of({ id: 'a', latin: 'mama', up: 2 }))).toBe(mandombeText('mama'));
    // Drawing b and then a again leaves c to push out b, the one drawn longest ago.
    const b = texts.of({ id: 'b', latin: 'nsango', up: 1 });
    texts.of({ id: 'a', latin: 'mama', up: 2 });
    texts.of({ id: 'c', latin: 'kiese', up: 1 });
    expect(texts.size).toBe(2);
    expect(texts.of({ id: 'b', latin: 'nsango', up: 1 })).not.toBe(b);
  });
});
