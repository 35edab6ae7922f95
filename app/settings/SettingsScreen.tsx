// The Settings screen: language, appearance, keyboard, offline state, the translation pack,
// stored size and learning progress. Every choice is stored and applied at once.
import type { ComponentChildren } from 'preact';
import { catalogueFor, LANGUAGES, type Catalogue } from '../i18n/index.ts';
import type { DocumentStore, ProgressStore, SettingsStore } from '../stores/index.ts';
import { storedKilobytes } from './storageSize.ts';
import './settings.css';

const THEMES = ['system', 'light', 'dark'] as const;
// The keyboard kinds this build has, each with its index in the catalogue's `kbNames`.
const KEYBOARDS = [
  { kind: 'grid', name: 0 },
  { kind: 'hand', name: 1 },
  { kind: 'type', name: 2 },
  { kind: 'basa', name: 3 },
] as const;

interface Props {
  c: Catalogue;
  settings: SettingsStore;
  progress: ProgressStore;
  docs: DocumentStore;
  offlineReady: boolean;
  /** The page is served from inside the program, which carries every file it needs: no cache
   * is wanted to work offline. */
  builtIn: boolean;
  online: boolean;
  canInstall: boolean;
  install(): void;
}

function Section(props: { label: string; children: ComponentChildren }) {
  return (
    <section class="settings-section" aria-label={props.label}>
      <h2 class="section-label">{props.label}</h2>
      {props.children}
    </section>
  );
}

function Choice(props: { on: boolean; onClick(): void; children: ComponentChildren; wide?: boolean }) {
  return (
    <button
      type="button"
      class={`choice${props.on ? ' is-on' : ''}${props.wide ? ' is-wide' : ''}`}
      aria-pressed={props.on}
      onClick={props.onClick}
    >
      {props.children}
    </button>
  );
}

function Row(props: { label: string; children: ComponentChildren }) {
  return (
    <div class="settings-row">
      <span class="row-label">{props.label}</span>
      <span class="row-value">{props.children}</span>
    </div>
  );
}

export function modelButtonLabel(c: Catalogue, model: SettingsStore['model'], pct: number): string {
  if (model === 'ready') return c.remove;
  if (model === 'downloading') return `${Math.round(pct)}%`;
  return c.get;
}

export function SettingsScreen(p: Props) {
  const { c, settings, progress } = p;
  const kb = settings.kb ?? 'grid';
  const themeNames = { system: c.themeSystem, light: c.themeLight, dark: c.themeDark };
  return (
    <section class="screen settings-screen">
      <h1 class="screen-title">{c.settings}</h1>

      <Section label={c.language}>
        <div class="choice-grid two">
          {LANGUAGES.map((l) => (
            <Choice key={l.code} on={settings.lang === l.code} onClick={() => settings.setLang(l.code)}>
              <span lang={l.code}>{catalogueFor(l.code).langName}</span>
            </Choice>
          ))}
        </div>
      </Section>

      <Section label={c.themeSection}>
        <div class="choice-grid three">
          {THEMES.map((t) => (
            <Choice key={t} on={settings.theme === t} onClick={() => settings.setTheme(t)}>
              {themeNames[t]}
            </Choice>
          ))}
        </div>
        <Choice wide on={settings.einkMode} onClick={() => settings.toggleEinkMode()}>
          {c.einkMode}
        </Choice>
      </Section>

      <Section label={c.kbSection}>
        <div class="choice-list">
          {KEYBOARDS.map((k) => (
            <Choice key={k.kind} wide on={kb === k.kind} onClick={() => settings.setKb(k.kind)}>
              {c.kbNames[k.name]}
            </Choice>
          ))}
        </div>
      </Section>

      <Section label={c.offlineSection}>
        <div class="card settings-card">
          <Row label={c.connectionRow}>
            <span class={p.online ? 'status-ok' : 'status-warn'}>{p.online ? c.online : c.offline}</span>
          </Row>
          {p.canInstall && (
            <Row label={c.install}>
              <button type="button" class="row-btn" onClick={p.install}>
                {c.install}
              </button>
            </Row>
          )}
          {p.builtIn ? (
            <Row label={c.appBuiltIn}>
              <span class="status-ok">{c.builtIn}</span>
            </Row>
          ) : (
            <Row label={c.appShell}>
              <span class={p.offlineReady ? 'status-ok' : 'status-muted'}>
                {p.offlineReady ? c.offlineReady : c.swNone}
              </span>
            </Row>
          )}
          <Row label={c.modelRow}>
            <button
              type="button"
              class="row-btn"
              onClick={() => (settings.model === 'ready' ? settings.removeModel() : settings.startDownload())}
            >
              {modelButtonLabel(c, settings.model, settings.pct)}
            </button>
          </Row>
          <Row label={c.storageRow}>
            <span class="row-number">{`${storedKilobytes(p.docs.docs)}${c.kilobytes}`}</span>
          </Row>
        </div>
      </Section>

      <Section label={c.progressSection}>
        <div class="card settings-card progress-card">
          <span class="progress-line">
            {`${progress.tPassed}${c.tracedWord} · ${progress.learned}${c.learnedWord}`}
          </span>
          <button type="button" class="row-btn" onClick={() => progress.reset()}>
            {c.reset}
          </button>
        </div>
      </Section>

      <p class="about">{c.about}</p>
    </section>
  );
}
