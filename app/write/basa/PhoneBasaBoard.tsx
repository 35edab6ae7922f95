// The phone Basa board: the Basa board's five rows as the Write screen's keyboard, writing
// through the screen's operations. Its KIKAKU lock and highlighted group are its own and start
// afresh each time the board is shown; the pending consonant and nasal switch are the screen's,
// shared with the grid keyboard.
import type { CSSProperties } from 'preact';
import { useState } from 'preact/hooks';
import type { Catalogue } from '../../i18n/index.ts';
import { GLYPH_FACE } from '../../shell/GlyphText.tsx';
import { groupInk, groupTint } from '../../shell/colors.ts';
import { KeyButton } from '../../keys/KeyButton.tsx';
import type { WriteSession } from '../useWriteSession.ts';
import { basaRows, type BasaKey } from '../../keys/layout.ts';
import { phoneKeyFace, pressPhoneKey, type PhoneKeyFace } from './phoneBoard.ts';
import './basa.css';

interface Props {
  c: Catalogue;
  session: WriteSession;
}

/** Colours that follow a key's group; everything else comes from the style sheet by class. */
function groupStyle(face: PhoneKeyFace): CSSProperties | undefined {
  if (face.hue === undefined) return undefined;
  const ink = groupInk(face.hue);
  if (face.key.kind === 'c') {
    return {
      background: groupTint(face.hue),
      color: ink,
      // The pending key's clay border wins over the group's own.
      borderColor: face.pending ? undefined : face.highlighted ? ink : undefined,
      borderBottomColor: face.pending ? undefined : ink,
    };
  }
  return face.highlighted ? { background: groupTint(face.hue), borderColor: ink, color: ink } : { color: ink };
}

/**
 * One grid column per key, sharing the row's width in proportion to the key widths. Grid tracks
 * rather than flex growth: a flex item never shrinks below its padding and border, which would
 * give every key the same few pixels on top of its share.
 */
function columns(row: readonly BasaKey[]): string {
  return row.map((k) => `minmax(0, ${k.w}fr)`).join(' ');
}

function faceClass(face: PhoneKeyFace, kikaku: boolean): string {
  const names = [`basa-key basa-${face.key.kind}`];
  if (face.pending) names.push('is-pending');
  else if (face.highlighted) names.push('is-highlighted');
  if (face.live) names.push('is-live');
  if (face.key.kind === 'k' && face.key.label === 'KIKAKU' && kikaku) names.push('is-on');
  return names.join(' ');
}

export function PhoneBasaBoard({ c, session }: Props) {
  const [kikaku, setKikaku] = useState(false);
  const [group, setGroup] = useState<string | null>(null);
  const state = { pending: session.pending, nasal: session.nasal, kikaku, group };
  const actions = {
    session,
    kikaku,
    toggleKikaku: () => setKikaku((on) => !on),
    toggleGroup: (name: string) => setGroup((g) => (g === name ? null : name)),
  };

  return (
    <div class="basa-kb">
      <div class="grid-kb-head">
        <span class="grid-kb-step">{c.basaEyebrow}</span>
        <KeyButton
          class={`basa-kb-lock${kikaku ? ' is-on' : ''}`}
          title={c.basaKikakuHint}
          aria-pressed={kikaku}
          onPress={actions.toggleKikaku}
        >
          KIKAKU
        </KeyButton>
      </div>

      <div class="basa-kb-rows">
        {basaRows('phone').map((row, r) => (
          <div key={r} class="basa-kb-row" style={{ gridTemplateColumns: columns(row) }}>
            {row.map((key, i) => {
              const face = phoneKeyFace(key, state, c);
              return (
                <KeyButton
                  key={i}
                  class={faceClass(face, kikaku)}
                  data-key={face.id}
                  title={face.title}
                  aria-label={face.name}
                  aria-pressed={face.key.kind === 'm' ? face.highlighted : undefined}
                  disabled={face.disabled}
                  style={groupStyle(face)}
                  onPress={() => pressPhoneKey(key, actions)}
                >
                  {face.glyph !== undefined && (
                    <span
                      class={`basa-key-glyph${face.faded ? ' is-faded' : ''}`}
                      style={{ fontFamily: GLYPH_FACE }}
                    >
                      {face.glyph}
                    </span>
                  )}
                  <span class="basa-key-label">{face.caption}</span>
                </KeyButton>
              );
            })}
          </div>
        ))}
      </div>

      <p class="basa-kb-note">{c.basaNote}</p>
    </div>
  );
}
