// The Translate screen: the pack's state decides what is shown; once the pack is ready, English
// text is translated from the phrasebook and can be opened as a new document.
import { useState } from 'preact/hooks';
import type { Catalogue } from '../i18n/index.ts';
import type { DocumentStore, SettingsStore } from '../stores/index.ts';
import { documentTitle } from './documentTitle.ts';
import { LanguagePicker } from './LanguagePicker.tsx';
import { AbsentCard, DownloadingCard } from './PackCards.tsx';
import type { TargetLanguage } from './phrasebook.ts';
import { ResultCard } from './ResultCard.tsx';
import { translate, type TranslationResult } from './translate.ts';
import './translate.css';

interface Props {
  c: Catalogue;
  settings: SettingsStore;
  docs: DocumentStore;
  onOpenInWrite(): void;
}

const INITIAL_TEXT = 'Hello my friend';

function Translator({ c, docs, onOpenInWrite }: Omit<Props, 'settings'>) {
  const [text, setText] = useState(INITIAL_TEXT);
  const [language, setLanguage] = useState<TargetLanguage>('Kikongo');
  // The last result stays while the text is edited; only Translate replaces it.
  const [result, setResult] = useState<TranslationResult | null>(null);

  const choose = (next: TargetLanguage) => {
    setLanguage(next);
    setResult(null);
  };
  const openInWrite = (latin: string) => {
    docs.createDocWithContent(documentTitle(language, text), latin);
    onOpenInWrite();
  };

  return (
    <>
      <LanguagePicker c={c} chosen={language} onChoose={choose} />
      <textarea
        class="trans-input"
        rows={3}
        value={text}
        placeholder={c.inPlaceholder}
        aria-label={c.inPlaceholder}
        onInput={(e) => setText(e.currentTarget.value)}
      />
      <button type="button" class="trans-primary" onClick={() => setResult(translate(language, text))}>
        {c.translate}
      </button>
      {result && <ResultCard c={c} result={result} onOpenInWrite={() => openInWrite(result.latin)} />}
      <p class="trans-disclaimer">{c.disclaimer}</p>
    </>
  );
}

export function TranslateScreen({ c, settings, docs, onOpenInWrite }: Props) {
  return (
    <section class="screen translate-screen">
      <header class="trans-header">
        <p class="eyebrow">{c.transEyebrow}</p>
        <h1 class="screen-title">{c.transTitle}</h1>
      </header>
      {settings.model === 'ready' ? (
        <Translator c={c} docs={docs} onOpenInWrite={onOpenInWrite} />
      ) : settings.model === 'downloading' ? (
        <DownloadingCard c={c} pct={settings.pct} />
      ) : (
        <AbsentCard c={c} onDownload={() => settings.startDownload()} />
      )}
    </section>
  );
}
