// The Write screen of the phone layout: the current document's title and Latin text, shown live
// in Mandombe, with a keyboard at the bottom. Every input ends in an edit of the Latin text
// through the document store.
import { useState } from 'preact/hooks';
import { ImageExport } from '../export/image/ImageExport.tsx';
import { SolidPanel } from '../export/solid/SolidPanel.tsx';
import { HandwritingPad } from '../handwriting/HandwritingPad.tsx';
import { handwritingAppend } from '../handwriting/padState.ts';
import { countWord, type Catalogue } from '../i18n/index.ts';
import type { DocumentStore, SettingsStore } from '../stores/index.ts';
import { glyphSize, MANUAL_MAX, MANUAL_MIN } from './autoSize.ts';
import { setTitle } from './edits.ts';
import { GlyphView } from './GlyphView.tsx';
import { GridKeyboard } from './GridKeyboard.tsx';
import { consonantGlyph } from './gridModel.ts';
import { KeyboardSwitcher, shownKeyboard } from './KeyboardSwitcher.tsx';
import { LatinArea } from './LatinArea.tsx';
import { LatinEcho } from './LatinEcho.tsx';
import { SaveStatus } from './SaveStatus.tsx';
import { useShare } from './useShare.ts';
import { PhoneBasaBoard } from './basa/PhoneBasaBoard.tsx';
import { useFollowing } from './useFollowing.ts';
import { useTokens } from './useTokens.ts';
import { useWideWindow } from './useWideWindow.ts';
import { useWriteSession } from './useWriteSession.ts';
import { WritingPane } from './WritingPane.tsx';
import './write.css';

interface Props {
  c: Catalogue;
  docs: DocumentStore;
  settings: SettingsStore;
}

export function WriteScreen({ c, docs, settings }: Props) {
  const doc = docs.cur();
  const latin = doc.latin;
  const session = useWriteSession(docs);
  const wide = useWideWindow();
  const kind = shownKeyboard(settings.kb, wide);
  // The glyphs, the echo and the count follow the text area a frame behind; the text area, the
  // keyboards, Share and the exports always work on the current text.
  const following = useFollowing(latin, `${doc.id}\n${kind}`);
  const shown = following.shown;
  const { tokens, lines } = useTokens(shown);
  const size = glyphSize(shown.length, settings.writeFontSize);
  // What acts on the shown text waits for no frame: the panes catch up first.
  const caughtUp = (act: () => void) => () => {
    following.catchUp();
    act();
  };
  const { message, share } = useShare(c, doc.title, latin);
  const preview =
    session.pending === null ? null : consonantGlyph(session.pending, session.nasal);
  const [panel, setPanel] = useState<'image' | 'solid' | null>(null);

  return (
    <section class="write-screen">
      <header class="write-head">
        <input
          class="write-title"
          value={doc.title}
          placeholder={c.untitled}
          aria-label={c.title}
          spellcheck={false}
          onInput={(e) => setTitle(docs, e.currentTarget.value)}
        />
        <SaveStatus c={c} docs={docs} />
      </header>

      <div class="write-actions no-print">
        <span class="write-count">
          {size}px · {tokens.length} {countWord(c, tokens.length, 'zitaWord', 'mazitaWord')}
        </span>
        <button type="button" class="write-btn write-share" onClick={caughtUp(share)}>
          {message ?? c.share}
        </button>
        <button type="button" class="write-btn" onClick={caughtUp(() => setPanel('image'))}>
          {c.image}
        </button>
        <button
          type="button"
          class={`write-btn${panel === 'solid' ? ' is-on' : ''}`}
          aria-pressed={panel === 'solid'}
          onClick={caughtUp(() => setPanel('solid'))}
        >
          3D
        </button>
        <button
          type="button"
          class={`write-btn${settings.colorFont ? ' is-on' : ''}`}
          aria-pressed={settings.colorFont}
          onClick={() => settings.toggleColorFont()}
        >
          {c.colorFont}
        </button>
      </div>

      <div class="write-size no-print">
        <input
          type="range"
          min={MANUAL_MIN}
          max={MANUAL_MAX}
          step={1}
          value={size}
          aria-label={c.fontSize}
          onInput={(e) => settings.setWriteFontSize(Number(e.currentTarget.value))}
        />
        {settings.writeFontSize !== null && (
          <button type="button" class="write-btn" onClick={() => settings.setWriteFontSize(null)}>
            {c.autoSize}
          </button>
        )}
      </div>

      <WritingPane latin={shown} preview={preview} size={size}>
        <GlyphView
          lines={lines}
          size={size}
          color={settings.colorFont}
          eink={settings.einkMode}
          preview={preview}
        />
        <LatinEcho lines={lines} />
      </WritingPane>

      <div class="write-keyboard no-print">
        <KeyboardSwitcher c={c} stored={settings.kb} wide={wide} choose={(k) => settings.setKb(k)} />
        {kind === 'type' ? (
          <LatinArea
            c={c}
            latin={latin}
            replaceAll={(text) => {
              following.typed(text);
              session.replaceAll(text);
            }}
          />
        ) : kind === 'basa' ? (
          <PhoneBasaBoard c={c} session={session} />
        ) : kind === 'hand' ? (
          <HandwritingPad c={c} insert={(text) => session.append(handwritingAppend(latin, text))} />
        ) : (
          <GridKeyboard c={c} session={session} latin={latin} eink={settings.einkMode} />
        )}
      </div>

      {panel === 'image' && (
        <ImageExport c={c} title={doc.title} latin={latin} onClose={() => setPanel(null)} />
      )}
      {panel === 'solid' && (
        <SolidPanel c={c} title={doc.title} latin={latin} onClose={() => setPanel(null)} />
      )}
    </section>
  );
}
