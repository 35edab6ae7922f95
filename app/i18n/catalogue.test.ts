import { describe, expect, it } from 'vitest';
import type { Catalogue } from './catalogue.ts';
import { en } from './en.ts';
import {
  catalogueFor,
  countWord,
  flagCountFragment,
  isSingular,
  LANGUAGES,
  type LangCode,
} from './index.ts';

const CATALOGUES: [LangCode, Catalogue][] = LANGUAGES.map(({ code }) => [code, catalogueFor(code)]);
const TRANSLATIONS = CATALOGUES.filter(([code]) => code !== 'en');

/** Every text of a catalogue, with a path such as `desk.viewTabs.1` or `units.2.0`. */
function texts(value: unknown, path = ''): [string, string][] {
  if (typeof value === 'string') return [[path, value]];
  return Object.entries(value as object).flatMap(([key, inner]) =>
    texts(inner, path ? `${path}.${key}` : key),
  );
}

function textAt(catalogue: Catalogue, path: string): string {
  const found = texts(catalogue).find(([p]) => p === path);
  if (!found) throw new Error(`no text at ${path}`);
  return found[1];
}

// Fragments are joined straight to a number or a name, so their edge spaces are part of the text.
const FRAGMENTS = [
  'step2', 'deleteDoc', 'streak', 'learnedWord', 'glyphOf', 'dlOf', 'notInPack', 'tracedWord',
  'docsOn', 'desk.savedTo', 'desk.flagOne', 'desk.flagMany',
  'unreadableOne', 'unreadableMany', 'glideCaption', 'kilobytes', 'docsOnOne', 'docsNotSaved',
  'docsNotSavedOne', 'docsDeletedMany', 'recoveredOne', 'recoveredMany',
  'imageHoldsFirst', 'imageHoldsWords',
  'currentDoc', 'fileNotText', 'fileTooBig', 'fileNotUtf8', 'fileUnreadable', 'openedOne', 'openedMany', 'restoredOne', 'restoredMany', 'restoreMissedOne', 'restoreMissedMany', 'alreadyHereOne', 'alreadyHereMany', 'backupNotArchive', 'backupMethod', 'backupDamaged', 'backupTooLarge', 'backupUnsafe', 'backupEmpty',
];

// Entries added beside the 131 of the original set: save failures, set-aside documents, undoing a
// delete, names for controls that had none, and texts that were once written into the screens in
// English.
const ADDED = [
  'title', 'deleteDoc', 'lineBreak', 'docDeleted', 'dismiss', 'unreadableOne', 'unreadableMany',
  'unreadableAll', 'timeNow', 'minutesShort', 'hoursShort', 'daysShort', 'notSaved', 'glideCaption',
  'kilobytes', 'zitaWord', 'docsOnOne', 'docsNotSaved', 'docsNotSavedOne', 'stayInside',
  'appBuiltIn', 'builtIn',
  'docsDeletedMany', 'recover', 'saveCopy', 'recoveredOne', 'recoveredMany',
  'imageHoldsFirst', 'imageHoldsWords',
  'wordOne', 'wordMany',
  'editElsewhere', 'editHere',
  'filesHeading', 'openText', 'saveText', 'saveMandombe', 'backupAll', 'restoreBackup', 'currentDoc', 'fileNotText', 'fileTooBig', 'fileNotUtf8', 'fileUnreadable', 'openedOne', 'openedMany', 'restoredOne', 'restoredMany', 'restoreMissedOne', 'restoreMissedMany', 'alreadyHereOne', 'alreadyHereMany', 'backupNotArchive', 'backupMethod', 'backupDamaged', 'backupTooLarge', 'backupUnsafe', 'backupEmpty',
];

// Words of the script and names of Basa keys that no language translates.
const UNTRANSLATED = [
  'zita', 'mazita', 'mvwala', 'mvuala', 'bisimba', 'kisinsu', 'família', 'Nzanza', 'mpamba',
  'Kuyantika', 'KIKAKU', 'SOBA', 'TALA', 'NZILA', 'VUTUKISA', 'YINGETA', 'MVL | NSK',
];

function containsTerm(text: string, term: string): boolean {
  // Whole words only ("zita" is not found inside "mazita"); "famílias" still holds "família".
  const escaped = term.replace(/[|]/g, '\\|');
  return new RegExp(`(?<!\\p{L})${escaped}s?(?!\\p{L})`, 'iu').test(text);
}

describe('catalogue shape', () => {
  it('English holds 131 top-level entries besides the added ones, and 81 in the desk group', () => {
    const keys = Object.keys(en);
    expect(ADDED.filter((key) => !keys.includes(key))).toEqual([]);
    expect(keys.filter((key) => key !== 'desk' && !ADDED.includes(key))).toHaveLength(131);
    expect(Object.keys(en.desk)).toHaveLength(81);
  });

  it.each(TRANSLATIONS)('%s has the keys of English in the same order', (_code, catalogue) => {
    expect(Object.keys(catalogue)).toEqual(Object.keys(en));
    expect(Object.keys(catalogue.desk)).toEqual(Object.keys(en.desk));
  });

  it.each(CATALOGUES)('%s has a text at every index the screens read', (_code, catalogue) => {
    expect(catalogue.tabs).toHaveLength(6);
    expect(catalogue.kbNames).toHaveLength(4);
    expect(catalogue.units).toHaveLength(4);
    for (const unit of catalogue.units) expect(unit).toHaveLength(2);
    expect(catalogue.desk.viewTabs).toHaveLength(3);
    expect(catalogue.desk.panelTabs).toHaveLength(2);
  });

  it.each(CATALOGUES)('%s has the same text paths as English', (_code, catalogue) => {
    expect(texts(catalogue).map(([path]) => path)).toEqual(texts(en).map(([path]) => path));
  });

  it.each(CATALOGUES)('%s has no empty or blank text', (_code, catalogue) => {
    const blank = texts(catalogue).filter(([, text]) => text.trim() === '');
    expect(blank).toEqual([]);
  });
});

describe('catalogue typography', () => {
  it.each(CATALOGUES)('%s keeps the edge spaces of fragments and only there', (code, catalogue) => {
    for (const [path, text] of texts(catalogue)) {
      const english = textAt(en, path);
      const edges = (s: string) => [/^\s/.test(s), /\s$/.test(s)];
      expect(edges(text), `${code} ${path}: "${text}"`).toEqual(edges(english));
      if (!FRAGMENTS.includes(path)) expect(edges(text), `${code} ${path}`).toEqual([false, false]);
    }
  });

  it.each(CATALOGUES)('%s uses the ellipsis character, never three dots', (_code, catalogue) => {
    expect(texts(catalogue).filter(([, text]) => text.includes('...'))).toEqual([]);
  });

  it.each(TRANSLATIONS)('%s keeps the arrows, the ⌫ and the ellipses of English', (code, catalogue) => {
    for (const [path, english] of texts(en)) {
      const text = textAt(catalogue, path);
      for (const mark of ['→', '←', '⌫', '…', 'ᴺ']) {
        const count = (s: string) => s.split(mark).length - 1;
        expect(count(text), `${code} ${path} ${mark}`).toBe(count(english));
      }
    }
  });

  it.each(TRANSLATIONS)('%s keeps every untranslated term where English has it', (code, catalogue) => {
    for (const [path, english] of texts(en)) {
      const text = textAt(catalogue, path);
      for (const term of UNTRANSLATED) {
        if (containsTerm(english, term)) {
          expect(containsTerm(text, term), `${code} ${path} lost "${term}": ${text}`).toBe(true);
        }
      }
    }
  });

  it('finds terms as whole words', () => {
    expect(containsTerm('Mazita ma Mandombe', 'zita')).toBe(false);
    expect(containsTerm('Mazita ma Mandombe', 'mazita')).toBe(true);
    expect(containsTerm('Deux famílias, quatre groupes', 'família')).toBe(true);
    expect(containsTerm('TALA, SOBA, MVL | NSK et', 'MVL | NSK')).toBe(true);
  });

  it.each(CATALOGUES)('%s names Tulondo in the entries that carry the product name', (code, catalogue) => {
    for (const path of ['docsEyebrow', 'about', 'booxHint', 'desk.exportPageFooter', 'desk.addedKey']) {
      expect(textAt(catalogue, path), `${code} ${path}`).toContain('Tulondo');
    }
  });

  it.each(CATALOGUES)('%s writes 65% and 96 MB in its own style', (code, catalogue) => {
    const [percent, size] = code === 'fr' ? ['65 %', '96 Mo'] : ['65%', '96 MB'];
    for (const [path, english] of texts(en)) {
      const text = textAt(catalogue, path);
      if (english.includes('65%')) expect(text, `${code} ${path}`).toContain(percent);
      if (english.includes('96 MB')) expect(text, `${code} ${path}`).toContain(size);
    }
    if (code === 'fr') {
      expect(texts(catalogue).filter(([, t]) => /65%|96 MB/.test(t))).toEqual([]);
    }
  });

  it('keeps the straight quotes around ".note" in booxHint', () => {
    for (const [code, catalogue] of CATALOGUES) {
      expect(catalogue.booxHint, code).toContain('".note"');
    }
  });
});

describe('texts fixed in every language', () => {
  const FIXED: [path: string, en: string, fr: string, es: string, pt: string][] = [
    ['langName', 'English', 'Français', 'Español', 'Português'],
    ['tabs.0', 'Docs', 'Docs', 'Docs', 'Docs'],
    ['tabs.1', 'Write', 'Écrire', 'Escribir', 'Escrever'],
    ['tabs.2', 'Read', 'Lire', 'Leer', 'Ler'],
    ['tabs.3', 'Learn', 'Apprendre', 'Aprender', 'Aprender'],
    ['tabs.4', 'Trace', 'Tracer', 'Trazar', 'Traçar'],
    ['tabs.5', 'Translate', 'Traduire', 'Traducir', 'Traduzir'],
    ['desk.menuFile', 'File', 'Fichier', 'Archivo', 'Arquivo'],
    ['desk.menuView', 'View', 'Affichage', 'Ver', 'Exibir'],
    ['desk.menuInsert', 'Insert', 'Insérer', 'Insertar', 'Inserir'],
    ['desk.menuGo', 'Go', 'Aller', 'Ir', 'Ir'],
    ['desk.viewTabs.0', 'zita', 'zita', 'zita', 'zita'],
    ['desk.viewTabs.1', 'split', 'partagé', 'dividido', 'dividido'],
    ['desk.viewTabs.2', 'latin', 'latin', 'latín', 'latim'],
    ['desk.panelTabs.0', 'palette', 'palette', 'paleta', 'paleta'],
    ['desk.panelTabs.1', 'inspect', 'inspecter', 'inspeccionar', 'inspecionar'],
    ['kbNames.0', 'Two-tap grid', 'Grille en deux touches', 'Cuadrícula de dos toques', 'Grelha de dois toques'],
    ['kbNames.1', 'Handwriting', 'Écriture manuscrite', 'Escritura a mano', 'Escrita à mão'],
    ['kbNames.2', 'Latin typing', 'Saisie latine', 'Escritura latina', 'Escrita latina'],
    ['kbNames.3', 'Basa board', 'Clavier Basa', 'Teclado Basa', 'Teclado Basa'],
    ['needScore', 'need 65% to move on', '65 % requis pour continuer', 'necesitas 65% para avanzar', 'precisa de 65% para avançar'],
    ['download', 'Download pack · 96 MB', 'Télécharger · 96 Mo', 'Descargar · 96 MB', 'Descarregar · 96 MB'],
    ['dlOf', ' of 96 MB', ' sur 96 Mo', ' de 96 MB', ' de 96 MB'],
    ['docsEyebrow', 'Tulondo · offline', 'Tulondo · hors ligne', 'Tulondo · sin conexión', 'Tulondo · offline'],
  ];

  it.each(FIXED)('%s', (path, ...expected) => {
    const codes: LangCode[] = ['en', 'fr', 'es', 'pt'];
    expect(codes.map((code) => textAt(catalogueFor(code), path))).toEqual(expected);
  });

  it('keeps the two nasal labels apart', () => {
    expect(en.nasal).toBe('ᴺ nasal');
    expect(en.desk.nasal).toBe('nasal');
  });
});

describe('selecting a catalogue', () => {
  it('lists the four languages in order, each named in itself', () => {
    expect(LANGUAGES).toEqual([
      { code: 'en', name: 'English' },
      { code: 'fr', name: 'Français' },
      { code: 'es', name: 'Español' },
      { code: 'pt', name: 'Português' },
    ]);
  });

  it.each([
    ['fr', 'Fichier'],
    ['es', 'Archivo'],
    ['pt', 'Arquivo'],
    ['en', 'File'],
  ])('%s selects its own catalogue', (code, menuFile) => {
    expect(catalogueFor(code).desk.menuFile).toBe(menuFile);
  });

  it.each([['de'], [''], [null], [undefined], ['FR'], ['fr-FR'], ['toString'], ['__proto__'], ['constructor']])(
    '%j reads English',
    (code) => {
      expect(catalogueFor(code)).toBe(en);
    },
  );
});

describe('reading an entry', () => {
  it.each([
    ['nasal', 'ᴺ nasal'],
    ['desk.nasal', 'nasal'],
    ['desk.savedTo', 'saved to '],
    ['untitled', 'Untitled'],
  ])('%s', (key, expected) => {
    expect(textAt(en, key)).toBe(expected);
  });

  it('reads the desk group in the selected language', () => {
    expect(catalogueFor('fr').desk.menuView).toBe('Affichage');
  });

  it.each([
    [0, ' letters with no zita'],
    [1, ' letter with no zita'],
    [2, ' letters with no zita'],
    [21, ' letters with no zita'],
  ])('%i flagged letters take the matching fragment', (count, expected) => {
    expect(flagCountFragment(en, count)).toBe(expected);
  });

  it.each([
    ['en', 0, false],
    ['en', 1, true],
    ['en', 2, false],
    ['fr', 0, true],
    ['fr', 1, true],
    ['fr', 2, false],
    ['es', 0, false],
    ['es', 1, true],
    ['pt', 0, false],
    ['pt', 1, true],
    ['pt', 5, false],
  ] as const)('%s: a count of %i is singular: %s', (code, count, one) => {
    const c = catalogueFor(code);
    expect(isSingular(c, count)).toBe(one);
    expect(countWord(c, count, 'docsOnOne', 'docsOn')).toBe(one ? c.docsOnOne : c.docsOn);
  });

  it.each(CATALOGUES)('%s has distinct singular and plural document fragments', (_code, c) => {
    for (const [one, many] of [
      ['docsOnOne', 'docsOn'],
      ['docsNotSavedOne', 'docsNotSaved'],
      ['unreadableOne', 'unreadableMany'],
      ['recoveredOne', 'recoveredMany'],
      ['zitaWord', 'mazitaWord'],
      ['wordOne', 'wordMany'],
    ] as const) {
      expect(c[one]).not.toBe(c[many]);
    }
  });

  it.each(TRANSLATIONS)('%s has distinct singular and plural flag fragments', (_code, catalogue) => {
    expect(flagCountFragment(catalogue, 1)).toBe(catalogue.desk.flagOne);
    expect(flagCountFragment(catalogue, 3)).toBe(catalogue.desk.flagMany);
    expect(catalogue.desk.flagOne).not.toBe(catalogue.desk.flagMany);
  });
});

// Checked by the type checker rather than at run time: a catalogue that drops a key, adds one,
// or has a list of the wrong length does not compile.
function typeGuarantees(): Catalogue[] {
  const { langName: _dropped, ...withoutLangName } = en;
  // @ts-expect-error a catalogue missing langName is rejected
  const missing: Catalogue = withoutLangName;
  // @ts-expect-error a key no other language has is rejected
  const extra: Catalogue = { ...en, langNmae: 'English' };
  // @ts-expect-error five tabs where the tab bar reads six
  const shortTabs: Catalogue = { ...en, tabs: ['Docs', 'Write', 'Read', 'Learn', 'Trace'] };
  // @ts-expect-error the desk group is complete too
  const shortDesk: Catalogue = { ...en, desk: { menuFile: 'File' } };
  // @ts-expect-error keys that do not exist cannot be read
  void en.desk.langName;
  return [missing, extra, shortTabs, shortDesk];
}
void typeGuarantees;
