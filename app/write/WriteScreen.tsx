// The Write screen of the phone layout: the current document's title and Latin text, shown live
// in Mandombe, with a keyboard at the bottom. Every input ends in an edit of the Latin text
// through the document store.
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { ImageExport } from '../export/image/ImageExport.tsx';
import { SolidPanel } from '../export/solid/SolidPanel.tsx';
import { HandwritingPad } from '../handwriting/HandwritingPad.tsx';
import { handwritingAppend } from '../handwriting/padState.ts';
import { countWord, type Catalogue } from '../i18n/index.ts';
import { useSteadyCallback } from '../shell/hooks.ts';
import { ReadOnlyNotice } from '../shell/ReadOnlyNotice.tsx';
import { memo } from '../shell/memo.ts';
import { zitaCountOfLines } from '../shell/zitaCount.ts';
import type { DocumentStore, SettingsStore } from '../stores/index.ts';
import { glyphSize, MANUAL_MAX, MANUAL_MIN } from './autoSize.ts';
import { setTitle } from '../text/currentDocument.ts';
import { GlyphView } from './GlyphView.tsx';
import { GridKeyboard } from './GridKeyboard.tsx';
import type { GlyphLine } from '../text/glyphChunks.ts';
import { consonantGlyph } from './gridModel.ts';
import { type KeyboardKind, KeyboardSwitcher, shownKeyboard } from './KeyboardSwitcher.tsx';
import { LatinArea } from './LatinArea.tsx';
import { LatinEcho } from './LatinEcho.tsx';
import { type SaveState, SaveStatus } from './SaveStatus.tsx';
import { useShare } from './useShare.ts';
import { PhoneBasaBoard } from './basa/PhoneBasaBoard.tsx';
import { useFollowed, useFollower } from '../text/follow.ts';
import { currentTokens } from '../text/documentTokens.ts';
import { useWideWindow } from './useWideWindow.ts';
import { useWriteSession } from './useWriteSession.ts';
import { WritingPane } from './WritingPane.tsx';
import './write.css';

interface Props {
  c: Catalogue;
  docs: DocumentStore;
  settings: SettingsStore;
}

interface TopProps {
  c: Catalogue;
  title: string;
  saved: SaveState;
  size: number;
  count: number;
  /** What replaces the Share label for a moment, or null. */
  message: string | null;
  solidOn: boolean;
  colorFont: boolean;
  /** Whether the person has set the glyph size by hand. */
  sizeSet: boolean;
  /** Another page edits the document: the title is only shown. */
  readOnly: boolean;
  onTitle(title: string): void;
  onShare(): void;
  onImage(): void;
  onSolid(): void;
  onColorFont(): void;
  onSize(size: number): void;
  onAutoSize(): void;
}

/**
 * The title, save status, actions and size rows. None of them changes with a key typed into the
 * text area, which draws the screen again, so they are drawn again only when one of their own
 * values does.
 */
const WriteTop = memo(function WriteTop(p: TopProps) {
  const { c } = p;
  return (
    <>
      <header class="write-head">
        <input
          class="write-title"
          value={p.title}
          placeholder={c.untitled}
          aria-label={c.title}
          spellcheck={false}
          readOnly={p.readOnly}
          onInput={(e) => p.onTitle(e.currentTarget.value)}
        />
        <SaveStatus c={c} state={p.saved} />
      </header>

      <div class="write-actions no-print">
        <span class="write-count">
          {p.size}px · {p.count} {countWord(c, p.count, 'zitaWord', 'mazitaWord')}
        </span>
        <button type="button" class="write-btn write-share" onClick={p.onShare}>
          {p.message ?? c.share}
        </button>
        <button type="button" class="write-btn" onClick={p.onImage}>
          {c.image}
        </button>
        <button
          type="button"
          class={`write-btn${p.solidOn ? ' is-on' : ''}`}
          aria-pressed={p.solidOn}
          onClick={p.onSolid}
        >
          3D
        </button>
        <button
          type="button"
          class={`write-btn${p.colorFont ? ' is-on' : ''}`}
          aria-pressed={p.colorFont}
          onClick={p.onColorFont}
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
          value={p.size}
          aria-label={c.fontSize}
          onInput={(e) => p.onSize(Number(e.currentTarget.value))}
        />
        {p.sizeSet && (
          <button type="button" class="write-btn" onClick={p.onAutoSize}>
            {c.autoSize}
          </button>
        )}
      </div>
    </>
  );
});

interface ShownProps {
  latin: string;
  lines: readonly GlyphLine[];
  size: number;
  color: boolean;
  eink: boolean;
  preview: string | null;
}

/** The glyphs and the Latin echo of the text the panes follow. */
const ShownText = memo(function ShownText({ latin, lines, size, color, eink, preview }: ShownProps) {
  return (
    <WritingPane latin={latin} preview={preview} size={size}>
      <GlyphView lines={lines} size={size} color={color} eink={eink} preview={preview} />
      <LatinEcho lines={lines} />
    </WritingPane>
  );
});

export function WriteScreen({ c, docs, settings }: Props) {
  const doc = docs.cur();
  const latin = doc.latin;
  const wide = useWideWindow();
  const kind = shownKeyboard(settings.kb, wide);
  const session = useWriteSession(docs, kind === 'grid' || kind === 'basa');
  // The glyphs, the echo and the count follow what is typed into the text area once typing
  // pauses; any other change (a grid or board key, another document or keyboard, a change from
  // another page) is shown at once. The text area, the keyboards, Share and the exports always
  // work on the current text.
  const follower = useFollower();
  const context = `${doc.id}\n${kind}`;
  // The text last typed into the text area, and the document and keyboard it was typed in.
  const typed = useRef<{ latin: string; context: string } | null>(null);
  const lag = typed.current !== null && typed.current.latin === latin && typed.current.context === context;
  const shown = useFollowed(follower, latin, lag);
  // Once something else changed the text, typing it back again later is not a lag.
  useLayoutEffect(() => {
    if (!lag) typed.current = null;
  });
  const { lines } = currentTokens(docs, shown);
  const size = glyphSize(shown.length, settings.writeFontSize);
  const { message, share } = useShare(c, doc.title, latin);
  const preview =
    session.pending === null ? null : consonantGlyph(session.pending, session.nasal);
  const [panel, setPanel] = useState<'image' | 'solid' | null>(null);
  // Another tab or window edits the document: it is shown, and no keyboard, pad or text area
  // below can change it.
  const readOnly = docs.access.readOnly;
  // What acts on the shown text waits for no pause: the panes catch up first. The callbacks stay
  // the same from key to key, so the rows above the text area are not drawn again for them.
  const caughtUp = (act: () => void) => {
    follower.flush();
    act();
  };
  const onShare = useSteadyCallback(() => caughtUp(() => void share()));
  const onImage = useSteadyCallback(() => caughtUp(() => setPanel('image')));
  const onSolid = useSteadyCallback(() => caughtUp(() => setPanel('solid')));
  const onTitle = useSteadyCallback((title: string) => setTitle(docs, title));
  const onColorFont = useSteadyCallback(() => settings.toggleColorFont());
  const onSize = useSteadyCallback((n: number) => settings.setWriteFontSize(n));
  const onAutoSize = useSteadyCallback(() => settings.setWriteFontSize(null));
  const chooseKeyboard = useSteadyCallback((k: KeyboardKind) => settings.setKb(k));

  return (
    <section class="write-screen">
      <WriteTop
        c={c}
        title={doc.title}
        saved={docs.saveFailed ? 'failed' : docs.saving ? 'saving' : 'saved'}
        size={size}
        count={zitaCountOfLines(lines)}
        message={message}
        solidOn={panel === 'solid'}
        colorFont={settings.colorFont}
        sizeSet={settings.writeFontSize !== null}
        readOnly={readOnly}
        onTitle={onTitle}
        onShare={onShare}
        onImage={onImage}
        onSolid={onSolid}
        onColorFont={onColorFont}
        onSize={onSize}
        onAutoSize={onAutoSize}
      />
      <ReadOnlyNotice c={c} docs={docs} />

      <ShownText
        latin={shown}
        lines={lines}
        size={size}
        color={settings.colorFont}
        eink={settings.einkMode}
        preview={preview}
      />

      <div class="write-keyboard no-print" inert={readOnly}>
        <KeyboardSwitcher c={c} stored={settings.kb} wide={wide} choose={chooseKeyboard} />
        {kind === 'type' ? (
          <LatinArea
            c={c}
            latin={latin}
            replaceAll={(text) => {
              typed.current = { latin: text, context };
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
