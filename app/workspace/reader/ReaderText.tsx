// The reader's text: words that never break, each zita a span the reader can find by its token
// index (data-i), with its spelling above it in readings mode. Drawn again only when the tokens,
// the mode or the colouring change: zoom and page turns only restyle the frame around it.
import { memo } from 'preact/compat';
import type { GlyphToken } from '../../core/types.ts';
import { groupInk } from '../../shell/colors.ts';
import { wordPieces } from './paging.ts';

interface Props {
  tokens: readonly GlyphToken[];
  readings: boolean;
  color: boolean;
  eink: boolean;
}

function Token({ t, i, readings, color }: { t: GlyphToken; i: number } & Omit<Props, 'tokens' | 'eink'>) {
  switch (t.kind) {
    case 'zita': {
      const style = color && t.hue !== undefined ? { color: groupInk(t.hue) } : undefined;
      return readings ? (
        <ruby data-i={i} class="rd-zita" style={style}>
          {t.g}
          <rt>{t.latin}</rt>
        </ruby>
      ) : (
        <span data-i={i} class="rd-zita" style={style}>
          {t.g}
        </span>
      );
    }
    case 'pua':
      return <span>{t.g}</span>;
    case 'flag':
      return <span class="rd-flag">{t.latin}</span>;
    case 'lit':
      return <span class="rd-lit">{t.latin}</span>;
    default:
      return null;
  }
}

export const ReaderText = memo(
  ({ tokens, readings, color }: Props) => (
    <>
      {wordPieces(tokens).map((p) => {
        if (!p.word) return tokens[p.index].g;
        const word = [];
        for (let i = p.from; i < p.to; i++) {
          word.push(<Token key={i} t={tokens[i]} i={i} readings={readings} color={color} />);
        }
        return <span class="rd-word">{word}</span>;
      })}
    </>
  ),
  (a, b) =>
    a.tokens === b.tokens &&
    a.readings === b.readings &&
    a.color === b.color &&
    a.eink === b.eink,
);
