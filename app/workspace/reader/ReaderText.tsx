// The reader's text. Plainly read, it is flowed as runs of glyph text, like any long text, with
// a span only for each letter left in Latin; coloured by group or with the readings above, every
// zita is a span of its own (data-i) inside an unbreakable word. Drawn again only when the
// tokens, the mode or the colouring change: zoom and page turns only restyle the frame around it.
import { memo } from '../../shell/memo.ts';
import type { GlyphToken } from '../../core/types.ts';
import { groupInk } from '../../shell/colors.ts';
import type { Flow } from './flow.ts';
import { wordPieces } from './paging.ts';

interface Props {
  tokens: readonly GlyphToken[];
  /** The plain mode's flow, or null for a span per zita. */
  flow: Flow | null;
  readings: boolean;
  color: boolean;
  eink: boolean;
}

function Literal({ t }: { t: GlyphToken }) {
  return <span class={t.kind === 'flag' ? 'rd-flag' : 'rd-lit'}>{t.latin}</span>;
}

function Token({ t, i, readings, color }: { t: GlyphToken; i: number; readings: boolean; color: boolean }) {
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
    case 'lit':
      return <Literal t={t} />;
    default:
      return null;
  }
}

function Spans({ tokens, readings, color }: Pick<Props, 'tokens' | 'readings' | 'color'>) {
  return (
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
  );
}

export const ReaderText = memo(
  ({ tokens, flow, readings, color }: Props) =>
    flow ? (
      <>{flow.children.map((child) => ('text' in child ? child.text : <Literal t={tokens[child.literal]} />))}</>
    ) : (
      <Spans tokens={tokens} readings={readings} color={color} />
    ),
  (a, b) =>
    a.tokens === b.tokens &&
    a.flow === b.flow &&
    a.readings === b.readings &&
    a.color === b.color &&
    a.eink === b.eink,
);
