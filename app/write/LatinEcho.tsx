// The raw Latin text under the glyphs. One block per line, each drawn again only when its own
// text changes, so that a long document is not laid out anew on every keystroke.
import { memo } from 'preact/compat';

const EchoLine = memo(
  ({ text }: { text: string }) => <div>{text}</div>,
  (a, b) => a.text === b.text,
);

export function LatinEcho({ latin }: { latin: string }) {
  // Each line keeps its line break: a block ending in one shows no extra line, and a line that
  // is only a break still takes a line's height.
  const lines = latin.match(/[^\n]*\n|[^\n]+$/g) ?? [];
  return (
    <div class="write-echo">
      {lines.map((line, i) => (
        <EchoLine key={i} text={line} />
      ))}
    </div>
  );
}
