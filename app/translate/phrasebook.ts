// The built-in phrasebook: a few greetings, family words and numbers in seven target languages.
// It ships inside the page, so translating never needs a connection.

export type TargetLanguage =
  | 'Kikongo'
  | 'Lingala'
  | 'Tshiluba'
  | 'Kiswahili'
  | 'Français'
  | 'Português'
  | 'Español';

export type GroupKey = 'afr' | 'oth';

/** The target languages in the two groups the screen shows, in order. Names are never translated. */
export const LANGUAGE_GROUPS: readonly { key: GroupKey; languages: readonly TargetLanguage[] }[] = [
  { key: 'afr', languages: ['Kikongo', 'Lingala', 'Tshiluba', 'Kiswahili'] },
  { key: 'oth', languages: ['Français', 'Português', 'Español'] },
];

export const TARGET_LANGUAGES: readonly TargetLanguage[] = LANGUAGE_GROUPS.flatMap((g) => g.languages);

// One row per English key, one cell per language in the order of TARGET_LANGUAGES; an empty cell means
// the language has no entry for the key. Translations are plain Latin letters, without accents,
// because that is what the transliterator can turn into zita.
const ROWS: readonly (readonly [string, ...string[]])[] = [
  ['hello', 'mbote', 'mbote', 'moyo', 'jambo', 'bonjour', 'ola', 'hola'],
  ['hi', 'mbote', 'mbote', 'moyo', 'jambo', 'salut', 'ola', 'hola'],
  ['good morning', 'mbote ya menemene', 'mbote ya ntongo', '', 'habari za asubuhi', 'bonjour', 'bom dia', 'buenos dias'],
  ['thank you', 'matondo', 'matondi', 'tuasakidila', 'asante', 'merci', 'obrigado', 'gracias'],
  ['thanks', 'matondo', 'matondi', 'tuasakidila', 'asante', 'merci', 'obrigado', 'gracias'],
  ['friend', 'nkundi', 'moninga', 'mulunda', 'rafiki', 'ami', 'amigo', 'amigo'],
  ['water', 'maza', 'mai', 'mayi', 'maji', 'eau', 'agua', 'agua'],
  ['book', 'nkanda', 'buku', 'mukanda', 'kitabu', 'livre', 'livro', 'libro'],
  ['child', 'mwana', 'mwana', 'mwana', 'mtoto', 'enfant', 'crianca', 'nino'],
  ['mother', 'mama', 'mama', 'mamu', 'mama', 'mere', 'mae', 'madre'],
  ['father', 'tata', 'tata', 'tatu', 'baba', 'pere', 'pai', 'padre'],
  ['house', 'nzo', 'ndako', 'nzubu', 'nyumba', 'maison', 'casa', 'casa'],
  ['love', 'zola', 'bolingo', '', 'upendo', 'amour', 'amor', 'amor'],
  ['god', 'Nzambi', 'Nzambe', 'Nzambi', 'Mungu', 'Dieu', 'Deus', 'Dios'],
  ['name', 'nkumbu', 'nkombo', 'dina', 'jina', 'nom', 'nome', 'nombre'],
  ['day', 'lumbu', 'mokolo', 'dituku', 'siku', 'jour', 'dia', 'dia'],
  ['teacher', 'nlongi', 'molakisi', '', 'mwalimu', 'maitre', 'professor', 'maestro'],
  ['song', 'nkunga', 'nzembo', '', 'wimbo', 'chant', 'canto', 'canto'],
  ['word', 'mvovo', 'liloba', '', 'neno', 'mot', 'palavra', 'palabra'],
  ['yes', 'ingeta', 'ee', '', 'ndiyo', 'oui', 'sim', 'si'],
  ['no', 've', 'te', '', 'hapana', 'non', 'nao', 'no'],
  ['one', 'mosi', 'moko', 'umue', 'moja', 'un', 'um', 'uno'],
  ['two', 'zole', 'mibale', 'ibidi', 'mbili', 'deux', 'dois', 'dos'],
  ['three', 'tatu', 'misato', 'isatu', 'tatu', 'trois', 'tres', 'tres'],
  ['four', 'ya', 'minei', 'inai', 'nne', 'quatre', 'quatro', 'cuatro'],
  ['five', 'tanu', 'mitano', 'itanu', 'tano', 'cinq', 'cinco', 'cinco'],
];

/** English key (lower case) → translation, for each language. */
export const PHRASEBOOK: ReadonlyMap<string, ReadonlyMap<string, string>> = new Map(
  TARGET_LANGUAGES.map((language, i) => [
    language,
    new Map(ROWS.filter((row) => row[i + 1] !== '').map((row) => [row[0], row[i + 1]!] as const)),
  ]),
);
