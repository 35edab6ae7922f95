import type { Catalogue } from './catalogue.ts';
import { en } from './en.ts';
import { es } from './es.ts';
import { fr } from './fr.ts';
import { pt } from './pt.ts';

export type {
  Catalogue,
  DeskCatalogue,
  KeyboardNames,
  PanelTabs,
  Tabs,
  Unit,
  Units,
  ViewTabs,
} from './catalogue.ts';

export type LangCode = 'en' | 'fr' | 'es' | 'pt';

const CATALOGUES: Readonly<Record<LangCode, Catalogue>> = { en, fr, es, pt };

/** The order the Settings screen lists the languages in. */
const CODES: readonly LangCode[] = ['en', 'fr', 'es', 'pt'];

export interface Language {
  readonly code: LangCode;
  /** The language's name in itself. */
  readonly name: string;
}

export const LANGUAGES: readonly Language[] = CODES.map((code) => ({
  code,
  name: CATALOGUES[code].langName,
}));

export function isLangCode(code: unknown): code is LangCode {
  // A membership test on the list rather than `code in CATALOGUES`, so that a stored value such
  // as "toString" or "__proto__" is not mistaken for a language.
  return typeof code === 'string' && (CODES as readonly string[]).includes(code);
}

/**
 * The catalogue for a stored language code. Anything that names no catalogue — nothing stored,
 * a language this version does not ship — reads English; there is no per-key fallback because
 * every catalogue has every key.
 */
export function catalogueFor(code: string | null | undefined): Catalogue {
  return isLangCode(code) ? CATALOGUES[code] : en;
}

type TextKeys<T> = { [K in keyof T]: T[K] extends string ? K : never }[keyof T];

/** Keys of single texts; lists are read by index from the catalogue itself. */
export type TextKey = TextKeys<Catalogue>;

/**
 * The fragment that follows a count of letters left without a zita: the singular form for
 * exactly one, the plural for every other count (zero included).
 */
export function flagCountFragment(catalogue: Catalogue, count: number): string {
  return count === 1 ? catalogue.desk.flagOne : catalogue.desk.flagMany;
}

const PLURAL_LOCALES: Readonly<Record<LangCode, string>> = {
  en: 'en',
  fr: 'fr',
  es: 'es',
  // The Portuguese texts are those of Portugal, where zero takes the plural.
  pt: 'pt-PT',
};
const pluralRules = new Map<Catalogue, Intl.PluralRules>(
  CODES.map((code) => [CATALOGUES[code], new Intl.PluralRules(PLURAL_LOCALES[code])]),
);

/**
 * Whether a count takes the singular in the catalogue's language: one in English, Spanish and
 * Portuguese, zero and one in French.
 */
export function isSingular(catalogue: Catalogue, count: number): boolean {
  return (pluralRules.get(catalogue) ?? pluralRules.get(en)!).select(count) === 'one';
}

/** The fragment of the catalogue that follows a count, singular or plural as the language has it. */
export function countWord(catalogue: Catalogue, count: number, one: TextKey, many: TextKey): string {
  return catalogue[isSingular(catalogue, count) ? one : many];
}
